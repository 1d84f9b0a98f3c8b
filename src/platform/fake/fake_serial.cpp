/*
 * Simulates serial lines on the virtual clock. A write goes to the device on that port number at
 * once, but its replies are stored with arrival times, and clock events announce them to the
 * port's handler. Reading collects whatever has arrived by the current time, so data can be read
 * without waiting for its event.
 */
#include "platform/fake/fake_serial.h"

#include <algorithm>

#include "platform/fake/fake_dialogs.h"

namespace vesk {

// Even parity, 9600 baud, 7 data bits, 1 stop bit and DTR give "9600,E,7,1 dtr".
std::string SettingsText(const SerialSettings& s) {
    const char parity = s.parity == Parity::Even ? 'E' : s.parity == Parity::Odd ? 'O' : 'N';
    std::string text = std::to_string(s.baud) + "," + parity + "," + std::to_string(s.dataBits) +
                       "," + std::to_string(s.stopBits);
    if (s.xonXoff) text += " xon/xoff";
    if (s.dtr) text += " dtr";
    if (s.rts) text += " rts";
    return text;
}

void FakeSerialBus::unplug(int n) {
    auto it = devices.find(n);
    if (it != devices.end()) it->second->plugged = false;
    for (FakeSerialPort* port : ports) {
        if (port->portNumber() != n || !port->isOpen()) continue;
        // Posted rather than called, so the handler runs from the event loop and not inside
        // unplug. The port may be destroyed before then, hence the search in the list of live
        // ports.
        clock.post(clock.nowMs(), [this, port] {
            if (std::find(ports.begin(), ports.end(), port) != ports.end()) port->lost();
        });
    }
}

void FakeSerialBus::plug(int n) {
    auto it = devices.find(n);
    if (it != devices.end()) it->second->plugged = true;
}

FakeSerialPort::FakeSerialPort(FakeSerialBus& bus) : bus_(bus) {
    bus_.ports.push_back(this);
}

FakeSerialPort::~FakeSerialPort() {
    *alive_ = false;
    bus_.ports.erase(std::find(bus_.ports.begin(), bus_.ports.end(), this));
}

bool FakeSerialPort::setPortNumber(int n) {
    if (n <= 0) return false;
    if (open_) return false;  // as the old serial control, a port is renumbered closed
    port_ = n;
    return true;
}

bool FakeSerialPort::open(const SerialSettings& settings, std::string& unapplied) {
    unapplied.clear();
    if (open_) return false;
    auto it = bus_.devices.find(port_);
    if (it == bus_.devices.end() || !it->second->plugged) return false;
    settings_ = settings;
    open_ = true;
    // A fresh opening starts with no input left from an earlier one.
    input_.clear();
    arriving_.clear();
    return true;
}

void FakeSerialPort::close() {
    open_ = false;
    input_.clear();
    arriving_.clear();
}

bool FakeSerialPort::write(const std::string& bytes) {
    if (!open_) return false;
    // Logged before the device is looked up, so bytes sent to an unplugged port show on the wire
    // although the write fails.
    bus_.wire.push_back("COM" + std::to_string(port_) + " " + Escaped(bytes));
    auto it = bus_.devices.find(port_);
    if (it == bus_.devices.end() || !it->second->plugged) return false;
    SerialDevice& device = *it->second;
    // 9600 baud with a start, a stop and a parity bit: about a millisecond a character.
    int64_t at = bus_.clock.nowMs() + static_cast<int64_t>(bytes.size()) + device.answerDelayMs;
    // A 5-byte query at 1000 ms with a 60 ms delay is answered from 1065. A 20-byte reply in
    // pieces of 8 then arrives at 1065, 1073 and 1081. Further replies follow on from there.
    for (const std::string& reply : device.feed(bytes, bus_.clock.nowMs())) {
        const size_t piece = device.pieceBytes > 0 ? static_cast<size_t>(device.pieceBytes)
                                                   : std::max<size_t>(reply.size(), 1);
        for (size_t from = 0; from < reply.size(); from += piece) {
            const std::string part = reply.substr(from, piece);
            arriving_.push_back({at, part});
            std::weak_ptr<bool> alive = alive_;
            bus_.clock.post(at, [this, alive] {
                // The port may have been destroyed or closed since the write. The event carries no
                // data, and an earlier read may already have taken this piece.
                if (alive.expired() || !open_) return;
                if (handler_) handler_(CommEvent::Receive);
            });
            at += static_cast<int64_t>(part.size());
        }
    }
    return true;
}

void FakeSerialPort::takeArrived() {
    const int64_t now = bus_.clock.nowMs();
    // Stable, so the pieces that are due keep the order they were queued in.
    auto due = std::stable_partition(arriving_.begin(), arriving_.end(),
                                     [now](const Arrival& a) { return a.at <= now; });
    for (auto it = arriving_.begin(); it != due; ++it) input_ += it->bytes;
    arriving_.erase(arriving_.begin(), due);
}

std::string FakeSerialPort::readAll() {
    if (!open_) return {};
    takeArrived();
    std::string all;
    all.swap(input_);
    return all;
}

void FakeSerialPort::discardInput() {
    // Moves in what is already due so that it is dropped too; pieces still on their way arrive
    // later as usual.
    takeArrived();
    input_.clear();
}

void FakeSerialPort::setEventHandler(std::function<void(CommEvent)> handler) {
    handler_ = std::move(handler);
}

void FakeSerialPort::lost() {
    if (!open_) return;
    // Closed before the report, so the handler finds the port closed and may open it again. A port
    // already closed reports nothing.
    close();
    if (handler_) handler_(CommEvent::Other);
}

}  // namespace vesk
