/*
 * Checks how PlatformMap turns DOS-style paths and COM port numbers into host paths and device
 * names. The tests share one fixture that makes an empty temporary root, fills it through
 * makeFolder and makeFile, and spells expected results with at(). Order matters in them:
 * vesk-map.txt must be on disk before the map is built, because the constructor reads it, whereas
 * files and folders are looked up on disk. Maps built straight from a root keep unmapped drives in
 * letter folders beneath it; FromEnvironment picks the root from environment variables and, on
 * Windows, leaves unmapped letters as real drives. The name-matching and POSIX tests are built off
 * Windows, and the network-path and trailing-dot tests on it.
 */
#include "platform/platform_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

namespace vesk {
namespace {

namespace fs = std::filesystem;

// A fresh, empty root folder per test, removed afterwards.
class PlatformMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        // create_directory returns false for a folder that already exists, so a name in use is not
        // adopted: root_ stays empty and the loop draws another number. After 100 failures the
        // loop gives up instead of hanging on an unwritable temp folder.
        for (int attempt = 0; attempt < 100 && root_.empty(); ++attempt) {
            const fs::path candidate =
                fs::temp_directory_path() / ("vesk-map-test-" + std::to_string(random()));
            std::error_code ec;
            if (fs::create_directory(candidate, ec)) root_ = candidate.string();
        }
        // A fatal failure here makes the framework skip the test body, so no test runs with an
        // empty root, where at() would point at the top of the file system.
        ASSERT_FALSE(root_.empty());
    }
    void TearDown() override {
        std::error_code ec;
        // TearDown runs even when SetUp failed, hence the check for an empty root. The error_code
        // overload keeps a failed removal from throwing.
        if (!root_.empty()) fs::remove_all(root_, ec);
    }

    // The host path of a place under the root, written with "/" here.
    std::string at(std::string relative) const {
#ifdef _WIN32
        // Expected values are compared as strings, so they need the separator the map itself
        // produces on Windows.
        std::replace(relative.begin(), relative.end(), '/', '\\');
        return root_ + "\\" + relative;
#else
        return root_ + "/" + relative;
#endif
    }

    void makeFolder(const std::string& relative) const {
        fs::create_directories(at(relative));
    }

    // Creates the parent folders first, since ofstream does not. The temporary stream closes at
    // the end of its statement, so the bytes are on disk before the caller builds a map. Binary
    // mode keeps "\r\n" from becoming "\r\r\n" on Windows.
    void makeFile(const std::string& relative, const std::string& bytes = "x") const {
        fs::create_directories(fs::path(at(relative)).parent_path());
        std::ofstream(at(relative), std::ios::binary) << bytes;
    }

    // Empty until SetUp has made the folder, which is also how SetUp and TearDown tell success
    // from failure. Has no trailing separator, as at() adds one.
    std::string root_;
};

TEST_F(PlatformMapTest, DrivesDefaultToLetterFoldersUnderRoot) {
    const PlatformMap map(root_);
    struct Case {
        const char* path;
        std::string expected;
    };
    // The root is empty, so names keep the case they are written in and just the drive letter is
    // raised: "c:\vesk" gives C/vesk. Both slashes separate, runs of them count as one, "." parts
    // vanish and a trailing separator is dropped. A path without a drive belongs to C, with or
    // without a leading slash.
    const Case cases[] = {
        {"C:\\Vesk\\vesk.cfg", at("C/Vesk/vesk.cfg")},
        {"c:\\vesk\\vesk.003", at("C/vesk/vesk.003")},
        {"Q:\\MERID\\2010\\1011\\SALT\\salt003", at("Q/MERID/2010/1011/SALT/salt003")},
        {"z:/a/b", at("Z/a/b")},
        {"C:\\Vesk/sub\\file", at("C/Vesk/sub/file")},
        {"C:\\\\Vesk//\\sub\\\\", at("C/Vesk/sub")},
        {"C:\\.\\Vesk\\.\\x", at("C/Vesk/x")},
        {"C:\\", at("C")},
        {"d:", at("D")},
        {"vesk.cfg", at("C/vesk.cfg")},
        {"Vesk\\vesk.cfg", at("C/Vesk/vesk.cfg")},
        {"\\Vesk\\vesk.cfg", at("C/Vesk/vesk.cfg")},
    };
    for (const Case& c : cases) EXPECT_EQ(map.hostPath(c.path), c.expected) << c.path;
}

