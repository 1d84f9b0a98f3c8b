/*
 * Checks HostFileSystem against real files in a temporary folder that stands for the program's
 * disk. Tests pass it DOS paths such as C:\Vesk\x, while the fixture's helpers reach the same
 * files by host path under the root (C/Vesk/x), so that results are judged without the class under
 * test. Covered are line ends, letter case, exact bytes, refusals and drive mapping. On hosts
 * other than Windows, further tests limit the file size, count write calls and kill a writing
 * process to show that appends and rewrites happen whole or not at all. A test that maps another
 * drive writes vesk-map.txt before it builds the PlatformMap.
 */
#include "platform/host_file_system.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/platform_map.h"

namespace vesk {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// create_directory returns true only when this call made the folder, so a name already taken leads
// to another attempt and two runs never share a folder. Gives nullopt after 100 failures.
std::optional<fs::path> MakeTempFolder(const fs::path& parent, const std::string& prefix) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = parent / (prefix + std::to_string(random()));
        std::error_code ec;
        if (fs::create_directory(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

// A fresh root with an empty drive C, removed afterwards.
class HostFileSystemTest : public ::testing::Test {
protected:
    // Only C/Vesk exists at the start; other folders named by a test are missing unless it makes
    // them.
    void SetUp() override {
        const auto root = MakeTempFolder(fs::temp_directory_path(), "vesk-fs-test-");
        ASSERT_TRUE(root.has_value());
        root_ = root->string();
        fs::create_directories(at("C/Vesk"));
    }
    // gtest runs this even when SetUp failed, so an empty root must not reach remove_all. The
    // error_code overload keeps a failed removal from throwing.
    void TearDown() override {
        std::error_code ec;
        if (!root_.empty()) fs::remove_all(root_, ec);
    }

    std::string at(const std::string& relative) const { return root_ + "/" + relative; }

    // Makes missing parent folders and replaces old content. Binary mode keeps the line ends as
    // given, and the temporary stream is closed at the end of its statement, so the bytes are on
    // the disk before the caller goes on.
    void put(const std::string& relative, const std::string& bytes) const {
        fs::create_directories(fs::path(at(relative)).parent_path());
        std::ofstream(at(relative), std::ios::binary) << bytes;
    }

    // Gives nullopt for a file that cannot be opened and an empty string for an empty one, so
    // comparing with "" also proves that the file exists.
    std::optional<std::string> bytes(const std::string& relative) const {
        std::ifstream in(at(relative), std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream out;
        // Inserting an empty buffer sets the fail bit of out, but str() still returns the empty
        // string wanted here.
        out << in.rdbuf();
        return out.str();
    }

    std::string root_;
};

// CR LF counts as one end, and a lone CR or LF as one each. In "a\r\r\n" the first CR ends "a" and
// the second pairs with the LF to end an empty line, giving {"a", ""}. An end at the very end of
// the file starts no further line.
TEST_F(HostFileSystemTest, ReadLinesSplitsOnEveryLineEnd) {
    struct Case {
        const char* name;
        std::string bytes;
        Lines expected;
    };
    const Case cases[] = {
        {"crlf", "a\r\nb\r\n", {"a", "b"}},
        {"lf", "a\nb\n", {"a", "b"}},
        {"cr", "a\rb\r", {"a", "b"}},
        {"mixed", "a\r\nb\nc\rd\r\n", {"a", "b", "c", "d"}},
        {"no final end", "a\r\nb", {"a", "b"}},
        {"empty file", "", {}},
        {"only an end", "\r\n", {""}},
        {"blank lines kept", "a\r\n\r\n\nb\r\n", {"a", "", "", "b"}},
        {"lf then cr is two ends", "a\n\rb", {"a", "", "b"}},
        {"cr before crlf", "a\r\r\n", {"a", ""}},
        {"spaces kept", "  x \r\n\t\r\n", {"  x ", "\t"}},
    };
    HostFileSystem files{PlatformMap(root_)};
    for (const Case& c : cases) {
        put("C/Vesk/in.txt", c.bytes);
        const auto lines = files.readLines("C:\\Vesk\\in.txt");
        // Asserted because the next line dereferences the result; an empty file must give an empty
        // list, not nullopt.
        ASSERT_TRUE(lines.has_value()) << c.name;
        EXPECT_EQ(*lines, c.expected) << c.name;
    }
}

// A missing file, a folder in place of a file and a missing folder all give nullopt, which callers
// can tell from the empty list of an empty file.
TEST_F(HostFileSystemTest, ReadLinesFailsOnMissingFileOrFolder) {
    HostFileSystem files{PlatformMap(root_)};
    EXPECT_EQ(files.readLines("C:\\Vesk\\missing.txt"), std::nullopt);
    EXPECT_EQ(files.readLines("C:\\Vesk"), std::nullopt);
    EXPECT_EQ(files.readLines("C:\\nowhere\\x.txt"), std::nullopt);
}

TEST_F(HostFileSystemTest, ReadLinesFindsFileIgnoringCase) {
    put("C/Vesk/vesk.cfg", "line one\r\nline two\r\n");
    HostFileSystem files{PlatformMap(root_)};
    EXPECT_EQ(files.readLines("C:\\VESK\\VESK.CFG"), Lines({"line one", "line two"}));
    // A path without a drive letter is looked up from the top of drive C here.
    EXPECT_EQ(files.readLines("vesk\\Vesk.cfg"), Lines({"line one", "line two"}));
}

TEST_F(HostFileSystemTest, WriteLinesWritesExactBytesAndOverwrites) {
    put("C/Vesk/out.txt", "a much longer old content\r\nthat must go\r\n");
    HostFileSystem files{PlatformMap(root_)};
    ASSERT_TRUE(files.writeLines("c:\\vesk\\OUT.TXT", {"a", "b"}));
    EXPECT_EQ(bytes("C/Vesk/out.txt"), "a\r\nb\r\n");
    // One entry in the folder shows that OUT.TXT was taken as the existing out.txt, and that the
    // rewrite left no helper file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(at("C/Vesk")), fs::directory_iterator()), 1);

    // No lines at all make an empty file, while one empty line below is written as a bare CR LF.
    ASSERT_TRUE(files.writeLines("C:\\Vesk\\out.txt", {}));
    EXPECT_EQ(bytes("C/Vesk/out.txt"), "");
    ASSERT_TRUE(files.writeLines("C:\\Vesk\\out.txt", {"", "x"}));
    EXPECT_EQ(bytes("C/Vesk/out.txt"), "\r\nx\r\n");
}

// The existing folder is found whatever the case, but a new file gets its name exactly as the
// caller wrote it.
TEST_F(HostFileSystemTest, WriteLinesCreatesFileWithWrittenCase) {
    HostFileSystem files{PlatformMap(root_)};
    ASSERT_TRUE(files.writeLines("C:\\VESK\\Vesk.003", {"saved"}));
    EXPECT_EQ(bytes("C/Vesk/Vesk.003"), "saved\r\n");
    EXPECT_TRUE(files.exists("c:\\vesk\\vesk.003"));
}

// A failed write must neither create the missing parent folder nor replace a folder that has the
// file's name.
TEST_F(HostFileSystemTest, WriteLinesFailsWhereNoFileCanBe) {
    HostFileSystem files{PlatformMap(root_)};
    EXPECT_FALSE(files.writeLines("C:\\nowhere\\x.txt", {"a"}));
    EXPECT_FALSE(fs::exists(at("C/nowhere")));
    EXPECT_FALSE(files.writeLines("C:\\Vesk", {"a"}));
    EXPECT_TRUE(fs::is_directory(at("C/Vesk")));
}

TEST_F(HostFileSystemTest, AppendLinesCreatesThenAppends) {
    HostFileSystem files{PlatformMap(root_)};
    ASSERT_TRUE(files.appendLine("C:\\Vesk\\backup.txt", "x"));
    EXPECT_EQ(bytes("C/Vesk/backup.txt"), "x\r\n");
    ASSERT_TRUE(files.appendLines("c:\\VESK\\BACKUP.TXT", {"y", "z"}));
    EXPECT_EQ(bytes("C/Vesk/backup.txt"), "x\r\ny\r\nz\r\n");
    // Appending no lines succeeds and adds nothing, not even a line end.
    ASSERT_TRUE(files.appendLines("C:\\Vesk\\backup.txt", {}));
    EXPECT_EQ(bytes("C/Vesk/backup.txt"), "x\r\ny\r\nz\r\n");
    EXPECT_EQ(files.readLines("C:\\Vesk\\backup.txt"), Lines({"x", "y", "z"}));
}

TEST_F(HostFileSystemTest, AppendLinesFailsWhereNoFileCanBe) {
    HostFileSystem files{PlatformMap(root_)};
    EXPECT_FALSE(files.appendLine("C:\\nowhere\\backup.txt", "x"));
    EXPECT_FALSE(files.appendLine("C:\\Vesk", "x"));
}

TEST_F(HostFileSystemTest, Latin1BytesRoundTripUnchanged) {
    using namespace std::string_literals;
    // The literals are split after \xB0 because a hex escape takes in every hex digit that
    // follows, and C is one. The s suffix on the last string keeps its length, so the text after
    // the NUL is not cut off.
    const Lines lines = {
        "\xB0"
        "C",
        "25,3 \xB0"
        "C \xE9\xFF\x80",
        "nul\0in"s};
    HostFileSystem files{PlatformMap(root_)};
    ASSERT_TRUE(files.writeLines("C:\\Vesk\\latin.txt", lines));
    EXPECT_EQ(bytes("C/Vesk/latin.txt"),
              "\xB0"
              "C\r\n25,3 \xB0"
              "C \xE9\xFF\x80\r\nnul\0in\r\n"s);
    EXPECT_EQ(files.readLines("C:\\Vesk\\latin.txt"), lines);
    // S is not a hex digit, so this literal needs no split.
    ASSERT_TRUE(files.appendLine("C:\\Vesk\\latin.txt", "\xB5S"));
    EXPECT_EQ(files.readLines("C:\\Vesk\\latin.txt")->back(), "\xB5S");
}

// The two queries never both hold: a file is no folder and a folder is no file. A trailing
// separator and a bare drive root still name folders, and a drive with nothing behind it gives
// false for both.
TEST_F(HostFileSystemTest, ExistsMeansFileAndFolderExistsMeansFolder) {
    put("C/Vesk/vesk.cfg", "x\r\n");
    HostFileSystem files{PlatformMap(root_)};
    struct Case {
        const char* path;
        bool file;
        bool folder;
    };
    const Case cases[] = {
        {"C:\\Vesk\\vesk.cfg", true, false},
        {"C:\\VESK\\VESK.CFG", true, false},
        {"C:\\Vesk", false, true},
        {"c:\\vesk\\", false, true},
        {"C:\\", false, true},
        {"C:\\Vesk\\missing", false, false},
        {"Q:\\MERID", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(files.exists(c.path), c.file) << c.path;
        EXPECT_EQ(files.folderExists(c.path), c.folder) << c.path;
    }
}

// Creation fails if the name is taken by a folder, in any letter case, or by a file, and if the
// parent is missing. The trailing separator in the first call is accepted.
TEST_F(HostFileSystemTest, CreateFolderMakesOneLevelOnly) {
    put("C/Vesk/afile", "x");
    HostFileSystem files{PlatformMap(root_)};
    ASSERT_TRUE(files.createFolder("C:\\Vesk\\Salt\\"));
    EXPECT_TRUE(fs::is_directory(at("C/Vesk/Salt")));
    EXPECT_FALSE(files.createFolder("C:\\Vesk\\Salt"));
    EXPECT_FALSE(files.createFolder("c:\\VESK\\SALT"));
    EXPECT_FALSE(files.createFolder("C:\\Vesk\\a\\b"));
    EXPECT_FALSE(fs::exists(at("C/Vesk/a")));
    EXPECT_FALSE(files.createFolder("C:\\Vesk\\afile"));
    ASSERT_TRUE(files.createFolder("C:\\VESK\\Salt\\New"));
    EXPECT_TRUE(fs::is_directory(at("C/Vesk/Salt/New")));
}

TEST_F(HostFileSystemTest, RenameMovesWithinAndAcrossFolders) {
    put("C/Vesk/vesk.cfg", "cfg\r\n");
    fs::create_directories(at("C/Old"));
    HostFileSystem files{PlatformMap(root_)};
    ASSERT_TRUE(files.rename("C:\\VESK\\VESK.CFG", "C:\\Vesk\\vesk.002"));
    EXPECT_FALSE(fs::exists(at("C/Vesk/vesk.cfg")));
    EXPECT_EQ(bytes("C/Vesk/vesk.002"), "cfg\r\n");
    // The target folder is matched ignoring case (old finds Old), while the new file name keeps
    // the case it is given.
    ASSERT_TRUE(files.rename("C:\\Vesk\\vesk.002", "c:\\old\\Kept.002"));
    EXPECT_FALSE(fs::exists(at("C/Vesk/vesk.002")));
    EXPECT_EQ(bytes("C/Old/Kept.002"), "cfg\r\n");
}

TEST_F(HostFileSystemTest, RenameRefusesMissingSourceAndExistingTarget) {
    put("C/Vesk/a.txt", "a\r\n");
    put("C/Vesk/b.txt", "b\r\n");
    HostFileSystem files{PlatformMap(root_)};
    EXPECT_FALSE(files.rename("C:\\Vesk\\a.txt", "C:\\Vesk\\b.txt"));
    EXPECT_FALSE(files.rename("C:\\Vesk\\a.txt", "C:\\VESK\\B.TXT"));
    // Even the source's own name in another case counts as an existing target, so a rename cannot
    // be used to change only the case.
    EXPECT_FALSE(files.rename("C:\\Vesk\\a.txt", "C:\\Vesk\\A.TXT"));
    EXPECT_EQ(bytes("C/Vesk/a.txt"), "a\r\n");
    EXPECT_EQ(bytes("C/Vesk/b.txt"), "b\r\n");
    EXPECT_FALSE(files.rename("C:\\Vesk\\missing.txt", "C:\\Vesk\\c.txt"));
    EXPECT_FALSE(fs::exists(at("C/Vesk/c.txt")));
    // A missing target folder makes the rename fail, and the source must stay where it was.
    EXPECT_FALSE(files.rename("C:\\Vesk\\a.txt", "C:\\nowhere\\a.txt"));
    EXPECT_EQ(bytes("C/Vesk/a.txt"), "a\r\n");
}

#ifndef _WIN32

// The disk is full beyond `bytes` for this process: a write that crosses the limit writes
// what fits and the next one fails, as on a disk that fills up.
class DiskFullAfter {
public:
    // The limit is on the size of any file this process writes, so keep the scope of an instance
    // short. Crossing it raises SIGXFSZ, which by default ends the process; with the signal
    // ignored, the write call fails instead. Only the soft limit is lowered, because an
    // unprivileged process cannot raise its hard limit again.
    explicit DiskFullAfter(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit is lifted before the signal handling is put back, so no write can meet the limit
    // with the default action in force.
    ~DiskFullAfter() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    // A copy would restore the saved limit a second time, at the end of its own life.
    DiskFullAfter(const DiskFullAfter&) = delete;
    DiskFullAfter& operator=(const DiskFullAfter&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

// Sorted because directory iteration has no fixed order. Hidden names are listed too, so a
// leftover temporary file would show up.
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(HostFileSystemTest, AppendThatDoesNotFitLeavesTheFileAsItWas) {
    put("C/Vesk/backup.csv", "1,first\r\n");
    HostFileSystem files{PlatformMap(root_)};
    {
        // The file holds 9 bytes, which leaves 11. The first append needs 28. The three short
        // lines need 5 each: two would fit (19), but all three come to 24, so none may stay.
        const DiskFullAfter full(20);
        EXPECT_FALSE(files.appendLine("C:\\Vesk\\backup.csv", "2,a line that does not fit"));
        EXPECT_EQ(bytes("C/Vesk/backup.csv"), "1,first\r\n");
        // Several lines go in one piece or not at all.
        EXPECT_FALSE(files.appendLines("C:\\Vesk\\backup.csv", {"2,x", "3,y", "4,z"}));
        EXPECT_EQ(bytes("C/Vesk/backup.csv"), "1,first\r\n");
        // A file the failed append would have made is not left behind.
        EXPECT_FALSE(files.appendLine("C:\\Vesk\\new.csv", "a line longer than twenty bytes"));
        EXPECT_FALSE(fs::exists(at("C/Vesk/new.csv")));
    }
    // Space is back: the next line starts on a line of its own.
    ASSERT_TRUE(files.appendLine("C:\\Vesk\\backup.csv", "2,second"));
    EXPECT_EQ(bytes("C/Vesk/backup.csv"), "1,first\r\n2,second\r\n");
}

// A kill between two writes would tear the line; the kernel takes one write whole.
TEST_F(HostFileSystemTest, AppendWritesItsLinesInOneCall) {
    // Reads the count of write system calls made by the calling thread. Gives -1 where the file or
    // the key is missing, and the test is then skipped.
    auto writeCalls = [] {
        std::ifstream io("/proc/thread-self/io");
        std::string key;
        long long value = 0;
        while (io >> key >> value)
            if (key == "syscw:") return value;
        // The suffix matters: both returns of the lambda must have the same type for its return
        // type to be deduced.
        return -1LL;
    };
    if (writeCalls() < 0) GTEST_SKIP() << "no write counts in /proc/thread-self/io";
    HostFileSystem files{PlatformMap(root_)};
    // The file exists before the counting starts, so the counted appends only add to it.
    ASSERT_TRUE(files.appendLine("C:\\Vesk\\backup.csv", "header"));
    // Longer than a typical stream buffer, so that an append passed on piece by piece would show
    // up as more than one write.
    const std::string longLine(10000, 'c');
    // The sanitizers write to a pipe of their own the first time a call site is checked, so
    // each append is made once on another file before its writes are counted.
    auto writesOf = [&](auto append) {
        EXPECT_TRUE(append("C:\\Vesk\\warm-up.csv"));
        const long long before = writeCalls();
        EXPECT_TRUE(append("C:\\Vesk\\backup.csv"));
        return writeCalls() - before;
    };
    EXPECT_EQ(writesOf([&](const std::string& path) { return files.appendLine(path, longLine); }),
              1);
    // Three lines, 10002 + 3 + 10002 bytes with their ends, must still go out as a single write.
    EXPECT_EQ(writesOf([&](const std::string& path) {
                  return files.appendLines(path, {longLine, "x", longLine});
              }),
              1);
    // Compared whole, without printing ten thousand c's when it fails.
    EXPECT_TRUE(bytes("C/Vesk/backup.csv") ==
                "header\r\n" + longLine + "\r\n" + longLine + "\r\nx\r\n" + longLine + "\r\n");
}

// A last line without its end (an editor, a crash of another program) is ended first, so
// that the new line is not glued onto it.
TEST_F(HostFileSystemTest, AppendNeverGluesOntoAnUnendedLastLine) {
    // The four files end in no line end, a lone CR, a lone LF, and nothing at all. Only the first
    // gets a CR LF put before the new line; a lone CR or LF already counts as an end, as it does
    // in readLines, and an empty file must not start with a blank line.
    put("C/Vesk/a.csv", "1,first");
    put("C/Vesk/b.csv", "1,first\r");
    put("C/Vesk/c.csv", "1,first\n");
    put("C/Vesk/d.csv", "");
    HostFileSystem files{PlatformMap(root_)};
    for (const char* name : {"a", "b", "c", "d"})
        ASSERT_TRUE(files.appendLine(std::string("C:\\Vesk\\") + name + ".csv", "2,x")) << name;
    EXPECT_EQ(bytes("C/Vesk/a.csv"), "1,first\r\n2,x\r\n");
    EXPECT_EQ(bytes("C/Vesk/b.csv"), "1,first\r2,x\r\n");
    EXPECT_EQ(bytes("C/Vesk/c.csv"), "1,first\n2,x\r\n");
    EXPECT_EQ(bytes("C/Vesk/d.csv"), "2,x\r\n");
}

TEST_F(HostFileSystemTest, RewriteThatDoesNotFitLeavesTheOldFileWhole) {
    put("C/Vesk/vesk.cfg", "old one\r\nold two\r\n");
    HostFileSystem files{PlatformMap(root_)};
    {
        // The new configuration would take 40 lines of 26 bytes, 1040 in all, and the report 600,
        // so both run into the limit partway.
        const DiskFullAfter full(100);
        EXPECT_FALSE(files.writeLines("C:\\Vesk\\vesk.cfg", Lines(40, "a new configuration line")));
        EXPECT_FALSE(files.writeLines("C:\\Vesk\\report.prn", Lines(40, "a report line")));
    }
    EXPECT_EQ(bytes("C/Vesk/vesk.cfg"), "old one\r\nold two\r\n");
    // The folder must hold just the old file: no partial report.prn and no temporary file from
    // either attempt.
    EXPECT_EQ(FolderEntries(at("C/Vesk")), std::vector<std::string>({"vesk.cfg"}));
}

// The file is replaced under the name the disk knows it by, with its permissions, and
// through a link the link stays.
TEST_F(HostFileSystemTest, RewriteKeepsTheFilesNameModeAndLinks) {
    put("C/Vesk/Vesk.CFG", "old\r\n");
    fs::permissions(at("C/Vesk/Vesk.CFG"), fs::perms(0640));
    put("C/real/salt003", "old\r\n");
    // A relative link target is resolved from the folder of the link, so this one leads from
    // C/Vesk to C/real.
    fs::create_symlink("../real/salt003", at("C/Vesk/salt003"));
    HostFileSystem files{PlatformMap(root_)};
    ASSERT_TRUE(files.writeLines("c:\\vesk\\vesk.cfg", {"new"}));
    ASSERT_TRUE(files.writeLines("C:\\Vesk\\SALT003", {"new base"}));
    // Upper case sorts before lower case here. This list and the one for C/real below also show
    // that no helper file stays in the link's folder or in the target's.
    EXPECT_EQ(FolderEntries(at("C/Vesk")), std::vector<std::string>({"Vesk.CFG", "salt003"}));
    EXPECT_EQ(bytes("C/Vesk/Vesk.CFG"), "new\r\n");
    EXPECT_EQ(fs::status(at("C/Vesk/Vesk.CFG")).permissions(), fs::perms(0640));
    EXPECT_TRUE(fs::is_symlink(at("C/Vesk/salt003")));
    EXPECT_EQ(bytes("C/real/salt003"), "new base\r\n");
    EXPECT_EQ(FolderEntries(at("C/real")), std::vector<std::string>({"salt003"}));
}

// Killed at any moment of a rewrite, the file is the old one or the new one, whole.
TEST_F(HostFileSystemTest, RewriteKilledAtAnyMomentLeavesOldOrNewWhole) {
    // The two versions differ in every line and in length, so a mixture or a shortened file can
    // equal neither.
    const Lines first(3000, "first version of the file, one line of many");
    const Lines second(2000, "SECOND VERSION, written over the first one");
    auto text = [](const Lines& lines) {
        std::string all;
        for (const std::string& line : lines) all += line + "\r\n";
        return all;
    };
    HostFileSystem files{PlatformMap(root_)};
    ASSERT_TRUE(files.writeLines("C:\\Vesk\\vesk.cfg", first));
    // The fixed seed repeats the same delays on each run, though where a kill lands still depends
    // on scheduling.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayUs(200, 20000);
    int torn = 0;
    // The loop variable hides the function kill, hence the :: in the call below.
    for (int kill = 0; kill < 30; ++kill) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child must never leave this loop, or it would carry on running the test program
            // as a second copy. It ends only by the signal.
            for (;;) {
                files.writeLines("C:\\Vesk\\vesk.cfg", second);
                files.writeLines("C:\\Vesk\\vesk.cfg", first);
            }
        }
        // Waits between 0.2 and 20 ms, so that the kills fall at different points of a rewrite.
        usleep(static_cast<useconds_t>(delayUs(random)));
        ::kill(child, SIGKILL);
        // Waits until the child is really gone, so that nothing writes while the file is read, and
        // leaves no zombie process.
        waitpid(child, nullptr, 0);
        const auto now = bytes("C/Vesk/vesk.cfg");
        // A missing file counts as torn too, since nullopt equals neither text.
        if (now != text(first) && now != text(second)) ++torn;
    }
    EXPECT_EQ(torn, 0);
}

// Both writes must end in the one file SALT/salt003: the first through drive Q, the second through
// a host path with mixed separators and other letter case.
TEST_F(HostFileSystemTest, MappedDrivesAndPosixPathsReachTheirFolders) {
    const auto merid = MakeTempFolder(fs::temp_directory_path(), "vesk-fs-merid-");
    ASSERT_TRUE(merid.has_value());
    fs::create_directories(*merid / "SALT");
    put("vesk-map.txt", "Q: " + merid->string() + "\r\n");
    HostFileSystem files{PlatformMap(root_)};
    const bool wrote = files.writeLines("q:\\salt\\salt003", {"s"});
    const bool wrotePosix = files.appendLine(merid->string() + "/salt\\Salt003", "t");
    std::ifstream in(*merid / "SALT" / "salt003", std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), {});
    std::error_code ec;
    // This folder lies outside root_, so TearDown would not remove it. The results are kept and
    // checked after the removal.
    fs::remove_all(*merid, ec);
    EXPECT_TRUE(wrote);
    EXPECT_TRUE(wrotePosix);
    EXPECT_EQ(content, "s\r\nt\r\n");
}

// Drives may be mapped onto different mounts; a file must still move between them.
TEST_F(HostFileSystemTest, RenameMovesFileAcrossMounts) {
    // A plain rename cannot cross mounts, so the content has to be copied and the source deleted.
    // /dev/shm is usually a mount of its own; without it, or without write access to it, the test
    // is skipped.
    std::error_code ec;
    const fs::path shm = "/dev/shm";
    if (!fs::is_directory(shm, ec)) GTEST_SKIP() << "no /dev/shm";
    const auto other = MakeTempFolder(shm, "vesk-fs-mount-");
    if (!other.has_value()) GTEST_SKIP() << "/dev/shm not writable";
    put("vesk-map.txt", "R: " + other->string() + "\r\n");
    put("C/Vesk/run.dat", "run\r\n");
    HostFileSystem files{PlatformMap(root_)};
    const bool moved = files.rename("C:\\Vesk\\run.dat", "R:\\run.dat");
    // The source must be gone as well, otherwise the move was only a copy.
    const bool sourceGone = !fs::exists(at("C/Vesk/run.dat"));
    std::ifstream in(*other / "run.dat", std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), {});
    fs::remove_all(*other, ec);
    EXPECT_TRUE(moved);
    EXPECT_TRUE(sourceGone);
    EXPECT_EQ(content, "run\r\n");
}

#endif

}  // namespace
}  // namespace vesk
