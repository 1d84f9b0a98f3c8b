#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/fake/fake_clock.h"
#include "platform/serial_port.h"
#include "portasal_model.h"

namespace vesk {

// What is plugged into a port: it hears what the system writes and answers later.
class SerialDevice {
public:
    virtual ~SerialDevice() = default;
    bool plugged = true;
    // Milliseconds between the end of a query and the first byte of the answer.
    int answerDelayMs = 60;
    // Above 0, each answer arrives in pieces of this many bytes, as a real line may deliver it.
    int pieceBytes = 0;
    virtual std::vector<std::string> feed(const std::string& bytes, int64_t nowMs) = 0;
};

class PortasalDevice : public SerialDevice {
public:
    sim::PortasalModel model;
    std::vector<std::string> feed(const std::string& bytes, int64_t nowMs) override {
        return model.feed(bytes, nowMs);
    }
};

class ThermometerDevice : public SerialDevice {
public:
    sim::ThermometerModel model;
    std::vector<std::string> feed(const std::string& bytes, int64_t) override {
        return model.feed(bytes);
    }
};

// The devices on the test platform's ports, by COM number.
class FakeSerialBus {
public:
    explicit FakeSerialBus(FakeClock& clock) : clock(clock) {}
    FakeClock& clock;
    std::map<int, std::shared_ptr<SerialDevice>> devices;
    // Everything written to any port, in order, as "COMn <bytes>".
    std::vector<std::string> wire;
    std::vector<class FakeSerialPort*> ports;

    // The device on port n goes away; ports open on it report the loss from the event loop.
    void unplug(int n);
    void plug(int n);
};

class FakeSerialPort : public SerialPort {
public:
    explicit FakeSerialPort(FakeSerialBus& bus);
    ~FakeSerialPort() override;

    bool setPortNumber(int n) override;
    int portNumber() const override { return port_; }
    bool open(const SerialSettings& settings, std::string& unapplied) override;
    void close() override;
    bool isOpen() const override { return open_; }
    bool write(const std::string& bytes) override;
    std::string readAll() override;
    void discardInput() override;
    void setEventHandler(std::function<void(CommEvent)> handler) override;

    const SerialSettings& settings() const { return settings_; }
    // The device went away: the port closes and reports it, as a vanished device does.
    void lost();

private:
    void takeArrived();

    FakeSerialBus& bus_;
    int port_ = 1;
    bool open_ = false;
    SerialSettings settings_;
    std::string input_;
    struct Arrival {
        int64_t at;
        std::string bytes;
    };
    std::vector<Arrival> arriving_;
    std::function<void(CommEvent)> handler_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

std::string SettingsText(const SerialSettings& s);

}  // namespace vesk
