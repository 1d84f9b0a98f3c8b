#pragma once

#include <memory>

#include "platform/host_file_system.h"
#include "platform/platform.h"
#include "platform/platform_map.h"
#include "platform/qt/qt_clock.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_printer.h"
#include "platform/qt/report_keeper.h"

namespace vesk {

// The host the program runs on, placed by the environment (VESK_ROOT, vesk-map.txt).
class QtPlatform : public Platform {
public:
    QtPlatform();
    QtPlatform(const QtPlatform&) = delete;
    QtPlatform& operator=(const QtPlatform&) = delete;

    FileSystem& fileSystem() override { return reports_; }
    Clock& clock() override { return clock_; }
    QtClock& qtClock() { return clock_; }
    Dialogs& dialogs() override { return dialogs_; }
    Printer& printer() override { return printer_; }
    std::unique_ptr<SerialPort> createSerialPort() override;
    Version version() override;
    // The application quits once the running handler returns.
    void endProgram() override;

    bool ended() const { return ended_; }
    const PlatformMap& map() const { return map_; }
    // Told where the files of each report just saved are.
    ReportKeeper& reports() { return reports_; }

private:
    PlatformMap map_;
    HostFileSystem fs_;
    QtClock clock_;
    QtDialogs dialogs_;
    QtPrinter printer_;
    ReportKeeper reports_{fs_, map_, printer_};
    bool ended_ = false;
};

}  // namespace vesk
