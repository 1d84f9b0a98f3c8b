#pragma once

#include <memory>
#include <string>

#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_dialogs.h"
#include "platform/fake/fake_printer.h"
#include "platform/fake/fake_serial.h"
#include "platform/fake/faulty_file_system.h"
#include "platform/host_file_system.h"
#include "platform/platform.h"
#include "platform/platform_map.h"

namespace vesk {

// The deterministic test platform: virtual time, scripted answers, a file tree in a
// folder of its own and simulated instruments on the ports.
class FakePlatform : public Platform {
public:
    // Drives live under `root` (C:\ is root/C); the Portasal is on COM1, the thermometer on COM3.
    explicit FakePlatform(const std::string& root);

    // The program sees the disk through the scenario's faults; `fs` is the disk itself.
    FileSystem& fileSystem() override { return faults; }
    Clock& clock() override { return fakeClock; }
    Dialogs& dialogs() override { return fakeDialogs; }
    Printer& printer() override { return fakePrinter; }
    std::unique_ptr<SerialPort> createSerialPort() override;
    Version version() override { return programVersion; }
    void endProgram() override { ended = true; }
    void warn(const std::string& text) override {
        if (fakeDialogs.report) fakeDialogs.report("warning: " + text);
    }

    PlatformMap map;
    HostFileSystem fs;
    FaultyFileSystem faults;
    FakeClock fakeClock;
    FakeDialogs fakeDialogs;
    FakePrinter fakePrinter;
    FakeSerialBus bus;
    Version programVersion{3, 1, 12};
    bool ended = false;

    std::shared_ptr<PortasalDevice> portasal;
    std::shared_ptr<ThermometerDevice> thermometer;
    int portasalPort = 1;
    int thermometerPort = 3;
    void movePortasal(int port);
    void moveThermometer(int port);
};

}  // namespace vesk