TEST_F(PlatformMapTest, MapFileMovesDrivesAndIgnoresJunk) {
    makeFolder("elsewhere/merid");
    // The Q line packs several allowances together: indentation, a lower-case letter, blanks
    // around the colon, and a trailing slash and blanks after the target. The lines after R must
    // change nothing: a key that is not a single letter, an empty key, an empty target, an
    // indented comment and a digit as drive.
    makeFile("vesk-map.txt",
             "# drives of the lab\r\n"
             "\r\n"
             "   q :   " +
                 at("elsewhere/merid") +
                 "/  \r\n"
                 "R: relative/r\n"
                 "nonsense line\r\n"
                 "QQ: /wrong\r\n"
                 ": /wrong\r\n"
                 "Z:\r\n"
                 "  # C: /wrong\r\n"
                 "1: /wrong\r\n");
    const PlatformMap map(root_);
    // The slash at the end of the mapped target is trimmed; otherwise the result would hold
    // "merid//MERID" and the string comparison would fail.
    EXPECT_EQ(map.hostPath("Q:\\MERID\\2010"), at("elsewhere/merid/MERID/2010"));
    EXPECT_EQ(map.hostPath("q:/x"), at("elsewhere/merid/x"));
    // A target that is not absolute is taken from the root, not from the working directory, and
    // its folder need not exist.
    EXPECT_EQ(map.hostPath("R:\\y"), at("relative/r/y"));
    // C and Z keep their default folders, which shows that the commented-out C line and the Z line
    // without a target were passed over.
    EXPECT_EQ(map.hostPath("C:\\Vesk\\vesk.cfg"), at("C/Vesk/vesk.cfg"));
    EXPECT_EQ(map.hostPath("Z:\\a"), at("Z/a"));
}

// On Windows the ports default to the devices of their name.
#ifndef _WIN32
TEST_F(PlatformMapTest, MapFileIsReadOnceAtConstruction) {
    // The map is built before its file exists. Moving this line below makeFile would make both
    // expectations wrong, since the file's entries would then apply.
    const PlatformMap map(root_);
    makeFile("vesk-map.txt", "C: /elsewhere\r\nCOM1: /dev/late\r\n");
    EXPECT_EQ(map.hostPath("C:\\a"), at("C/a"));
    EXPECT_EQ(map.deviceForPort(1), "/dev/ttyS0");
}

#endif

TEST_F(PlatformMapTest, RootTrailingSlashIsIgnored) {
    // Both slashes have to go: hostPath results start with the root, so one left over would show
    // up as a doubled separator.
    const PlatformMap map(root_ + "//");
    EXPECT_EQ(map.root(), root_);
    EXPECT_EQ(map.hostPath("C:\\a"), at("C/a"));
}

// Windows matches names without regard to case by itself, and has no POSIX paths.
#ifndef _WIN32

TEST_F(PlatformMapTest, PosixPathsStayPosix) {
    makeFolder("data/salt");
    const PlatformMap map(root_);
    struct Case {
        std::string path;
        std::string expected;
    };
    // A leading "/" marks a host path, which gets no drive folder, yet a backslash inside it still
    // separates. Names that are not on disk stay as written, and ".." at the top has nowhere to
    // go, so "/../../no-such-vesk-folder" ends directly under "/".
    const Case cases[] = {
        {at("data/salt") + "\\" + "salt003", at("data/salt/salt003")},
        {at("data/salt\\\\"), at("data/salt")},
        {"/no-such-vesk-folder/Salt\\Salt003", "/no-such-vesk-folder/Salt/Salt003"},
        {"/", "/"},
        {"/../../no-such-vesk-folder", "/no-such-vesk-folder"},
    };
    for (const Case& c : cases) EXPECT_EQ(map.hostPath(c.path), c.expected) << c.path;
}

