// Kill tests: the real program (vesk-kill-child) runs a station against portasal-sim and is
// killed with SIGKILL, at a random moment or at one of its write points (the shim); then its
// files are checked against what it had shown as accepted, and it is started again to reload
// the backup with F6.
//
//   vesk-kill --child PATH --sim PATH --shim PATH [options]
//     --random N       N kills at random moments of the run (--seed S)
//     --points N       N kills at write points, spread over all of them, each before or
//                      after its call in turn; "all" for every point on both sides
//     --match T:K:W    a kill at the K-th write point whose path contains T, W before|after
//     --fill N         random kills added until there are N trials
//     --known TEXT     a problem whose text contains TEXT is a known fault: it is shown but
//                      fails nothing, and it must be seen (once mended, drop the option)
//     -j N             trials at once (default 2)
//     --work DIR       where the trials live (kept); by default a new folder in $TMPDIR,
//                      removed when every trial passed
//
// Every trial must keep: each accepted sample exactly once in each of the four backup files,
// byte for byte, nothing after it but whole lines of the sample in progress; the insurance
// file's header; vesk.cfg as it was or as a save rewrites it, never empty; every file that
// Save+Print writes either absent or whole; and the reload must show every sample of the
// backup in the data log, in order, without changing a file. Exit status 0 when all do.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kTrialSeconds = 300;

// ---- the cruise the program runs -------------------------------------------------------

const std::vector<std::string> kCfg = {"Corvane",
                                       "1904XY",
                                       "RV Example",
                                       "001",
                                       "C:\\MERID\\2019\\1904\\SALT\\",
                                       "C:\\MERID\\2019\\1904\\SALT\\",
                                       "C:\\MERID\\2019\\1904\\EVENTS\\",
                                       "C:\\VESK\\1904\\",
                                       "Analysts.txt",
                                       "ABC",
                                       "STATION",
                                       "68-123",
                                       "P150",
                                       "0.99984",
                                       "SUB1",
                                       "0.99313",
                                       "PLIMO",
                                       "0.99978",
                                       "0.003",
                                       "0.00003",
                                       "0.00004",
                                       "1",  // one reading to an average keeps a run short
                                       "1",
                                       "3",
                                       "No"};
const std::vector<std::string> kBase = {"90.0 110.0", "21DEC26 0030", "001 2 045",
                                        "1 24 3 16.00 33.333", "2 23 10 15.50 33.400"};
constexpr const char* kHeader =
    "Sta,Samp,Btl,Dpth,RunTemp,CR0,CR1,AvCR,S0,S1,AvS,MrkS,Btl-CTD,Box,DrawCom,RunCom";

std::string CrLf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

