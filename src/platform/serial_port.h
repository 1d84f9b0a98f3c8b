#pragma once

#include <functional>
#include <string>

namespace vesk {

enum class Parity { None, Even, Odd };

struct SerialSettings {
    int baud = 9600;
    Parity parity = Parity::None;
    int dataBits = 8;
    int stopBits = 1;
    bool xonXoff = false;
    bool dtr = false;
    bool rts = false;
};

enum class CommEvent { Receive, Other };

// One serial control. Port number n is a COM number; the platform maps it to a device.
class SerialPort {
public:
    virtual ~SerialPort() = default;

    // False when n names no port (0, negative).
    virtual bool setPortNumber(int n) = 0;
    virtual int portNumber() const = 0;
    // Applies the settings after opening; a setting the device refuses is reported
    // in `unapplied` without failing the open.
    virtual bool open(const SerialSettings& settings, std::string& unapplied) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual bool write(const std::string& bytes) = 0;
    // Every character waiting, without waiting for more.
    virtual std::string readAll() = 0;
    virtual void discardInput() = 0;
    // Raised from the event loop, never from inside another call of this port.
    virtual void setEventHandler(std::function<void(CommEvent)> handler) = 0;
};

}  // namespace vesk
