/*
 * Forwards calls to a wrapped port and routes its events to the current handler, directly or
 * through the gate during a wait. A shared read count lets a held event tell whether the input was
 * touched meanwhile.
 */
#include "platform/qt/gated_serial_port.h"

#include <utility>

namespace vesk {

GatedSerialPort::GatedSerialPort(std::unique_ptr<SerialPort> port, HandlerGate& gate)
    : port_(std::move(port)),
      gate_(gate),
      handler_(std::make_shared<std::function<void(CommEvent)>>()) {
    port_->setEventHandler([this](CommEvent event) {
        if (!gate_.waiting()) {
            // A copy: the handler may replace itself or end this port.
            auto handler = *handler_;
            if (handler) handler(event);
            return;
        }
        const uint64_t seen = reads_;
        // The gate may outlast this port, so the closure holds the handler weakly; the failed lock
        // must be tested before reads_, which belongs to the port.
        gate_.run([this, event, seen, handler = std::weak_ptr(handler_)] {
            const auto alive = handler.lock();
            if (!alive || (event == CommEvent::Receive && reads_ != seen)) return;
            auto copy = *alive;
            if (copy) copy(event);
        });
    });
}

bool GatedSerialPort::open(const SerialSettings& settings, std::string& unapplied) {
    ++reads_;
    return port_->open(settings, unapplied);
}

void GatedSerialPort::close() {
    ++reads_;
    port_->close();
}

std::string GatedSerialPort::readAll() {
    ++reads_;
    return port_->readAll();
}

void GatedSerialPort::discardInput() {
    ++reads_;
    port_->discardInput();
}

// Assigns into the shared function rather than replacing the pointer, so events already held reach
// the new handler.
void GatedSerialPort::setEventHandler(std::function<void(CommEvent)> handler) {
    *handler_ = std::move(handler);
}

}  // namespace vesk
