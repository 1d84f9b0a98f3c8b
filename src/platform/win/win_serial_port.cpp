#include "platform/win/win_serial_port.h"

#include <utility>

#include "platform/win/wide_path.h"

namespace vesk {

namespace {

std::string ErrorText(DWORD error) {
    char* text = nullptr;
    const DWORD size = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = size > 0 ? std::string(text, size) : "error " + std::to_string(error);
    LocalFree(text);
    while (!message.empty() && (message.back() == '\r' || message.back() == '\n' ||
                                message.back() == ' ' || message.back() == '.')) {
        message.pop_back();
    }
    return message;
}

const char* ParityName(Parity p) {
    switch (p) {
        case Parity::None: return "none";
        case Parity::Even: return "even";
        case Parity::Odd: return "odd";
    }
    return "?";
}

BYTE WinParity(Parity p) {
    switch (p) {
        case Parity::None: return NOPARITY;
        case Parity::Even: return EVENPARITY;
        case Parity::Odd: return ODDPARITY;
    }
    return NOPARITY;
}

// Errors that mean the device is no longer there (a USB adapter pulled out; under Wine, the
// other end of a pseudo-terminal closed).
bool IsLoss(DWORD error) {
    switch (error) {
        case ERROR_NOT_READY:
        case ERROR_ACCESS_DENIED:
        case ERROR_BAD_COMMAND:
        case ERROR_DEVICE_NOT_CONNECTED:
        case ERROR_GEN_FAILURE:
        case ERROR_INVALID_HANDLE:
        case ERROR_OPERATION_ABORTED:
        case ERROR_FILE_NOT_FOUND: return true;
        default: return false;
    }
}

}  // namespace

WinSerialPort::WinSerialPort(const PlatformMap& map) : map_(map) {}

WinSerialPort::~WinSerialPort() {
    close();
}

bool WinSerialPort::setPortNumber(int n) {
    if (n <= 0 || isOpen()) return false;
    number_ = n;
    return true;
}

bool WinSerialPort::open(const SerialSettings& settings, std::string& unapplied) {
    unapplied.clear();
    if (isOpen()) return false;
    const std::string device = map_.deviceForPort(number_);
    if (device.empty()) return false;
    handle_ = CreateFileW(Widen(device).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                          OPEN_EXISTING, 0, nullptr);
    if (!isOpen()) return false;
    // Reads take what is waiting and return at once; a write held up by the other side's
    // XOFF gives up after two seconds instead of stopping the program.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.WriteTotalTimeoutConstant = 2000;
    if (!SetCommTimeouts(handle_, &timeouts)) {
        close();
        return false;
    }
    announced_ = 0;
    lost_ = false;
    applySettings(settings, unapplied);
    PurgeComm(handle_, PURGE_RXCLEAR | PURGE_TXCLEAR);
    return true;
}

// One setting at a time, so that the one the device refuses is named and the others apply.
void WinSerialPort::applySettings(const SerialSettings& s, std::string& unapplied) {
    auto apply = [&](const std::string& what, auto&& change) {
        DCB dcb{};
        dcb.DCBlength = sizeof dcb;
        bool applied = GetCommState(handle_, &dcb) != 0;
        if (applied) {
            change(dcb);
            applied = SetCommState(handle_, &dcb) != 0;
        }
        if (applied) return;
        if (!unapplied.empty()) unapplied += "; ";
        unapplied += what + ": " + ErrorText(GetLastError());
    };
    auto line = [&](const std::string& what, bool on, DWORD set, DWORD clear) {
        if (EscapeCommFunction(handle_, on ? set : clear)) return;
        if (!unapplied.empty()) unapplied += "; ";
        unapplied += what + ": " + ErrorText(GetLastError());
    };

    // Nothing the system does not ask for: binary, no CTS/DSR handshake, no stop on errors.
    apply("line", [](DCB& dcb) {
        dcb.fBinary = TRUE;
        dcb.fOutxCtsFlow = FALSE;
        dcb.fOutxDsrFlow = FALSE;
        dcb.fDsrSensitivity = FALSE;
        dcb.fNull = FALSE;
        dcb.fAbortOnError = FALSE;
    });
    apply("baud " + std::to_string(s.baud), [&](DCB& dcb) { dcb.BaudRate = s.baud; });
    apply("data bits " + std::to_string(s.dataBits),
          [&](DCB& dcb) { dcb.ByteSize = static_cast<BYTE>(s.dataBits); });
    apply(std::string("parity ") + ParityName(s.parity), [&](DCB& dcb) {
        dcb.Parity = WinParity(s.parity);
        dcb.fParity = s.parity != Parity::None;
    });
    apply("stop bits " + std::to_string(s.stopBits),
          [&](DCB& dcb) { dcb.StopBits = s.stopBits == 2 ? TWOSTOPBITS : ONESTOPBIT; });
    apply(s.xonXoff ? "flow control xon/xoff" : "flow control none", [&](DCB& dcb) {
        dcb.fOutX = s.xonXoff;
        dcb.fInX = s.xonXoff;
        dcb.XonChar = 0x11;
        dcb.XoffChar = 0x13;
        dcb.fRtsControl = s.rts ? RTS_CONTROL_ENABLE : RTS_CONTROL_DISABLE;
        dcb.fDtrControl = s.dtr ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
    });
    line(s.dtr ? "dtr on" : "dtr off", s.dtr, SETDTR, CLRDTR);
    line(s.rts ? "rts on" : "rts off", s.rts, SETRTS, CLRRTS);
}

void WinSerialPort::close() {
    if (isOpen()) CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE));
    announced_ = 0;
    lost_ = false;
}

// Called inside a call of the port: the event waits for the next poll.
void WinSerialPort::noteFailure() {
    if (IsLoss(GetLastError())) lost_ = true;
}

bool WinSerialPort::write(const std::string& bytes) {
    if (!isOpen()) return false;
    DWORD written = 0;
    if (!WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
        noteFailure();
        return false;
    }
    return written == bytes.size();
}

std::string WinSerialPort::readAll() {
    if (!isOpen()) return {};
    std::string data;
    char buffer[1024];
    DWORD count = 0;
    do {
        if (!ReadFile(handle_, buffer, sizeof buffer, &count, nullptr)) {
            noteFailure();
            break;
        }
        data.append(buffer, count);
    } while (count == sizeof buffer);
    announced_ = 0;
    return data;
}

void WinSerialPort::discardInput() {
    if (!isOpen()) return;
    if (!PurgeComm(handle_, PURGE_RXCLEAR)) noteFailure();
    announced_ = 0;
}

void WinSerialPort::setEventHandler(std::function<void(CommEvent)> handler) {
    handler_ = std::move(handler);
}

void WinSerialPort::poll() {
    if (!isOpen()) return;
    DWORD errors = 0;
    COMSTAT status{};
    if (!lost_ && !ClearCommError(handle_, &errors, &status)) noteFailure();
    // Left open, a vanished device would fail every call from now on.
    if (lost_) {
        close();
        // A copy: the handler may replace itself or end this port.
        if (auto handler = handler_) handler(CommEvent::Other);
        return;
    }
    if (status.cbInQue <= announced_) {
        // Read meanwhile, or nothing new.
        if (status.cbInQue < announced_) announced_ = status.cbInQue;
        return;
    }
    announced_ = status.cbInQue;
    if (auto handler = handler_) handler(CommEvent::Receive);
}

}  // namespace vesk
