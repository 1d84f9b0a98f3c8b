#include "platform/qt/qt_platform.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "platform/qt/gated_serial_port.h"
#include "platform/qt/qt_serial_port.h"

namespace vesk {

QtPlatform::QtPlatform()
    : map_(PlatformMap::FromEnvironment()), fs_(map_), clock_(true), dialogs_(map_) {}

std::unique_ptr<SerialPort> QtPlatform::createSerialPort() {
    return std::make_unique<GatedSerialPort>(std::make_unique<QtSerialPort>(map_), clock_.gate());
}

Version QtPlatform::version() {
    return Version{VESK_VERSION_MAJOR, VESK_VERSION_MINOR, VESK_VERSION_PATCH};
}

void QtPlatform::endProgram() {
    if (ended_) return;
    ended_ = true;
    // Queued, so the handler that asked finishes first, as it did under the old runtime.
    // An exit, not a quit: a quit first asks every window to close, and the acquisition
    // window, which has no close box, refuses.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(
            app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    }
}

}  // namespace vesk