void Put(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

void WriteCruise(const fs::path& root) {
    Put(root / "C/Vesk/vesk.cfg", CrLf(kCfg));
    Put(root / "C/Vesk/Analysts.txt", CrLf({"ABC", "DEF"}));
    Put(root / "C/MERID/2019/1904/SALT/salt001", CrLf(kBase));
    // Line 8 names it C:\VESK\1904\: one folder, whatever the letter case.
    fs::create_directories(root / "C/Vesk/1904");
}

std::optional<std::string> Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A file under the root by the name the system writes, found as the program finds it:
// without regard to letter case.
fs::path Find(const fs::path& root, const std::string& relative) {
    fs::path at = root;
    std::stringstream parts(relative);
    std::string part;
    while (std::getline(parts, part, '/')) {
        fs::path next = at / part;
        std::error_code ec;
        if (!fs::exists(next, ec) && fs::is_directory(at, ec)) {
            for (const auto& entry : fs::directory_iterator(at, ec)) {
                std::string a = entry.path().filename().string(), b = part;
                std::transform(a.begin(), a.end(), a.begin(), ::tolower);
                std::transform(b.begin(), b.end(), b.begin(), ::tolower);
                if (a == b) {
                    next = entry.path();
                    break;
                }
            }
        }
        at = next;
    }
    return at;
}

struct Backups {
    fs::path insurance, localCsv, localCon, shareCon;
};

Backups BackupsOf(const fs::path& root) {
    return {Find(root, "C/MERID/2019/1904/SALT/salt001.csv"),
            Find(root, "C/VESK/1904/1904_Salt001.csv"), Find(root, "C/VESK/1904/1904_Salt001.con"),
            Find(root, "C/MERID/2019/1904/SALT/1904_Salt001.con")};
}

// ---- running the child -----------------------------------------------------------------

struct Tools {
    std::string child, sim, shim;
};

struct Kill {
    enum Kind { None, Random, Point, Match } kind = None;
    int delayMs = 0;
    long point = 0;
    bool after = false;
    std::string path;
    long nth = 0;

    std::string text() const {
        const char* side = after ? "after" : "before";
        switch (kind) {
            case None: return "no kill";
            case Random: return "at " + std::to_string(delayMs) + " ms";
            case Point: return "point " + std::to_string(point) + " " + side;
            case Match: return path + " #" + std::to_string(nth) + " " + side;
        }
        return "";
    }
};

struct Outcome {
    std::vector<std::string> lines;  // what the child said
    bool killed = false;             // by SIGKILL
    int status = 0;
    double seconds = 0;
    bool timedOut = false;
};

std::vector<std::string> Environment(const fs::path& root, const fs::path& trial, const Tools& t,
                                     const Kill& plan, bool shim) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("VESK_", 0) == 0 || entry.rfind("KILL_", 0) == 0 ||
            entry.rfind("LD_PRELOAD=", 0) == 0 || entry.rfind("ASAN_OPTIONS=", 0) == 0)
            continue;
        env.push_back(entry);
    }
    env.push_back("VESK_ROOT=" + root.string());
    env.push_back("VESK_PRINT_PDF=" + (trial / "report.pdf").string());
    env.push_back("QT_QPA_PLATFORM=offscreen");
    // Preloaded before the sanitizer's runtime, the shim must not stop it from starting.
    const char* asan = std::getenv("ASAN_OPTIONS");
    env.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                  "verify_asan_link_order=0");
    if (!shim) return env;
    env.push_back("LD_PRELOAD=" + t.shim);
    env.push_back("KILL_ROOT=" + root.string());
    env.push_back("KILL_TRACE=" + (trial / "points").string());
    if (plan.kind == Kill::Point) env.push_back("KILL_AT=" + std::to_string(plan.point));
    if (plan.kind == Kill::Match) {
        env.push_back("KILL_PATH=" + plan.path);
        env.push_back("KILL_NTH=" + std::to_string(plan.nth));
    }
    env.push_back(std::string("KILL_WHEN=") + (plan.after ? "after" : "before"));
    return env;
}

// Runs the child in a process group of its own, with the simulator it starts; the group is
// gone when this returns.
Outcome RunChild(const Tools& t, const std::string& mode, const fs::path& root,
                 const fs::path& trial, const Kill& plan) {
    // The shim counts the points of every run, and kills at one when the plan says so.
    const bool shim = mode == "run" && plan.kind != Kill::Random;
    const std::vector<std::string> env = Environment(root, trial, t, plan, shim);
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const std::string log = (trial / (mode + ".log")).string();

    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) std::abort();
    const auto began = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        dup2(out[1], 1);
        const int err = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) dup2(err, 2);
        char* argv[] = {const_cast<char*>(t.child.c_str()), const_cast<char*>(mode.c_str()),
                        const_cast<char*>(t.sim.c_str()), nullptr};
        execve(t.child.c_str(), argv, envp.data());
        _exit(127);
    }
    setpgid(pid, pid);
    close(out[1]);

    Outcome o;
    std::string pending;
    const bool timed = plan.kind == Kill::Random && mode == "run";
    const auto killAt = began + std::chrono::milliseconds(plan.delayMs);
    const auto giveUp = began + std::chrono::seconds(kTrialSeconds);
    bool open = true;
    while (open) {
        const auto now = Clock::now();
        if (timed && now >= killAt) {
            ::kill(-pid, SIGKILL);
            break;
        }
        if (now >= giveUp) {
            o.timedOut = true;
            ::kill(-pid, SIGKILL);
            break;
        }
        auto until = giveUp;
        if (timed) until = std::min(until, killAt);
        const int wait =
            static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count()) +
            1;
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, std::min(wait, 1000)) <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) {
            open = false;
            break;
        }
        pending.append(buffer, static_cast<size_t>(n));
        for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
            o.lines.push_back(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
    }
    // What was written before the kill is in the pipe still.
    for (;;) {
        char buffer[4096];
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) break;
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        pending.append(buffer, static_cast<size_t>(n));
    }
    for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
        o.lines.push_back(pending.substr(0, end));
        pending.erase(0, end + 1);
    }
    close(out[0]);

    int status = 0;
    waitpid(pid, &status, 0);
    o.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.seconds = std::chrono::duration<double>(Clock::now() - began).count();
    // The simulator goes with its program; this process is the subreaper that reaps it.
    ::kill(-pid, SIGKILL);
    while (waitpid(-pid, nullptr, 0) > 0) {
    }
    return o;
}

