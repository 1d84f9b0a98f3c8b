// What the Win32 file system must keep beyond the shared file-system tests: device names,
// the case of names on the disk, volumes, full disks and kills.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/host_file_system.h"
#include "platform/line_text.h"
#include "platform/platform_map.h"
#include "rewriter/rewriter_text.h"

namespace vesk {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

std::optional<fs::path> MakeTempFolder(const fs::path& parent, const std::string& prefix) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = parent / (prefix + std::to_string(random()));
        std::error_code ec;
        if (fs::create_directory(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> BytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A fresh root with an empty drive C, removed afterwards.
class WinHostFileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto root = MakeTempFolder(fs::temp_directory_path(), "vesk-winfs-test-");
        ASSERT_TRUE(root.has_value());
        root_ = *root;
        fs::create_directories(root_ / "C" / "Vesk");
    }
    void TearDown() override {
        std::error_code ec;
        if (!root_.empty()) fs::remove_all(root_, ec);
    }

    fs::path vesk() const { return root_ / "C" / "Vesk"; }

    // The names in C:\Vesk as the disk has them, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(vesk())) {
            found.push_back(entry.path().filename().string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    void put(const std::string& name, const std::string& bytes) const {
        std::ofstream(vesk() / name, std::ios::binary) << bytes;
    }

    fs::path root_;
};

using Names = std::vector<std::string>;

// With the plain Win32 path "con" is the console and "COM1.csv" a serial port: the lines
// would go to a device and be lost without a word.
TEST_F(WinHostFileSystemTest, DeviceNamesAreFilesInTheirFolder) {
    HostFileSystem files{PlatformMap(root_.string())};
    const char* devices[] = {"con", "NUL", "aux.txt", "COM1.csv", "lpt1", "prn.prn"};
    for (const char* name : devices) {
        const std::string path = std::string("C:\\Vesk\\") + name;
        EXPECT_TRUE(files.writeLines(path, {"kept"})) << name;
        // Reading a device could wait for ever.
        const Names there = names();
        if (std::find(there.begin(), there.end(), name) == there.end()) {
            ADD_FAILURE() << name << " is not in the folder";
            continue;
        }
        EXPECT_TRUE(files.appendLine(path, "more")) << name;
        EXPECT_TRUE(files.exists(path)) << name;
        EXPECT_EQ(files.readLines(path), Lines({"kept", "more"})) << name;
    }
    EXPECT_EQ(names(), Names({"COM1.csv", "NUL", "aux.txt", "con", "lpt1", "prn.prn"}));
    // The library's own removal would open the devices, and wait on them for ever.
    for (const char* name : devices) {
        DeleteFileW((L"\\\\?\\" + (vesk() / name).wstring()).c_str());
    }
}

// A rewrite goes through a file of its own; neither it nor the case written may show.
TEST_F(WinHostFileSystemTest, RewriteKeepsTheNameOnDiskAndLeavesNothingBeside) {
    put("vesk.cfg", "old\r\n");
    HostFileSystem files{PlatformMap(root_.string())};
    ASSERT_TRUE(files.writeLines("C:\\VESK\\VESK.CFG", {"new", "cfg"}));
    ASSERT_TRUE(files.writeLines("C:\\Vesk\\Salt003.CSV", {"s"}));
    EXPECT_EQ(names(), Names({"Salt003.CSV", "vesk.cfg"}));
    EXPECT_EQ(BytesOf(vesk() / "vesk.cfg"), "new\r\ncfg\r\n");
}

// A last line without its end (an editor, another program) is ended first, in the same
// write, so that the new line is not glued onto it.
TEST_F(WinHostFileSystemTest, AppendNeverGluesOntoAnUnendedLastLine) {
    struct Case {
        const char* name;
        std::string before;
        std::string after;
    };
    const Case cases[] = {
        {"a.csv", "1,first", "1,first\r\n2,x\r\n"},
        {"b.csv", "1,first\r", "1,first\r2,x\r\n"},
        {"c.csv", "1,first\n", "1,first\n2,x\r\n"},
        {"d.csv", "", "2,x\r\n"},
        {"e.csv", "1,first\r\nno end", "1,first\r\nno end\r\n2,x\r\n"},
    };
    HostFileSystem files{PlatformMap(root_.string())};
    for (const Case& c : cases) {
        put(c.name, c.before);
        ASSERT_TRUE(files.appendLine(std::string("C:\\VESK\\") + c.name, "2,x")) << c.name;
        EXPECT_EQ(BytesOf(vesk() / c.name), c.after) << c.name;
    }
    // Nothing to append ends nothing.
    put("f.csv", "1,first");
    ASSERT_TRUE(files.appendLines("C:\\Vesk\\f.csv", {}));
    EXPECT_EQ(BytesOf(vesk() / "f.csv"), "1,first");
}

TEST_F(WinHostFileSystemTest, MappedDriveIsReachedWhateverTheCase) {
    const auto merid = MakeTempFolder(fs::temp_directory_path(), "vesk-winfs-merid-");
    ASSERT_TRUE(merid.has_value());
    fs::create_directories(*merid / "SALT");
    std::ofstream(root_ / "vesk-map.txt", std::ios::binary) << "Q: " << merid->string() << "\r\n";
    HostFileSystem files{PlatformMap(root_.string())};
    const bool wrote = files.writeLines("q:\\salt\\salt003", {"s"});
    const bool appended = files.appendLine("Q:/SALT/SALT003", "t");
    const auto content = BytesOf(*merid / "SALT" / "salt003");
    const auto count = std::distance(fs::directory_iterator(*merid / "SALT"), {});
    std::error_code ec;
    fs::remove_all(*merid, ec);
    EXPECT_TRUE(wrote);
    EXPECT_TRUE(appended);
    EXPECT_EQ(content, "s\r\nt\r\n");
    EXPECT_EQ(count, 1);
}

// Under Wine, Z:\dev\shm is another mount than the prefix's C:, as a second volume is on a PC.
TEST_F(WinHostFileSystemTest, RenameMovesFileAcrossVolumes) {
    std::error_code ec;
    const fs::path shm = "Z:\\dev\\shm";
    if (!fs::is_directory(shm, ec)) GTEST_SKIP() << "no second volume at " << shm.string();
    const auto other = MakeTempFolder(shm, "vesk-winfs-volume-");
    if (!other.has_value()) GTEST_SKIP() << shm.string() << " not writable";
    std::ofstream(root_ / "vesk-map.txt", std::ios::binary) << "R: " << other->string() << "\r\n";
    put("run.dat", "run\r\n");
    HostFileSystem files{PlatformMap(root_.string())};
    const bool moved = files.rename("C:\\Vesk\\run.dat", "R:\\run.dat");
    const bool sourceGone = !fs::exists(vesk() / "run.dat");
    const auto content = BytesOf(*other / "run.dat");
    fs::remove_all(*other, ec);
    EXPECT_TRUE(moved);
    EXPECT_TRUE(sourceGone);
    EXPECT_EQ(content, "run\r\n");
}

// A disk that fills up: the test runner limits the size of files (under Wine, the host's
// file size limit) and says so in VESK_FILE_LIMIT_BYTES; the write that crosses it is cut
// short and the next write fails, as on a full share.
class FullDiskTest : public WinHostFileSystemTest {
protected:
    void SetUp() override {
        const char* limit = std::getenv("VESK_FILE_LIMIT_BYTES");
        if (limit == nullptr || *limit == '\0') GTEST_SKIP() << "no file size limit set";
        limit_ = std::strtoul(limit, nullptr, 10);
        ASSERT_GT(limit_, 4096u);
        WinHostFileSystemTest::SetUp();
    }

    size_t limit_ = 0;
};

TEST_F(FullDiskTest, AppendThatDoesNotFitLeavesTheFileAsItWas) {
    const std::string before = "1," + std::string(limit_ - 100, 'a') + "\r\n";
    put("backup.csv", before);
    HostFileSystem files{PlatformMap(root_.string())};
    EXPECT_FALSE(files.appendLine("C:\\Vesk\\backup.csv", "2," + std::string(1000, 'b')));
    EXPECT_EQ(BytesOf(vesk() / "backup.csv"), before);
    // Room again for a short line: it starts a line of its own.
    ASSERT_TRUE(files.appendLine("C:\\Vesk\\backup.csv", "3,c"));
    EXPECT_EQ(BytesOf(vesk() / "backup.csv"), before + "3,c\r\n");
}

// The line end given to an unended last line goes with the lines that did not fit.
TEST_F(FullDiskTest, AppendThatDoesNotFitLeavesAnUnendedLastLineAsItWas) {
    const std::string before = "1," + std::string(limit_ - 100, 'a');
    put("backup.csv", before);
    HostFileSystem files{PlatformMap(root_.string())};
    EXPECT_FALSE(files.appendLine("C:\\Vesk\\backup.csv", "2," + std::string(1000, 'b')));
    EXPECT_TRUE(BytesOf(vesk() / "backup.csv") == before);
}

TEST_F(FullDiskTest, AppendThatDoesNotFitCreatesNoFile) {
    HostFileSystem files{PlatformMap(root_.string())};
    EXPECT_FALSE(files.appendLines("C:\\Vesk\\new.csv", {"1,a", std::string(limit_, 'b')}));
    EXPECT_EQ(names(), Names());
}

TEST_F(FullDiskTest, RewriteThatDoesNotFitKeepsTheOldFile) {
    put("vesk.cfg", "old\r\ncfg\r\n");
    HostFileSystem files{PlatformMap(root_.string())};
    EXPECT_FALSE(files.writeLines("C:\\Vesk\\vesk.cfg", {"new", std::string(limit_, 'x')}));
    EXPECT_EQ(BytesOf(vesk() / "vesk.cfg"), "old\r\ncfg\r\n");
    EXPECT_EQ(names(), Names({"vesk.cfg"}));
}

// The rewriter beside this program rewrites one file over and over with two texts; killed at
// any moment, it must leave one of them whole.
TEST_F(WinHostFileSystemTest, KilledRewriteLeavesTheOldOrTheNewFile) {
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    ASSERT_GT(length, 0u);
    const fs::path rewriter = fs::path(self).parent_path() / "vesk-win-rewriter.exe";
    ASSERT_TRUE(fs::exists(rewriter)) << rewriter.string();
    const std::string first = JoinLines(RewriterText(0));
    const std::string second = JoinLines(RewriterText(1));
    put("vesk.cfg", first);

    std::mt19937 random(20261222);
    std::uniform_int_distribution<DWORD> wait(0, 30);
    int torn = 0;
    for (int kill = 0; kill < 15; ++kill) {
        std::wstring command =
            L"\"" + rewriter.wstring() + L"\" \"" + root_.wstring() + L"\" C:\\Vesk\\vesk.cfg";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, &startup, &process));
        const fs::path written = root_ / "written";
        for (int tries = 0; tries < 2000 && !fs::exists(written); ++tries) Sleep(5);
        const bool began = fs::exists(written);
        Sleep(wait(random));
        TerminateProcess(process.hProcess, 9);
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        std::error_code ec;
        fs::remove(written, ec);
        ASSERT_TRUE(began) << "the rewriter never rewrote the file";
        ASSERT_EQ(code, 9u) << "the rewriter stopped by itself";
        const auto content = BytesOf(vesk() / "vesk.cfg");
        if (content != first && content != second) ++torn;
    }
    EXPECT_EQ(torn, 0);
}

}  // namespace
}  // namespace vesk
