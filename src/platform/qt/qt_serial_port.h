#pragma once

#include <QSerialPort>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/platform_map.h"
#include "platform/serial_port.h"

namespace vesk {

class QtSerialPort : public SerialPort {
public:
    // The map names the device of each COM number; it must outlive the port.
    explicit QtSerialPort(const PlatformMap& map);
    ~QtSerialPort() override;
    QtSerialPort(const QtSerialPort&) = delete;
    QtSerialPort& operator=(const QtSerialPort&) = delete;

    bool setPortNumber(int n) override;
    int portNumber() const override { return number_; }
    // A device that opens counts as connected even when it refuses some settings, as a
    // pseudo-terminal refuses parity, data bits and the modem lines.
    bool open(const SerialSettings& settings, std::string& unapplied) override;
    void close() override;
    bool isOpen() const override { return port_.isOpen(); }
    bool write(const std::string& bytes) override;
    std::string readAll() override;
    void discardInput() override;
    void setEventHandler(std::function<void(CommEvent)> handler) override;

private:
    void applySettings(const SerialSettings& settings, std::string& unapplied);
    void onError(QSerialPort::SerialPortError error);
    void queueEvent(CommEvent event);
    void closeLost();
    // Leaves a call that reached Qt; a loss seen meanwhile is handled now.
    void leaveCall();

    const PlatformMap& map_;
    QSerialPort port_;
    int number_ = 1;
    std::function<void(CommEvent)> handler_;
    // Counts the opens and closes, so an event queued for an earlier opening never lands.
    uint64_t generation_ = 0;
    bool receiveQueued_ = false;
    bool otherQueued_ = false;
    bool opening_ = false;
    int inCall_ = 0;
    bool lost_ = false;
};

}  // namespace vesk
