#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "platform/platform_map.h"
#include "platform/serial_port.h"

namespace vesk {

// A serial port through the Win32 API: the device of COM n (\\.\COMn unless the map names
// another), its DCB and COMMTIMEOUTS. It has no thread of its own: the event loop calls
// poll(), which raises the events.
class WinSerialPort : public SerialPort {
public:
    explicit WinSerialPort(const PlatformMap& map);
    ~WinSerialPort() override;
    WinSerialPort(const WinSerialPort&) = delete;
    WinSerialPort& operator=(const WinSerialPort&) = delete;

    bool setPortNumber(int n) override;
    int portNumber() const override { return number_; }
    bool open(const SerialSettings& settings, std::string& unapplied) override;
    void close() override;
    bool isOpen() const override { return handle_ != INVALID_HANDLE_VALUE; }
    bool write(const std::string& bytes) override;
    std::string readAll() override;
    void discardInput() override;
    void setEventHandler(std::function<void(CommEvent)> handler) override;

    // The event loop's part; returns at once. Raises Receive when characters have arrived
    // since the last event or read; when the device has gone away, closes the port and
    // raises Other, once.
    void poll();

private:
    void applySettings(const SerialSettings& settings, std::string& unapplied);
    void noteFailure();

    const PlatformMap& map_;
    int number_ = 1;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    DWORD announced_ = 0;  // characters waiting when Receive was last raised
    bool lost_ = false;
    std::function<void(CommEvent)> handler_;
};

}  // namespace vesk