// ---- what the child said ---------------------------------------------------------------

struct Record {
    std::string what;
    std::vector<std::string> data, con;
};

struct Story {
    std::vector<Record> accepted;
    std::string pending;  // a press whose acceptance did not come back
    bool saving = false, saved = false;
    std::vector<std::string> failures, boxes;
};

Story Parse(const std::vector<std::string>& lines) {
    Story s;
    Record current;
    bool inRecord = false;
    for (const std::string& line : lines) {
        auto rest = [&](size_t n) { return line.size() > n ? line.substr(n) : std::string(); };
        if (line.rfind("PENDING ", 0) == 0) {
            s.pending = rest(8);
        } else if (line.rfind("ACCEPTED ", 0) == 0) {
            current = Record{rest(9), {}, {}};
            inRecord = true;
        } else if (inRecord && line.rfind("DATA ", 0) == 0) {
            current.data.push_back(rest(5));
        } else if (inRecord && line.rfind("CON ", 0) == 0) {
            current.con.push_back(rest(4));
        } else if (inRecord && line == "END") {
            s.accepted.push_back(current);
            s.pending.clear();
            inRecord = false;
        } else if (line == "SAVING") {
            s.saving = true;
        } else if (line == "SAVED") {
            s.saved = true;
        } else if (line.rfind("FAIL ", 0) == 0) {
            s.failures.push_back(rest(5));
        } else if (line.rfind("BOX ", 0) == 0) {
            s.boxes.push_back(rest(4));
        }
    }
    return s;
}

// ---- the checks ------------------------------------------------------------------------

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == ',')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

bool LooksLikeData(const std::string& line) {
    const auto f = Fields(line);
    return f.size() == 19 && f[0] == "001";
}

bool LooksLikeCon(const std::string& line) {
    return line.rfind("001,CondReads,", 0) == 0 && line.find('\r') == std::string::npos;
}

struct Counts {
    int accepted = 0, lost = 0, duplicated = 0, torn = 0, pendingKept = 0;
};

// A backup holds exactly what was accepted, then at most the whole lines of the sample in
// progress; `head` is what stands before the first sample (the insurance file's header).
void CheckBackup(const std::string& name, const std::optional<std::string>& content,
                 const std::string& head, const std::vector<std::string>& accepted,
                 size_t pendingLines, bool (*shape)(const std::string&),
                 std::vector<std::string>& problems, Counts& counts,
                 std::vector<std::string>& pendingSeen) {
    std::string expected = head;
    for (const std::string& line : accepted) expected += line + "\r\n";
    if (!content) {
        if (!accepted.empty()) {
            problems.push_back(name + " is missing with " + std::to_string(accepted.size()) +
                               " accepted lines");
            counts.lost += static_cast<int>(accepted.size());
        }
        return;
    }
    const std::string& text = *content;
    if (text.compare(0, expected.size(), expected) != 0) {
        // Which accepted line went, or came twice?
        size_t found = 0;
        for (const std::string& line : accepted) {
            size_t times = 0;
            for (size_t at = text.find(line + "\r\n"); at != std::string::npos;
                 at = text.find(line + "\r\n", at + 1))
                ++times;
            if (times == 0) ++counts.lost;
            if (times > 1) ++counts.duplicated;
            found += times;
        }
        if (!head.empty() && text.compare(0, head.size(), head) != 0)
            problems.push_back(name + " does not start with its header");
        problems.push_back(name + " differs from what was accepted (" + std::to_string(found) +
                           " of " + std::to_string(accepted.size()) + " lines found)");
        if (!text.empty() && (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0))
            ++counts.torn;
        return;
    }
    std::string rest = text.substr(expected.size());
    size_t lines = 0;
    while (!rest.empty()) {
        const size_t end = rest.find("\r\n");
        if (end == std::string::npos) {
            problems.push_back(name + " ends in a torn line: \"" + rest.substr(0, 60) + "\"");
            ++counts.torn;
            return;
        }
        const std::string line = rest.substr(0, end);
        if (++lines > pendingLines || !shape(line)) {
            problems.push_back(name + " holds a line nobody accepted: \"" + line.substr(0, 60) +
                               "\"");
            ++counts.torn;
            return;
        }
        pendingSeen.push_back(line);
        rest.erase(0, end + 2);
    }
}

