#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/qt/handler_gate.h"
#include "platform/serial_port.h"

namespace vesk {

// A serial port whose events wait at the gate while the program sleeps. A receive event held
// through a read of the port finds what it announced taken already, and is dropped: what
// arrives later raises an event of its own.
class GatedSerialPort : public SerialPort {
public:
    GatedSerialPort(std::unique_ptr<SerialPort> port, HandlerGate& gate);

    bool setPortNumber(int n) override { return port_->setPortNumber(n); }
    int portNumber() const override { return port_->portNumber(); }
    bool open(const SerialSettings& settings, std::string& unapplied) override;
    void close() override;
    bool isOpen() const override { return port_->isOpen(); }
    bool write(const std::string& bytes) override { return port_->write(bytes); }
    std::string readAll() override;
    void discardInput() override;
    void setEventHandler(std::function<void(CommEvent)> handler) override;

private:
    std::unique_ptr<SerialPort> port_;
    HandlerGate& gate_;
    std::shared_ptr<std::function<void(CommEvent)>> handler_;
    uint64_t reads_ = 0;  // reads, opens and closes, each one
};

}  // namespace vesk