TEST_F(PlatformMapTest, FindsExistingNamesIgnoringCase) {
    makeFile("C/Vesk/vesk.cfg");
    makeFile("Q/MERID/2010/1011/SALT/salt003");
    makeFolder("data/Salt");
    const PlatformMap map(root_);
    struct Case {
        std::string path;
        std::string expected;
    };
    // The result takes the spelling found on disk, folder by folder. In the last case "DATA/SALT"
    // becomes data/Salt, while salt003 does not exist there and so stays as written. That case
    // also shows that POSIX paths get the same matching as drive paths.
    const Case cases[] = {
        {"C:\\VESK\\VESK.CFG", at("C/Vesk/vesk.cfg")},
        {"c:\\vesk\\Vesk.Cfg", at("C/Vesk/vesk.cfg")},
        {"C:\\vEsK", at("C/Vesk")},
        {"Q:\\merid\\2010\\1011\\salt\\Salt003", at("Q/MERID/2010/1011/SALT/salt003")},
        {at("DATA/SALT") + "\\salt003", at("data/Salt/salt003")},
    };
    for (const Case& c : cases) EXPECT_EQ(map.hostPath(c.path), c.expected) << c.path;
}

TEST_F(PlatformMapTest, NewNamesKeepTheirWrittenCase) {
    makeFolder("C/Vesk");
    const PlatformMap map(root_);
    // Matching goes on as far as the disk does: VESK is found as Vesk, and what follows is new and
    // keeps its case.
    EXPECT_EQ(map.hostPath("C:\\VESK\\Vesk.003"), at("C/Vesk/Vesk.003"));
    EXPECT_EQ(map.hostPath("C:\\VESK\\New\\Sub\\File.TXT"), at("C/Vesk/New/Sub/File.TXT"));
    // New is not on disk, yet ".." still cancels it, so the part after it is looked up in C/Vesk
    // again.
    EXPECT_EQ(map.hostPath("C:\\VESK\\New\\..\\NEW2"), at("C/Vesk/NEW2"));
}

// However a name is written, it is one file: the lowest-sorted of the names that differ
// only in case, never the one that happens to be written the same.
TEST_F(PlatformMapTest, EveryCaseOfANameIsTheSameFile) {
    // Enough variants that the disk's own listing order is unlikely to be sorted.
    const char* variants[] = {"sAlt003", "SALT003", "salT003", "Salt003", "saLT003",
                              "SaLt003", "salt003", "SALt003", "sALT003", "SaLT003"};
    for (const char* name : variants) makeFile(std::string("C/data/") + name);
    const PlatformMap map(root_);
    for (const char* name : variants) {
        // Capitals sort before small letters in byte order, so SALT003 is the lowest of the ten.
        // It must win even when the requested spelling exists as a file of its own, or two
        // spellings would open two different files.
        EXPECT_EQ(map.hostPath(std::string("C:\\data\\") + name), at("C/data/SALT003")) << name;
    }
    // Neither this spelling nor the next is among the files made above, and the next also writes
    // the folder in another case.
    EXPECT_EQ(map.hostPath("C:\\data\\SAlT003"), at("C/data/SALT003"));
    EXPECT_EQ(map.hostPath("C:\\DATA\\saLt003"), at("C/data/SALT003"));
}