struct Reference {
    double seconds = 0;
    long points = 0;
    std::vector<std::string> pointLines;
    std::map<std::string, std::string> saveFiles;  // relative path -> content
};

std::string Relative(const fs::path& root, const fs::path& p) {
    return fs::relative(p, root).string();
}

bool IsInput(const std::string& rel) {
    return rel == "C/Vesk/vesk.cfg" || rel == "C/Vesk/Analysts.txt" ||
           rel == "C/MERID/2019/1904/SALT/salt001" || rel.rfind("ports", 0) == 0;
}

std::set<std::string> BackupNames(const fs::path& root) {
    const Backups b = BackupsOf(root);
    return {Relative(root, b.insurance), Relative(root, b.localCsv), Relative(root, b.localCon),
            Relative(root, b.shareCon)};
}

// Files other than the inputs and the backups, as the run left them.
std::map<std::string, std::string> OtherFiles(const fs::path& root) {
    std::map<std::string, std::string> files;
    const std::set<std::string> backups = BackupNames(root);
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        const std::string rel = Relative(root, e.path());
        if (IsInput(rel) || backups.count(rel)) continue;
        files[rel] = Read(e.path()).value_or("");
    }
    return files;
}

size_t LineCount(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

struct TrialResult {
    std::string label;
    std::vector<std::string> problems, known, notes;
    Counts counts;
    bool killed = false;
    double seconds = 0;
};

TrialResult RunTrial(const Tools& tools, const fs::path& dir, const Kill& plan,
                     const Reference& ref) {
    TrialResult r;
    r.label = plan.text();
    fs::remove_all(dir);
    const fs::path root = dir / "root";
    WriteCruise(root);
    const fs::path realRoot = fs::canonical(root);

    const Outcome run = RunChild(tools, "run", realRoot, dir, plan);
    r.killed = run.killed;
    r.seconds = run.seconds;
    const Story story = Parse(run.lines);
    if (run.timedOut) r.problems.push_back("the run never ended");
    for (const std::string& f : story.failures) r.problems.push_back("run: " + f);
    for (const std::string& b : story.boxes) r.problems.push_back("unexpected box: " + b);
    if (!run.killed && run.status != 0 && story.failures.empty())
        r.problems.push_back("the run exited with status " + std::to_string(run.status));
    if (!run.killed && !story.saved && story.failures.empty() && !run.timedOut)
        r.problems.push_back("the run ended before Save+Print");

    // The four backup files against what had been accepted.
    std::vector<std::string> data, con;
    for (const Record& rec : story.accepted) {
        data.insert(data.end(), rec.data.begin(), rec.data.end());
        con.insert(con.end(), rec.con.begin(), rec.con.end());
    }
    r.counts.accepted = static_cast<int>(story.accepted.size());
    const size_t pendingData = story.pending.empty() ? 0 : story.pending == "SUB2" ? 2 : 1;
    const size_t pendingCon = story.pending.empty() ? 0 : 1;
    const Backups b = BackupsOf(realRoot);
    std::vector<std::string> seenLocal, seenInsurance, seenCon;
    const auto insurance = Read(b.insurance);
    // Once it exists, the insurance file starts with its header: the reload skips the first
    // line, so a file without one would lose its first sample there.
    const std::string head = std::string(kHeader) + "\r\n";
    CheckBackup("insurance csv", insurance, head, data, pendingData, LooksLikeData, r.problems,
                r.counts, seenInsurance);
    CheckBackup("local csv", Read(b.localCsv), "", data, pendingData, LooksLikeData, r.problems,
                r.counts, seenLocal);
    std::vector<std::string> ignored;
    CheckBackup("local con", Read(b.localCon), "", con, pendingCon, LooksLikeCon, r.problems,
                r.counts, seenCon);
    CheckBackup("share con", Read(b.shareCon), "", con, pendingCon, LooksLikeCon, r.problems,
                r.counts, ignored);
    // The sample in progress, where it reached both copies, is the same sample in both.
    for (size_t i = 0; i < std::min(seenLocal.size(), seenInsurance.size()); ++i)
        if (seenLocal[i] != seenInsurance[i])
            r.problems.push_back("the two copies disagree on the sample in progress");
    if (!seenInsurance.empty()) ++r.counts.pendingKept;

    // vesk.cfg as it was, or as Save+Print rewrites it (line 4 advanced); never anything else.
    std::vector<std::string> advanced = kCfg;
    advanced[3] = "002";
    const auto cfg = Read(realRoot / "C/Vesk/vesk.cfg");
    if (!cfg || (*cfg != CrLf(kCfg) && *cfg != CrLf(advanced)))
        r.problems.push_back("vesk.cfg is neither the old nor the new configuration (" +
                             (cfg ? std::to_string(cfg->size()) + " bytes" : "missing") + ")");

    // What Save+Print writes is there whole, or not at all.
    for (const auto& [rel, content] : OtherFiles(realRoot)) {
        const auto it = ref.saveFiles.find(rel);
        // A file the run without a kill leaves none of (a rewrite's new copy, not yet in
        // place) breaks nothing the analyst relies on; it is shown.
        if (it == ref.saveFiles.end()) {
            r.notes.push_back("left behind: " + rel + " (" + std::to_string(content.size()) +
                              " bytes)");
            continue;
        }
        // The copies of the old configuration only accumulate: whole copies, none lost.
        bool whole = false;
        if (rel.rfind("C/Vesk/vesk.", 0) == 0) {
            const std::string copy = CrLf(kCfg);
            whole = content.size() % copy.size() == 0;
            for (size_t at = 0; whole && at < content.size(); at += copy.size())
                whole = content.compare(at, copy.size(), copy) == 0;
        } else {
            whole = LineCount(content) == LineCount(it->second) && content.size() >= 2 &&
                    content.compare(content.size() - 2, 2, "\r\n") == 0;
        }
        if (!whole)
            r.problems.push_back(rel + " is not whole (" + std::to_string(content.size()) +
                                 " bytes, " + std::to_string(it->second.size()) + " when whole)");
    }
    if (story.saved)
        for (const auto& [rel, content] : ref.saveFiles)
            if (!fs::exists(realRoot / rel)) r.problems.push_back(rel + " was not written");

    // Started again: F6 reloads the backup; the data log shows each sample of it, in order.
    std::map<std::string, std::optional<std::string>> before;
    for (const fs::path& p : {b.insurance, b.localCsv, b.localCon, b.shareCon})
        before[p.string()] = Read(p);
    const Outcome reload = RunChild(tools, "reload", realRoot, dir, Kill{});
    std::vector<std::string> rows;
    bool reloaded = false;
    for (const std::string& line : reload.lines) {
        if (line.rfind("ROW ", 0) == 0) rows.push_back(line.substr(4));
        if (line.rfind("RELOADED", 0) == 0) reloaded = true;
        if (line.rfind("FAIL ", 0) == 0 || line.rfind("BOX ", 0) == 0)
            r.problems.push_back("reload: " + line);
    }
    if (!reloaded) r.problems.push_back("the reload did not finish");
    for (const auto& [path, content] : before)
        if (Read(path) != content) r.problems.push_back("the reload changed " + path);
    std::vector<std::string> samples;
    if (insurance) {
        std::stringstream lines(*insurance);
        std::string line;
        bool header = true;
        while (std::getline(lines, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (header) {
                header = false;
                continue;
            }
            const auto f = Fields(line);
            if (f.size() > 1 && !f[1].empty()) samples.push_back(line);
        }
    }
    for (size_t i = 0; i < samples.size(); ++i) {
        const auto want = Fields(samples[i]);
        const std::string rowName = std::to_string(i + 1) + " ";
        std::vector<std::string> got;
        for (const std::string& row : rows)
            if (row.rfind(rowName, 0) == 0) got = Fields(row.substr(rowName.size()));
        bool same = got.size() >= 17 && want.size() >= 17;
        for (size_t c = 0; same && c <= 16; ++c) same = got[c] == want[c];
        if (!same)
            r.problems.push_back("after the reload, data log row " + std::to_string(i + 1) +
                                 " is not the backup's sample " + std::to_string(i + 1));
    }
    if (rows.size() > samples.size())
        r.problems.push_back("the reload shows " + std::to_string(rows.size()) + " rows for " +
                             std::to_string(samples.size()) + " samples");
    return r;
}

Reference MakeReference(const Tools& tools, const fs::path& dir) {
    Reference ref;
    fs::remove_all(dir);
    const fs::path root = dir / "root";
    WriteCruise(root);
    const fs::path realRoot = fs::canonical(root);
    const Outcome o = RunChild(tools, "run", realRoot, dir, Kill{});
    const Story s = Parse(o.lines);
    if (!s.saved || !s.failures.empty() || !s.boxes.empty()) {
        std::fprintf(stderr, "the run without a kill did not complete; see %s\n",
                     (dir / "run.log").c_str());
        for (const std::string& f : s.failures) std::fprintf(stderr, "  %s\n", f.c_str());
        for (const std::string& f : s.boxes) std::fprintf(stderr, "  box: %s\n", f.c_str());
        std::exit(1);
    }
    ref.seconds = o.seconds;
    std::ifstream points(dir / "points");
    for (std::string line; std::getline(points, line);) ref.pointLines.push_back(line);
    ref.points = static_cast<long>(ref.pointLines.size());
    ref.saveFiles = OtherFiles(realRoot);
    return ref;
}

}  // namespace

int main(int argc, char** argv) {
    Tools tools;
    int random = 0, jobs = 2, fill = 0;
    unsigned seed = 1;
    std::string points;
    std::vector<Kill> kills;
    std::vector<std::string> known;
    fs::path work;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--child") {
            tools.child = value();
        } else if (a == "--sim") {
            tools.sim = value();
        } else if (a == "--shim") {
            tools.shim = value();
        } else if (a == "--random") {
            random = std::atoi(value().c_str());
        } else if (a == "--seed") {
            seed = static_cast<unsigned>(std::atoi(value().c_str()));
        } else if (a == "--points") {
            points = value();
        } else if (a == "--match") {
            const std::string m = value();
            const auto c1 = m.rfind(':', m.rfind(':') - 1), c2 = m.rfind(':');
            Kill k;
            k.kind = Kill::Match;
            k.path = m.substr(0, c1);
            k.nth = std::atol(m.substr(c1 + 1, c2 - c1 - 1).c_str());
            k.after = m.substr(c2 + 1) == "after";
            kills.push_back(k);
        } else if (a == "--fill") {
            fill = std::atoi(value().c_str());
        } else if (a == "--known") {
            known.push_back(value());
        } else if (a == "-j") {
            jobs = std::max(1, std::atoi(value().c_str()));
        } else if (a == "--work") {
            work = value();
        } else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        }
    }
    if (tools.child.empty() || tools.sim.empty() || tools.shim.empty()) {
        std::fprintf(stderr, "usage: vesk-kill --child PATH --sim PATH --shim PATH [options]\n");
        return 2;
    }
    // The simulators of killed programs become ours to reap.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    const bool keep = !work.empty();
    if (work.empty()) {
        std::string name = (fs::temp_directory_path() / "vesk-kill-XXXXXX").string();
        if (mkdtemp(name.data()) == nullptr) return 1;
        work = name;
    }
    fs::create_directories(work);

    const Reference ref = MakeReference(tools, work / "reference");
    std::printf("reference run: %.1f s, %ld write points, %zu files from Save+Print\n", ref.seconds,
                ref.points, ref.saveFiles.size());
    std::fflush(stdout);

    std::mt19937 rng(seed);
    if (!points.empty()) {
        const long total = ref.points * 2;
        const long wanted = points == "all" ? total : std::min(total, std::atol(points.c_str()));
        for (long i = 0; i < wanted; ++i) {
            const long slot = wanted == total ? i : i * total / wanted;
            Kill k;
            k.kind = Kill::Point;
            k.point = slot / 2 + 1;
            k.after = slot % 2 == 1;
            kills.push_back(k);
        }
    }
    random = std::max(random, fill - static_cast<int>(kills.size()));
    for (int i = 0; i < random; ++i) {
        Kill k;
        k.kind = Kill::Random;
        k.delayMs = std::uniform_int_distribution<int>(
            500, std::max(501, static_cast<int>(ref.seconds * 1000)))(rng);
        kills.push_back(k);
    }

    std::vector<TrialResult> results(kills.size());
    std::atomic<size_t> next{0};
    std::mutex print;
    std::set<std::string> seenKnown;
    auto worker = [&] {
        for (size_t i; (i = next++) < kills.size();) {
            results[i] = RunTrial(tools, work / ("trial-" + std::to_string(i + 1)), kills[i], ref);
            std::string where;
            if (kills[i].kind == Kill::Point && kills[i].point <= ref.points)
                where = " (" + ref.pointLines[static_cast<size_t>(kills[i].point - 1)] + ")";
            TrialResult& r = results[i];
            std::lock_guard<std::mutex> lock(print);
            std::vector<std::string> failing;
            for (const std::string& p : r.problems) {
                const auto k = std::find_if(known.begin(), known.end(), [&](const std::string& t) {
                    return p.find(t) != std::string::npos;
                });
                if (k == known.end()) {
                    failing.push_back(p);
                } else {
                    seenKnown.insert(*k);
                    r.known.push_back(p);
                }
            }
            r.problems = failing;
            std::printf("trial %zu %s%s: %s, %d accepted, %.0f s: %s\n", i + 1, r.label.c_str(),
                        where.c_str(), r.killed ? "killed" : "not killed", r.counts.accepted,
                        r.seconds,
                        !r.problems.empty() ? "FAILED"
                        : r.known.empty()   ? "ok"
                                            : "known");
            for (const std::string& p : r.problems) std::printf("    %s\n", p.c_str());
            for (const std::string& p : r.known) std::printf("    known: %s\n", p.c_str());
            for (const std::string& n : r.notes) std::printf("    note: %s\n", n.c_str());
            std::fflush(stdout);
        }
    };
    std::vector<std::thread> threads;
    for (int j = 0; j < jobs; ++j) threads.emplace_back(worker);
    for (std::thread& t : threads) t.join();

    Counts total;
    int failed = 0, killed = 0, kept = 0, knownTrials = 0;
    for (const TrialResult& r : results) {
        failed += r.problems.empty() ? 0 : 1;
        knownTrials += r.known.empty() ? 0 : 1;
        killed += r.killed ? 1 : 0;
        total.accepted += r.counts.accepted;
        total.lost += r.counts.lost;
        total.duplicated += r.counts.duplicated;
        total.torn += r.counts.torn;
        kept += r.counts.pendingKept;
    }
    std::printf(
        "%zu trials, %d killed, %d failed, %d with known faults only; %d samples accepted, %d "
        "lost, "
        "%d duplicated, %d torn lines; %d samples in progress kept whole; work in %s\n",
        results.size(), killed, failed, knownTrials, total.accepted, total.lost, total.duplicated,
        total.torn, kept, work.c_str());
    bool allKnownSeen = true;
    for (const std::string& k : known) {
        if (seenKnown.count(k)) continue;
        std::printf("the known fault \"%s\" was not seen: if it is mended, drop --known\n",
                    k.c_str());
        allKnownSeen = false;
    }
    const bool passed = failed == 0 && allKnownSeen;
    if (passed && !keep) fs::remove_all(work);
    return passed ? 0 : 1;
}
