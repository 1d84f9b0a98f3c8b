// The Win32 serial port. Against a device only where the test runner provides one: the
// instrument simulator on a pseudo-terminal that Wine shows as a COM port, named in
// VESK_TEST_PORTASAL_COM, with its command input in VESK_TEST_SIM_CONTROL.
#include "platform/win/win_serial_port.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "platform/platform_map.h"

namespace vesk {
namespace {

namespace fs = std::filesystem;

// The settings the Portasal link opens with.
SerialSettings PortasalSettings() {
    SerialSettings s;
    s.baud = 9600;
    s.parity = Parity::Even;
    s.dataBits = 7;
    s.stopBits = 1;
    return s;
}

// A root whose map file names the ports, removed afterwards.
class WinSerialPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        for (int attempt = 0; attempt < 100 && root_.empty(); ++attempt) {
            const fs::path candidate =
                fs::temp_directory_path() / ("vesk-winserial-test-" + std::to_string(random()));
            std::error_code ec;
            if (fs::create_directory(candidate, ec)) root_ = candidate;
        }
        ASSERT_FALSE(root_.empty());
    }
    void TearDown() override {
        std::error_code ec;
        if (!root_.empty()) fs::remove_all(root_, ec);
    }

    fs::path root_;
};

TEST_F(WinSerialPortTest, PortsThatAreNotThereDoNotOpen) {
    std::ofstream(root_ / "vesk-map.txt", std::ios::binary) << "COM7: \\\\.\\NOSUCHPORT\r\n";
    const PlatformMap map(root_.string());
    WinSerialPort port(map);
    EXPECT_FALSE(port.setPortNumber(0));
    EXPECT_FALSE(port.setPortNumber(-3));
    EXPECT_EQ(port.portNumber(), 1);
    std::string unapplied = "old";
    ASSERT_TRUE(port.setPortNumber(7));
    EXPECT_FALSE(port.open(PortasalSettings(), unapplied));
    EXPECT_EQ(unapplied, "");
    ASSERT_TRUE(port.setPortNumber(250));
    EXPECT_FALSE(port.open(PortasalSettings(), unapplied));
    EXPECT_FALSE(port.isOpen());
    // A closed port takes nothing and gives nothing, and raises nothing.
    int events = 0;
    port.setEventHandler([&](CommEvent) { ++events; });
    EXPECT_FALSE(port.write("M?\r"));
    EXPECT_EQ(port.readAll(), "");
    port.discardInput();
    port.poll();
    EXPECT_EQ(events, 0);
}

// The port on the simulator, polled as an event loop would, every 10 ms.
class PortasalOnComTest : public WinSerialPortTest {
protected:
    void SetUp() override {
        const char* com = std::getenv("VESK_TEST_PORTASAL_COM");
        const char* control = std::getenv("VESK_TEST_SIM_CONTROL");
        if (com == nullptr || control == nullptr) GTEST_SKIP() << "no simulator on a COM port";
        WinSerialPortTest::SetUp();
        control_ = control;
        map_ = std::make_unique<PlatformMap>(root_.string());
        port_ = std::make_unique<WinSerialPort>(*map_);
        ASSERT_TRUE(port_->setPortNumber(std::atoi(com)));
        port_->setEventHandler([this](CommEvent event) { events_.push_back(event); });
        std::string unapplied;
        ASSERT_TRUE(port_->open(PortasalSettings(), unapplied));
        // What a pseudo-terminal under Wine refuses, for the record.
        if (!unapplied.empty()) std::cout << "refused: " << unapplied << "\n";
        // The simulator outlives a test; each starts from the knob at STDBY.
        command("knob STDBY");
    }
    void TearDown() override {
        if (port_) port_->close();
        WinSerialPortTest::TearDown();
    }

    // One command to the simulator, with time for it to take effect.
    void command(const std::string& line) {
        std::ofstream(control_, std::ios::binary) << line << "\n";
        Sleep(200);
    }

    // Polls until a line end has come or the time is up; what arrived, in the order read.
    std::string answer(int limitMs = 3000) {
        std::string got;
        for (int waited = 0; waited < limitMs; waited += 10) {
            const size_t before = events_.size();
            port_->poll();
            if (events_.size() > before && events_.back() == CommEvent::Receive) {
                got += port_->readAll();
            }
            if (got.size() >= 2 && got.substr(got.size() - 2) == "\r\n") break;
            Sleep(10);
        }
        return got;
    }

    void pollFor(int ms) {
        for (int waited = 0; waited < ms; waited += 10) {
            port_->poll();
            Sleep(10);
        }
    }

    std::string control_;
    std::unique_ptr<PlatformMap> map_;
    std::unique_ptr<WinSerialPort> port_;
    std::vector<CommEvent> events_;
};

TEST_F(PortasalOnComTest, QueriesAreAnsweredThroughReceiveEvents) {
    ASSERT_TRUE(port_->write("M?\r"));
    EXPECT_EQ(answer(), "1,2\r\n");
    command("knob READ");
    command("ratio 0.99313");
    ASSERT_TRUE(port_->write("M?\r"));
    EXPECT_EQ(answer(), "1,1\r\n");
    ASSERT_TRUE(port_->write("R?\r"));
    EXPECT_EQ(answer(), "0.99313\r\n");
    // A reply that comes in whole between a read and the next poll is announced too.
    ASSERT_TRUE(port_->write("M?\r"));
    Sleep(1000);
    EXPECT_EQ(answer(), "1,1\r\n");
    for (CommEvent event : events_) EXPECT_EQ(event, CommEvent::Receive);
    // Everything was read: nothing more is announced.
    const size_t seen = events_.size();
    pollFor(300);
    EXPECT_EQ(events_.size(), seen);
}

TEST_F(PortasalOnComTest, ReadAllTakesWhatWaitsWithoutWaiting) {
    const ULONGLONG before = GetTickCount64();
    EXPECT_EQ(port_->readAll(), "");
    EXPECT_LT(GetTickCount64() - before, 100u);
    ASSERT_TRUE(port_->write("M?\r"));
    std::string got;
    for (int waited = 0; waited < 3000 && got.find('\n') == std::string::npos; waited += 10) {
        Sleep(10);
        got += port_->readAll();
    }
    EXPECT_EQ(got, "1,2\r\n");
    // Read before the loop came round: the event has nothing left to announce.
    pollFor(100);
    EXPECT_TRUE(events_.empty());
}

TEST_F(PortasalOnComTest, DiscardInputDropsWhatWaits) {
    ASSERT_TRUE(port_->write("M?\r"));
    // The simulator answers within a tenth of a second.
    Sleep(1000);
    port_->discardInput();
    EXPECT_EQ(port_->readAll(), "");
    pollFor(100);
    EXPECT_TRUE(events_.empty());
    ASSERT_TRUE(port_->write("M?\r"));
    EXPECT_EQ(answer(), "1,2\r\n");
}

TEST_F(PortasalOnComTest, UnpluggedInstrumentClosesThePortAndSaysSoOnce) {
    ASSERT_TRUE(port_->write("M?\r"));
    ASSERT_EQ(answer(), "1,2\r\n");
    events_.clear();
    command("unplug");
    port_->write("M?\r");
    pollFor(1000);
    EXPECT_FALSE(port_->isOpen());
    EXPECT_EQ(events_, std::vector<CommEvent>({CommEvent::Other}));
    command("plug");
}

}  // namespace
}  // namespace vesk