// Two folders whose names differ only in case (made by hand, or by an older setup) read as
// one: a name found under either is found whichever way the path is written, and a new name
// goes to the same one of them every time.
TEST_F(PlatformMapTest, FoldersDifferingInCaseResolveAlike) {
    makeFile("C/Vesk/vesk.cfg", "cfg");
    makeFile("C/VESK/2612/1904XY_Data.csv");
    const PlatformMap map(root_);
    for (const char* vesk : {"Vesk", "VESK", "vesk", "vEsK"}) {
        const std::string folder = std::string("C:\\") + vesk + "\\";
        EXPECT_EQ(map.hostPath(folder + "vesk.cfg"), at("C/Vesk/vesk.cfg")) << vesk;
        EXPECT_EQ(map.hostPath(folder + "VESK.CFG"), at("C/Vesk/vesk.cfg")) << vesk;
        // The 2612 folder exists under VESK alone, so the search must look into both folders
        // before it settles on one, whichever spelling was asked for.
        EXPECT_EQ(map.hostPath(folder + "2612\\1904XY_Data.csv"), at("C/VESK/2612/1904XY_Data.csv"))
            << vesk;
        EXPECT_EQ(map.hostPath(folder + "2612\\new.con"), at("C/VESK/2612/new.con")) << vesk;
        // Neither folder holds vesk.003, so the new file goes to the lowest-sorted one: "VESK"
        // comes before "Vesk" because 'E' sorts before 'e'.
        EXPECT_EQ(map.hostPath(folder + "vesk.003"), at("C/VESK/vesk.003")) << vesk;
    }
    // Where both hold the name, the lowest-sorted folder's file is the one.
    makeFile("C/VESK/vesk.cfg", "other");
    // A map built after the new file was added, so the result does not depend on whether the first
    // one remembers earlier lookups.
    const PlatformMap again(root_);
    EXPECT_EQ(again.hostPath("C:\\Vesk\\vesk.cfg"), at("C/VESK/vesk.cfg"));
    EXPECT_EQ(again.hostPath("c:\\vesk\\vesk.cfg"), at("C/VESK/vesk.cfg"));
}
#endif

TEST_F(PlatformMapTest, DotDotNeverLeavesTheDrive) {
    makeFolder("C/Vesk");
    const PlatformMap map(root_);
    struct Case {
        const char* path;
        std::string expected;
    };
    // Surplus ".." parts are absorbed at the drive's top: in "C:\Vesk\..\..\..\secret" the first
    // removes Vesk and the other two do nothing. "Q:/../C/Vesk" therefore stays inside Q and
    // cannot reach the C folder beside it.
    const Case cases[] = {
        {"C:\\..\\secret", at("C/secret")},       {"C:\\Vesk\\..\\..\\..\\secret", at("C/secret")},
        {"..\\..\\secret", at("C/secret")},       {"Q:/../C/Vesk", at("Q/C/Vesk")},
        {"C:\\Vesk\\sub\\..\\x", at("C/Vesk/x")}, {"C:\\a\\..", at("C")},
    };
    for (const Case& c : cases) EXPECT_EQ(map.hostPath(c.path), c.expected) << c.path;
}

#ifndef _WIN32

