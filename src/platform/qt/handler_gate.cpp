#include "platform/qt/handler_gate.h"

#include <QMetaObject>
#include <utility>

namespace vesk {

void HandlerGate::run(std::function<void()> handler) {
    if (waiting() || !held_.empty()) {
        // Behind what is held already, so that events keep their order.
        held_.push_back(std::move(handler));
        return;
    }
    handler();
}

void HandlerGate::leave() {
    if (--depth_ == 0 && !held_.empty()) release();
}

// Queued: the handler that waited finishes first, as it would have with nothing happening
// meanwhile.
void HandlerGate::release() {
    QMetaObject::invokeMethod(
        &context_,
        [this] {
            while (!waiting() && !held_.empty()) {
                std::function<void()> next = std::move(held_.front());
                held_.pop_front();
                next();
            }
        },
        Qt::QueuedConnection);
}

}  // namespace vesk
