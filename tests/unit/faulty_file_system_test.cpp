#include "platform/fake/faulty_file_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "platform/host_file_system.h"
#include "platform/platform_map.h"

namespace vesk {
namespace {

namespace fs = std::filesystem;
using Fault = FaultyFileSystem::Fault;

// A fresh root with C:\Vesk\1904 and Q:\MERID on the disk, removed afterwards.
class FaultyFileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        for (int attempt = 0; attempt < 100 && root_.empty(); ++attempt) {
            const fs::path candidate =
                fs::temp_directory_path() / ("vesk-faults-test-" + std::to_string(random()));
            std::error_code ec;
            if (fs::create_directory(candidate, ec)) root_ = candidate;
        }
        ASSERT_FALSE(root_.empty());
        fs::create_directories(root_ / "C" / "Vesk" / "1904");
        fs::create_directories(root_ / "Q" / "MERID");
        map_.emplace(root_.string());
        disk_.emplace(*map_);
        faults_.emplace(*disk_, *map_);
    }
    void TearDown() override {
        std::error_code ec;
        if (!root_.empty()) fs::remove_all(root_, ec);
    }

    fs::path root_;
    std::optional<PlatformMap> map_;
    std::optional<HostFileSystem> disk_;
    std::optional<FaultyFileSystem> faults_;
};

// A scenario names a folder one way and the program its files another: the fault is the
// folder's, whatever separators and letter case either is written with, on every host.
TEST_F(FaultyFileSystemTest, FaultHoldsHoweverTheFolderAndItsFilesAreWritten) {
    struct Case {
        const char* folder;
        const char* file;
    };
    const Case cases[] = {
        {"Q:\\MERID", "Q:\\MERID\\salt003.csv"},
        {"C:\\VESK", "C:\\Vesk\\1904\\1904_Salt003.csv"},
        {"c:\\vesk\\1904\\", "C:\\VESK\\1904\\vesk.003"},
        {"C:/Vesk", "c:\\vesk\\vesk.cfg"},
        {"Q:\\merid", "q:/MERID/salt003"},
    };
    for (const Case& c : cases) {
        faults_->setFault(c.folder, Fault::ReadOnly);
        EXPECT_FALSE(faults_->appendLine(c.file, "1,a")) << c.folder << " " << c.file;
        EXPECT_FALSE(faults_->writeLines(c.file, {"1,a"})) << c.folder << " " << c.file;
        EXPECT_FALSE(disk_->exists(c.file)) << c.folder << " " << c.file;
        faults_->clearFault(c.folder);
    }
    // A folder not there yet when the fault is set, made afterwards in another case.
    faults_->setFault("Q:\\MERID\\SALT", Fault::ReadOnly);
    ASSERT_TRUE(disk_->createFolder("Q:\\MERID\\salt"));
    EXPECT_FALSE(faults_->appendLine("q:\\merid\\Salt\\salt003", "1,a"));
    EXPECT_FALSE(disk_->exists("Q:\\MERID\\salt\\salt003"));
    faults_->setFault("Q:\\MERID\\SALT", Fault::Gone);
    EXPECT_FALSE(faults_->createFolder("q:\\merid\\Salt\\new"));
    EXPECT_FALSE(faults_->folderExists("Q:/Merid/salt"));
    EXPECT_TRUE(faults_->folderExists("Q:\\MERID"));
}

TEST_F(FaultyFileSystemTest, FaultStopsAtItsFolder) {
    faults_->setFault("Q:\\MERID", Fault::ReadOnly);
    EXPECT_TRUE(faults_->appendLine("Q:\\MERIDIAN.csv", "1,a"));
    ASSERT_TRUE(faults_->createFolder("Q:\\MERID2"));
    EXPECT_TRUE(faults_->appendLine("q:\\merid2\\salt003.csv", "1,a"));
    EXPECT_TRUE(faults_->appendLine("C:\\Vesk\\1904\\MERID", "1,a"));
}

// Clearing or replacing a fault names the folder as setting it did, in any spelling.
TEST_F(FaultyFileSystemTest, FaultIsClearedAndReplacedWhateverTheSpelling) {
    faults_->setFault("C:\\VESK", Fault::Gone);
    faults_->clearFault("c:/vesk/");
    EXPECT_TRUE(faults_->appendLine("C:\\Vesk\\backup.csv", "1,a"));

    faults_->setFault("Q:\\MERID", Fault::Full, 4);
    faults_->setFault("q:/merid/", Fault::Full, 100);
    EXPECT_TRUE(faults_->appendLine("Q:\\MERID\\salt003.csv", "1,first"));
    faults_->clearFault("Q:\\Merid");
    faults_->setFault("Q:\\MERID\\", Fault::Full, 21);
    // Nine bytes a line: two fit in 21, a third of five bytes no longer does.
    EXPECT_TRUE(faults_->appendLine("Q:\\MERID\\salt003.csv", "2,eight"));
    EXPECT_TRUE(faults_->appendLine("q:\\merid\\SALT003.CSV", "3,eight"));
    EXPECT_FALSE(faults_->appendLine("Q:/MERID/salt003.csv", "4,x"));
    EXPECT_EQ(disk_->readLines("Q:\\MERID\\salt003.csv"),
              std::vector<std::string>({"1,first", "2,eight", "3,eight"}));
}

#ifndef _WIN32
// Names that differ only in case in one folder read as one (the map picks one of them for
// each path): a fault on the one covers the other.
TEST_F(FaultyFileSystemTest, FaultCoversFoldersDifferingOnlyInCase) {
    fs::create_directories(root_ / "C" / "VESK");
    faults_->setFault("C:\\VESK", Fault::ReadOnly);
    EXPECT_FALSE(faults_->appendLine("C:\\Vesk\\1904\\1904_Salt003.csv", "1,a"));
    EXPECT_FALSE(faults_->appendLine("C:\\vesk\\vesk.003", "1,a"));
    EXPECT_FALSE(fs::exists(root_ / "C" / "Vesk" / "1904" / "1904_Salt003.csv"));
    EXPECT_FALSE(fs::exists(root_ / "C" / "VESK" / "vesk.003"));
}
#endif

}  // namespace
}  // namespace vesk