TEST_F(PlatformMapTest, PortsFromMapThenSimulatorLinksThenSerialDevices) {
    // Keys match in either case and with blanks around them. COM0, COM and COMx name no usable
    // port; port 0 must still give an empty string although COM0 has a target here.
    makeFile("vesk-map.txt",
             "COM1: /dev/ttyUSB0\r\ncom2 :  /dev/ttyACM3 \r\nCOM0: /dev/x\r\n"
             "COM: /dev/x\r\nCOMx: /dev/x\r\nCOM6: " +
                 at("mapped") + "\r\n");
    makeFolder("ports");
    // The link's target does not exist, so a check that follows links would report nothing there.
    // The entry has to count by its own presence, and the answer is the link's path, not its
    // target.
    fs::create_symlink("/dev/pts/no-such-pty", at("ports/COM3"));
    makeFile("ports/COM4");
    // COM6 is both mapped and present in ports, which settles the precedence: the map's entry
    // wins.
    makeFile("ports/COM6");
    const PlatformMap map(root_);
    struct Case {
        int port;
        std::string expected;
    };
    // Without a map entry or a ports entry, port n becomes /dev/ttyS(n-1), so 5 gives ttyS4.
    // Numbers below 1 give an empty string instead of a device.
    const Case cases[] = {
        {1, "/dev/ttyUSB0"},
        {2, "/dev/ttyACM3"},
        {3, at("ports/COM3")},
        {4, at("ports/COM4")},
        {5, "/dev/ttyS4"},
        {6, at("mapped")},
        {10, "/dev/ttyS9"},
        {0, ""},
        {-1, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(map.deviceForPort(c.port), c.expected) << c.port;
}

TEST_F(PlatformMapTest, PortsDefaultToSerialDevicesWithoutMap) {
    const PlatformMap map(root_);
    EXPECT_EQ(map.deviceForPort(1), "/dev/ttyS0");
    EXPECT_EQ(map.deviceForPort(2), "/dev/ttyS1");
}

// Restores an environment variable when the test ends.
class SavedVariable {
public:
    // Keeps the pointer to the name, so the name must outlive the object, as string literals do.
    // The value is copied because a later setenv may invalidate what getenv returned.
    explicit SavedVariable(const char* name) : name_(name) {
        const char* value = std::getenv(name);
        if (value != nullptr) {
            saved_ = value;
            had_ = true;
        }
    }
    ~SavedVariable() {
        if (had_) {
            setenv(name_, saved_.c_str(), 1);
        } else {
            // A variable that was absent is removed again, not set to an empty string, so had_ is
            // needed beside saved_.
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::string saved_;
    bool had_ = false;
};

TEST_F(PlatformMapTest, EnvironmentChoosesRoot) {
    // Both values are saved before the first setenv. Each FromEnvironment call below reads the
    // variables anew, so changes between the calls take effect.
    const SavedVariable savedRoot("VESK_ROOT");
    const SavedVariable savedHome("HOME");
    makeFile("vesk-map.txt", "COM1: /dev/fromroot\r\n");

    setenv("VESK_ROOT", root_.c_str(), 1);
    EXPECT_EQ(PlatformMap::FromEnvironment().root(), root_);
    EXPECT_EQ(PlatformMap::FromEnvironment().deviceForPort(1), "/dev/fromroot");

    setenv("HOME", "/home/someone", 1);
    // An empty VESK_ROOT counts the same as an unset one: the root falls back to the Vesk folder
    // under HOME.
    setenv("VESK_ROOT", "", 1);
    EXPECT_EQ(PlatformMap::FromEnvironment().root(), "/home/someone/Vesk");
    unsetenv("VESK_ROOT");
    EXPECT_EQ(PlatformMap::FromEnvironment().root(), "/home/someone/Vesk");
    EXPECT_EQ(PlatformMap::FromEnvironment().hostPath("C:\\Vesk\\vesk.cfg"),
              "/home/someone/Vesk/C/Vesk/vesk.cfg");
}

#else

// Sets an environment variable for the test's span, then puts back what was there.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            saved_ = old;
            had_ = true;
        }
        _putenv_s(name, value.c_str());  // "" takes it away
    }
    // Setting an empty value removes the variable on Windows, so one call covers both a saved
    // value and an absent variable.
    ~ScopedVariable() { _putenv_s(name_, had_ ? saved_.c_str() : ""); }
    // A copy would put the old value back a second time when it is destroyed.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::string saved_;
    bool had_ = false;
};

struct PathCase {
    const char* path;
    std::string expected;
};

// On the analyst's PC the drives are the real ones; the map file moves only those it names.
TEST_F(PlatformMapTest, EnvironmentGivesTheRealDrives) {
    makeFile("vesk-map.txt",
             "Q: \\\\cruise\\merid\\\r\n"
             "R: relative/r\r\n"
             "COM2: \\\\.\\COM7\r\n");
    {
        // Ends with the inner block, so VESK_ROOT has its old value back before noRoot changes it
        // below.
        const ScopedVariable root("VESK_ROOT", root_);
        const PlatformMap map = PlatformMap::FromEnvironment();
        EXPECT_EQ(map.root(), root_);
        // Letters missing from the map file name the real drives. "D:" gains a backslash, because
        // on Windows a bare "D:" means the current folder of that drive, not its top. The Q
        // target's trailing backslash is trimmed before the rest is joined on, and R is still
        // taken from the root.
        const PathCase cases[] = {
            {"C:\\Vesk\\vesk.cfg", "C:\\Vesk\\vesk.cfg"},
            {"c:/vesk/vesk.003", "C:\\vesk\\vesk.003"},
            {"salt003", "C:\\salt003"},
            {"\\Vesk\\vesk.cfg", "C:\\Vesk\\vesk.cfg"},
            {"C:\\Vesk\\..\\..\\x", "C:\\x"},
            {"D:", "D:\\"},
            {"d:\\", "D:\\"},
            {"Q:\\MERID\\2019", "\\\\cruise\\merid\\MERID\\2019"},
            {"R:\\y", at("relative/r/y")},
        };
        for (const PathCase& c : cases) EXPECT_EQ(map.hostPath(c.path), c.expected) << c.path;
        EXPECT_EQ(map.deviceForPort(1), "\\\\.\\COM1");
        EXPECT_EQ(map.deviceForPort(2), "\\\\.\\COM7");
    }
    const ScopedVariable noRoot("VESK_ROOT", "");
    const ScopedVariable profile("USERPROFILE", "C:\\Users\\someone");
    EXPECT_EQ(PlatformMap::FromEnvironment().root(), "C:\\Users\\someone\\Vesk");
    // Moving the root does not move the drives here: C stays the real C.
    EXPECT_EQ(PlatformMap::FromEnvironment().hostPath("C:\\Vesk"), "C:\\Vesk");
}

// A network path is a host path, as a POSIX path is elsewhere; ".." stops at the share.
TEST_F(PlatformMapTest, NetworkPathsStayNetworkPaths) {
    const PlatformMap map(root_);
    // Server and share together act as the top, so of the three ".." parts one removes "a" and two
    // are absorbed. Forward slashes come out as backslashes, and a trailing one is dropped.
    const PathCase cases[] = {
        {"\\\\server\\share\\SALT\\salt003", "\\\\server\\share\\SALT\\salt003"},
        {"//server/share/x/", "\\\\server\\share\\x"},
        {"\\\\server\\share\\a\\..\\..\\..\\b", "\\\\server\\share\\b"},
        {"\\\\server\\share", "\\\\server\\share"},
    };
    for (const PathCase& c : cases) EXPECT_EQ(map.hostPath(c.path), c.expected) << c.path;
}

// As Windows itself does, so that the file is the one other programs open by that name.
TEST_F(PlatformMapTest, NamesLoseTrailingDotsAndBlanks) {
    const PlatformMap map(root_);
    // A part made up of dots, such as "...", trims down to nothing and disappears. The same goes
    // for ".. " with its blank: it does not climb, or the result would be C/x. Leading and inner
    // blanks belong to the name and stay.
    const PathCase cases[] = {
        {"C:\\Vesk\\salt003. ", at("C/Vesk/salt003")}, {"C:\\Vesk.\\x..", at("C/Vesk/x")},
        {"C:\\Vesk\\...\\x", at("C/Vesk/x")},          {"C:\\Vesk\\.. \\x", at("C/Vesk/x")},
        {"C:\\Vesk\\ a b \\x", at("C/Vesk/ a b/x")},
    };
    for (const PathCase& c : cases) EXPECT_EQ(map.hostPath(c.path), c.expected) << c.path;
}

TEST_F(PlatformMapTest, WindowsPortsUseDeviceNamesUnlessMapped) {
    makeFile("vesk-map.txt", "COM2: \\\\.\\COM7\r\n");
    const PlatformMap map(root_);
    EXPECT_EQ(map.deviceForPort(1), "\\\\.\\COM1");
    // The "\\.\" prefix is what lets Windows open ports above COM9; the map uses it for low
    // numbers too.
    EXPECT_EQ(map.deviceForPort(12), "\\\\.\\COM12");
    EXPECT_EQ(map.deviceForPort(2), "\\\\.\\COM7");
    EXPECT_EQ(map.deviceForPort(0), "");
}

#endif

}  // namespace
}  // namespace vesk
