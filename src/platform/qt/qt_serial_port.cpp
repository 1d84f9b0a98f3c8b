/*
 * Drives one serial device through QSerialPort and turns Qt's signals into CommEvents for a single
 * handler. No signal calls the handler directly: queueEvent() posts to the event loop, with one
 * event pending per kind, stamped with generation_ so that a close or reopening voids it. Calls
 * that read, write or flush raise inCall_ while they are inside Qt. A device loss reported
 * meanwhile only sets lost_, and leaveCall() closes the port once the outermost call has finished.
 * Errors during open() go into its result and its list of refused settings instead of becoming
 * events.
 */
#include "platform/qt/qt_serial_port.h"

#include <QByteArray>
#include <QFile>
#include <QMetaObject>
#include <utility>

namespace vesk {

namespace {

std::string ToSystemText(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

const char* ParityName(Parity p) {
    switch (p) {
        case Parity::None: return "none";
        case Parity::Even: return "even";
        case Parity::Odd: return "odd";
    }
    return "?";
}

QSerialPort::Parity QtParity(Parity p) {
    switch (p) {
        case Parity::None: return QSerialPort::NoParity;
        case Parity::Even: return QSerialPort::EvenParity;
        case Parity::Odd: return QSerialPort::OddParity;
    }
    return QSerialPort::NoParity;
}

}  // namespace

QtSerialPort::QtSerialPort(const PlatformMap& map) : map_(map) {
    QObject::connect(&port_, &QSerialPort::readyRead, &port_,
                     [this] { queueEvent(CommEvent::Receive); });
    QObject::connect(&port_, &QSerialPort::errorOccurred, &port_,
                     [this](QSerialPort::SerialPortError error) { onError(error); });
}

QtSerialPort::~QtSerialPort() {
    // Closing may still signal, and the handlers would reach members already gone.
    QObject::disconnect(&port_, nullptr, nullptr, nullptr);
    if (port_.isOpen()) port_.close();
}

// Refused while the port is open, so number_ keeps naming the device in use.
bool QtSerialPort::setPortNumber(int n) {
    if (n <= 0 || port_.isOpen()) return false;
    number_ = n;
    return true;
}

// On false, unapplied is empty: the port was open already, the number has no device, or the device
// would not open. On true it lists the refused settings, joined by "; ".
bool QtSerialPort::open(const SerialSettings& settings, std::string& unapplied) {
    unapplied.clear();
    if (port_.isOpen()) return false;
    const std::string device = map_.deviceForPort(number_);
    if (device.empty()) return false;

    // Errors while opening are the answer of open() itself, not events of the port.
    opening_ = true;
    port_.clearError();
    port_.setPortName(QFile::decodeName(QByteArray::fromStdString(device)));
    // Open on the defaults and apply the settings one by one afterwards: inside open() a
    // setting the device refuses goes unreported.
    port_.setBaudRate(QSerialPort::Baud9600);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!port_.open(QIODevice::ReadWrite)) {
        port_.clearError();
        opening_ = false;
        return false;
    }
    // The new generation voids events posted before this opening. The queued flags must be reset
    // with it: a voided event returns without clearing its flag, and a flag left set would block
    // that kind of event for good.
    ++generation_;
    receiveQueued_ = false;
    otherQueued_ = false;
    lost_ = false;
    applySettings(settings, unapplied);
    opening_ = false;
    return true;
}

void QtSerialPort::applySettings(const SerialSettings& s, std::string& unapplied) {
    // The error text is read before clearError() wipes it, and the wipe keeps one refusal from
    // being reported under the next setting. A baud of 0 gives "baud 0: not a rate".
    auto check = [&](const std::string& what, bool applied, const char* reason = nullptr) {
        if (applied) return;
        if (!unapplied.empty()) unapplied += "; ";
        unapplied += what + ": " + (reason != nullptr ? reason : ToSystemText(port_.errorString()));
        port_.clearError();
    };

    // The && keeps a value that is out of range from reaching the port, so the fixed reason is
    // used there and Qt's own text otherwise.
    check("baud " + std::to_string(s.baud), s.baud > 0 && port_.setBaudRate(s.baud),
          s.baud > 0 ? nullptr : "not a rate");

    const bool bitsKnown = s.dataBits >= 5 && s.dataBits <= 8;
    check("data bits " + std::to_string(s.dataBits),
          bitsKnown && port_.setDataBits(static_cast<QSerialPort::DataBits>(s.dataBits)),
          bitsKnown ? nullptr : "not a size this port knows");

    check(std::string("parity ") + ParityName(s.parity), port_.setParity(QtParity(s.parity)));

    const bool stopKnown = s.stopBits == 1 || s.stopBits == 2;
    const auto stop = s.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop;
    check("stop bits " + std::to_string(s.stopBits), stopKnown && port_.setStopBits(stop),
          stopKnown ? nullptr : "not a count this port knows");

    check(s.xonXoff ? "flow control xon/xoff" : "flow control none",
          port_.setFlowControl(s.xonXoff ? QSerialPort::SoftwareControl
                                         : QSerialPort::NoFlowControl));
    check(s.dtr ? "dtr on" : "dtr off", port_.setDataTerminalReady(s.dtr));
    // Qt refuses to set RTS by hand under hardware flow control; neither choice above is that one.
    check(s.rts ? "rts on" : "rts off", port_.setRequestToSend(s.rts));
}

// Also works on a port already closed, where it still voids the events waiting in the loop.
void QtSerialPort::close() {
    if (port_.isOpen()) port_.close();
    port_.clearError();
    ++generation_;
    receiveQueued_ = false;
    otherQueued_ = false;
    lost_ = false;
}

bool QtSerialPort::write(const std::string& bytes) {
    if (!port_.isOpen()) return false;
    ++inCall_;
    const auto size = static_cast<qint64>(bytes.size());
    bool ok = port_.write(bytes.data(), size) == size;
    // Starts sending without waiting, so true means that Qt took all the bytes, not that they have
    // left the device.
    if (ok) port_.flush();
    // Must be read before leaveCall(), which resets lost_.
    ok = ok && !lost_;
    leaveCall();
    return ok;
}

std::string QtSerialPort::readAll() {
    if (!port_.isOpen()) return {};
    ++inCall_;
    // What Qt holds already, then whatever the system has taken in since.
    QByteArray data = port_.readAll();
    // The wait of zero takes in what has arrived without blocking. It may raise readyRead itself;
    // the event posted for that is dropped if no bytes are left when it lands.
    if (port_.waitForReadyRead(0)) data += port_.readAll();
    leaveCall();
    return std::string(data.constData(), static_cast<size_t>(data.size()));
}

void QtSerialPort::discardInput() {
    if (!port_.isOpen()) return;
    ++inCall_;
    port_.clear(QSerialPort::Input);
    port_.readAll();  // Qt's own buffer too, should the device refuse the flush
    leaveCall();
}

void QtSerialPort::setEventHandler(std::function<void(CommEvent)> handler) {
    handler_ = std::move(handler);
}

void QtSerialPort::onError(QSerialPort::SerialPortError error) {
    switch (error) {
        case QSerialPort::NoError:
        case QSerialPort::TimeoutError:  // readAll() asks without waiting
        case QSerialPort::NotOpenError: return;
        default: break;
    }
    if (opening_) return;
    if (error == QSerialPort::ReadError || error == QSerialPort::ResourceError) {
        // The other side went away. Left open, the port would report it again at once, for
        // ever, at full speed.
        if (inCall_ > 0) {
            // Closing now would take the port from under the Qt call still running, so leaveCall()
            // does it.
            lost_ = true;
        } else {
            closeLost();
        }
        return;
    }
    queueEvent(CommEvent::Other);
}

void QtSerialPort::closeLost() {
    if (!port_.isOpen()) return;
    // Close first, then queue: close() raises generation_, which would void an event queued before
    // it.
    close();
    queueEvent(CommEvent::Other);
}

void QtSerialPort::leaveCall() {
    if (--inCall_ > 0 || !lost_) return;
    lost_ = false;
    closeLost();
}

void QtSerialPort::queueEvent(CommEvent event) {
    bool& queued = event == CommEvent::Receive ? receiveQueued_ : otherQueued_;
    // One pending event stands for any number of signals, so a single Receive may cover many
    // arrivals.
    if (queued) return;
    queued = true;
    const uint64_t generation = generation_;
    // With port_ as the context object, Qt drops the posted call when port_ is destroyed, so the
    // captured this is not used afterwards.
    QMetaObject::invokeMethod(
        &port_,
        [this, event, generation] {
            // The flag is left alone here, as it now belongs to the newer opening. Otherwise it is
            // cleared before the handler runs, so that data arriving during the handler can post
            // again.
            if (generation != generation_) return;
            (event == CommEvent::Receive ? receiveQueued_ : otherQueued_) = false;
            // What arrived may have been read already by a call made meanwhile.
            if (event == CommEvent::Receive && port_.bytesAvailable() == 0) return;
            // A copy: the handler may replace itself or end this port.
            auto handler = handler_;
            if (handler) handler(event);
        },
        Qt::QueuedConnection);
}

}  // namespace vesk
