// A whole day at the bench through the real program: its windows driven as the analyst does,
// portasal-sim on pseudo-terminals for the Portasal and the air thermometer, the program
// killed halfway through a station and started again, and every file the day leaves
// compared with what the analyst expects (tests/e2e/expected/).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "day_parts.h"
#include "output_files.h"
#include "platform/qt/qt_clock.h"
#include "processes.h"

namespace vesk::e2e {
namespace {

namespace fs = std::filesystem;

// The day's clock runs this many times faster than the bench's (VESK_CLOCK_SPEED).
constexpr const char* kSpeed = "5";

const std::string kCruise = E2E_DIR "/cruise/";
const std::string kExpected = E2E_DIR "/expected/";

std::vector<std::string> ExpectedLines(const std::string& name) {
    std::ifstream in(kExpected + name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct Output {
    std::string path;      // under the root
    std::string expected;  // under tests/e2e/expected/
    TimeFields times;
};

const std::vector<Output>& Outputs() {
    static const std::vector<Output> outputs = [] {
        std::vector<Output> o;
        const std::string share = "Q/MERID/2019/1904/SALT/", local = "C/Vesk/1904/";
        for (const char* station : {"003", "004", "504"}) {
            const std::string s = station;
            o.push_back(
                {share + "Salt" + s + ".csv", "Salt" + s + ".csv", TimeFields::InsuranceCsv});
            o.push_back(
                {share + "1904_Salt" + s + ".con", "1904_Salt" + s + ".con", TimeFields::None});
            o.push_back({local + "1904_Salt" + s + ".csv", "local_1904_Salt" + s + ".csv",
                         TimeFields::InsuranceCsv});
            o.push_back({local + "1904_Salt" + s + ".con", "local_1904_Salt" + s + ".con",
                         TimeFields::None});
        }
        o.push_back({share + "Salt504.prn", "Salt504.prn", TimeFields::Report});
        o.push_back({share + "Salt504.htm", "Salt504.htm", TimeFields::Report});
        o.push_back({share + "H50402", "H50402", TimeFields::None});
        o.push_back({share + "H50402Base", "H50402Base", TimeFields::None});
        o.push_back({share + "1904_Saltdb.csv", "1904_Saltdb.csv", TimeFields::DatabaseCsv});
        o.push_back({"C/Vesk/vesk.cfg", "vesk.cfg", TimeFields::None});
        o.push_back({"C/Vesk/vesk.504", "vesk.504", TimeFields::None});
        return o;
    }();
    return outputs;
}

class WholeDay : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vesk-e2e-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        work = pattern;
        root = work + "/root";
        // The cruise as the analyst's PC and the share hold it before the day.
        WriteCrLf(kCruise + "vesk.cfg", root + "/C/Vesk/vesk.cfg");
        WriteCrLf(kCruise + "Analysts.txt", root + "/C/Vesk/Analysts.txt");
        for (const char* name : {"salt003", "salt004", "salt504", "H50402"})
            WriteCrLf(kCruise + name, root + "/Q/MERID/2019/1904/SALT/" + name);
        // One folder for C:\\Vesk and C:\\VESK, as on the analyst's PC.
        fs::create_directories(root + "/C/Vesk/1904");

        simLog = open((work + "/sim.log").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        sim = Spawn({PORTASAL_SIM, "--root", root, "--noise", "0"}, {}, simLog);
        ASSERT_GT(sim.pid, 0);
        std::string line;
        bool ready = false;
        while (!ready && NextLine(sim.out, simBuffer, line, 5000)) ready = line == "ready";
        ASSERT_TRUE(ready) << "portasal-sim did not start";

        setenv("VESK_ROOT", root.c_str(), 1);
        setenv("VESK_CLOCK_SPEED", kSpeed, 1);
        setenv("VESK_PRINT_PDF", (work + "/printed.pdf").c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
    }

    void TearDown() override {
        if (sim.pid > 0) {
            [[maybe_unused]] const ssize_t n = write(sim.in, "quit\n", 5);
            close(sim.in);
            int status = 0;
            waitpid(sim.pid, &status, 0);
        }
        if (simLog >= 0) close(simLog);
        if (std::getenv("VESK_E2E_KEEP") == nullptr) fs::remove_all(work);
    }

    // Runs one part of the day, or with `kill` until it says the kill point, where it is
    // killed with SIGKILL. What it says goes to the test's output; returns its wait status.
    int RunPart(const std::string& part, int ms, bool kill = false) {
        Child c = Spawn({E2E_ANALYST, part}, {sim.in, sim.out}, -1);
        if (c.pid <= 0) return -1;
        close(c.in);
        std::string buffer, line;
        bool killed = false;
        while (NextLine(c.out, buffer, line, ms)) {
            std::cout << "[part " << part << "] " << line << std::endl;
            if (line.rfind("CHECK FAILED", 0) == 0)
                ADD_FAILURE() << "part " << part << ": " << line;
            if (line.rfind("STOP", 0) == 0) ADD_FAILURE() << "part " << part << ": " << line;
            if (kill && line == kKillPoint) {
                ::kill(c.pid, SIGKILL);
                killed = true;
                break;
            }
        }
        if (kill && !killed) ::kill(c.pid, SIGKILL);
        // Its output has closed: it ends now, or it hangs.
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (waitpid(c.pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "part " << part << " did not end";
                ::kill(c.pid, SIGKILL);
                waitpid(c.pid, &status, 0);
                break;
            }
            usleep(10000);
        }
        close(c.out);
        return status;
    }

    void CheckFiles();

    std::string work, root;
    Child sim;
    std::string simBuffer;
    int simLog = -1;
};

// Every file the day left, and only those, against what the analyst expects; the printed
// job against the report.
void WholeDay::CheckFiles() {
    std::vector<std::string> files = FilesUnder(root);
    std::erase_if(files, [](const std::string& f) { return f.rfind("ports/", 0) == 0; });
    for (std::string& f : files)
        f = std::regex_replace(f, std::regex("_\\d{8}(_\\d{6})?"), "_<stamp>");
    const std::vector<std::string> asNamed = files;
    std::vector<std::string> expectedFiles = ExpectedLines("files.txt");
    // A stamped file (the serial transcript, the warnings) counts once however many
    // sessions wrote one.
    for (auto* list : {&files, &expectedFiles}) {
        for (std::string& f : *list) f = Lower(f);
        std::sort(list->begin(), list->end());
        list->erase(std::unique(list->begin(), list->end()), list->end());
    }
    const std::string listed = Differences(expectedFiles, files);
    EXPECT_TRUE(listed.empty()) << "the files under the root:\n" << listed;

    const char* keep = std::getenv("VESK_E2E_KEEP");
    for (const Output& o : Outputs()) {
        bool crlf = false;
        const auto lines = ReadLines(Caseless(root, o.path), crlf);
        if (!lines) {
            ADD_FAILURE() << o.path << " is missing";
            continue;
        }
        EXPECT_TRUE(crlf) << o.path << ": every line ends in CR LF";
        const std::vector<std::string> actual = WithoutTimes(*lines, o.times);
        const std::string differences = Differences(ExpectedLines(o.expected), actual);
        EXPECT_TRUE(differences.empty()) << o.path << ":\n" << differences;
        if (keep != nullptr) {
            fs::create_directories(std::string(keep) + "/expected");
            std::ofstream out(std::string(keep) + "/expected/" + o.expected);
            for (const std::string& l : actual) out << l << "\n";
        }
    }
    if (keep != nullptr) {
        std::ofstream list(std::string(keep) + "/expected/files.txt");
        for (const std::string& f : asNamed) list << f << "\n";
    }

    // Every accepted row's salinities are PSS-78's for its ratios and bath temperature.
    bool crlf = false;
    const auto database = ReadLines(Caseless(root, "Q/MERID/2019/1904/SALT/1904_Saltdb.csv"), crlf);
    ASSERT_TRUE(database.has_value()) << "no database rows";
    int checked = 0;
    for (const std::string& line : *database) {
        const std::vector<std::string> f = CommaFields(line);
        if (f.size() < 14 || f[0] == "CruzID" || std::atof(f[8].c_str()) <= 0) continue;
        const double t = std::atof(f[7].c_str());
        const double sal0 = Pss78(std::atof(f[8].c_str()), t);
        const double sal1 = Pss78(std::atof(f[9].c_str()), t);
        EXPECT_NEAR(std::atof(f[11].c_str()), sal0, 1e-4) << line;
        EXPECT_NEAR(std::atof(f[12].c_str()), sal1, 1e-4) << line;
        EXPECT_NEAR(std::atof(f[13].c_str()), (sal0 + sal1) / 2, 1e-4) << line;
        ++checked;
    }
    // The two Subs, twelve bottles of 003, IAPSO, Plimo, three of 004 and four of 504.
    EXPECT_EQ(checked, 23) << "database rows with two ratios";

    // The printed job is the report, line for line and word for word (the PDF's text keeps
    // the columns, not every blank): its header lines, the rows and the footer, which names
    // the raw data file by its last six characters only.
    const auto prn = ReadLines(Caseless(root, "Q/MERID/2019/1904/SALT/Salt504.prn"), crlf);
    ASSERT_TRUE(prn.has_value());
    std::vector<std::vector<std::string>> report;
    for (size_t i = 0; i < prn->size(); ++i) {
        std::vector<std::string> words = Words((*prn)[i]);
        if (words.empty()) continue;
        if (words.size() > 3 && words[0] == "ending")
            words.back() = words.back().substr(words.back().size() - 6);
        report.push_back(words);
    }
    const std::string text = work + "/printed.txt";
    const std::string command = "pdftotext -layout '" + work + "/printed.pdf' '" + text + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const auto printed = ReadLines(text, crlf);
    ASSERT_TRUE(printed.has_value());
    std::vector<std::vector<std::string>> job;
    for (const std::string& line : *printed)
        if (!Words(line).empty()) job.push_back(Words(line));
    ASSERT_EQ(job.size(), report.size()) << "printed lines";
    for (size_t i = 0; i < job.size(); ++i)
        EXPECT_EQ(job[i], report[i]) << "printed line " << i + 1;
}

TEST_F(WholeDay, KilledHalfwayReloadedAndSaved) {
    QElapsedTimer clock;
    clock.start();

    // Up to the kill, halfway through the continuation station.
    const int first = RunPart("1", 60000, true);
    EXPECT_TRUE(WIFSIGNALED(first) && WTERMSIG(first) == SIGKILL) << "part 1 status " << first;
    std::cout << "killed after " << clock.elapsed() / 1000 << " s" << std::endl;

    // Started again: F6, the rest of the station, the closing Sub, SAVE+PRINT.
    const int second = RunPart("2", 60000);
    EXPECT_TRUE(WIFEXITED(second) && WEXITSTATUS(second) == 0) << "part 2 status " << second;
    // And once more, to quit.
    const int third = RunPart("3", 30000);
    EXPECT_TRUE(WIFEXITED(third) && WEXITSTATUS(third) == 0) << "part 3 status " << third;
    std::cout << "the day took " << clock.elapsed() / 1000 << " s" << std::endl;
    CheckFiles();
}

// The same day without the kill leaves the same files: nothing the kill interrupted was kept
// and nothing accepted was lost.
TEST_F(WholeDay, WithoutTheKill) {
    const int whole = RunPart("whole", 60000);
    EXPECT_TRUE(WIFEXITED(whole) && WEXITSTATUS(whole) == 0) << "status " << whole;
    const int third = RunPart("3", 30000);
    EXPECT_TRUE(WIFEXITED(third) && WEXITSTATUS(third) == 0) << "part 3 status " << third;
    CheckFiles();
}

// The setting that lets the day fit a test run: timers and blocking waits at the day's speed.
TEST(ClockSpeed, TimersAndWaitsRunFaster) {
    setenv("VESK_CLOCK_SPEED", kSpeed, 1);
    int argc = 1;
    char name[] = "vesk_e2e_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QtClock clock;

    QElapsedTimer elapsed;
    elapsed.start();
    clock.sleep(1000);
    const qint64 slept = elapsed.elapsed();
    EXPECT_GE(slept, 190);
    EXPECT_LT(slept, 600) << "a 1 s wait took " << slept << " ms";

    int ticks = 0;
    auto timer = clock.createTimer([&] { ++ticks; });
    elapsed.restart();
    timer->start(1500);
    QTimer::singleShot(1300, &app, &QCoreApplication::quit);
    QCoreApplication::exec();
    timer->stop();
    // 300 ms a tick at five times the speed: four in 1.3 s, where the bench's clock has none.
    EXPECT_GE(ticks, 3);
    EXPECT_LE(ticks, 5);
}

}  // namespace
}  // namespace vesk::e2e
