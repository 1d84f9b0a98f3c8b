/*
 * Wraps serial ports so that their traffic is written to a log without changing what callers
 * receive. TranscribingPlatform hands out wrapped ports, each port passes its bytes to the shared
 * SerialTranscript, and record() formats them into a batch that flush() appends to the day's file.
 * The ports hold the transcript by reference, so it must outlive them.
 */
#include "watch/serial_transcript.h"

#include <cstdio>

#include "watch/quality_limits.h"

namespace vesk {

namespace {

// Pads with zeros on the left: 7 at width 3 gives "007". A longer number is left whole, never cut.
std::string Pad(int n, int width) {
    std::string s = std::to_string(n);
    return std::string(s.size() < static_cast<size_t>(width) ? width - s.size() : 0, '0') + s;
}

// A port that tells the transcript what passes through it and otherwise does what the port
// under it does.
class TranscribedPort : public SerialPort {
public:
    TranscribedPort(std::unique_ptr<SerialPort> inner, SerialTranscript& transcript)
        : inner_(std::move(inner)), transcript_(transcript) {}

    bool setPortNumber(int n) override { return inner_->setPortNumber(n); }
    int portNumber() const override { return inner_->portNumber(); }
    bool open(const SerialSettings& settings, std::string& unapplied) override {
        return inner_->open(settings, unapplied);
    }
    void close() override { inner_->close(); }
    bool isOpen() const override { return inner_->isOpen(); }
    bool write(const std::string& bytes) override {
        const bool ok = inner_->write(bytes);
        // Recorded only after the write succeeds, so the file does not show bytes the port
        // refused.
        if (ok) transcript_.record(inner_->portNumber(), true, bytes);
        return ok;
    }
    std::string readAll() override {
        std::string bytes = inner_->readAll();
        if (!bytes.empty()) transcript_.record(inner_->portNumber(), false, bytes);
        return bytes;
    }
    // What is thrown away was received all the same, so it is read first to be written down.
    void discardInput() override {
        const std::string bytes = inner_->readAll();
        if (!bytes.empty()) transcript_.record(inner_->portNumber(), false, bytes);
        inner_->discardInput();
    }
    void setEventHandler(std::function<void(CommEvent)> handler) override {
        inner_->setEventHandler(std::move(handler));
    }

private:
    std::unique_ptr<SerialPort> inner_;
    SerialTranscript& transcript_;
};

}  // namespace

std::string TranscriptText(const std::string& bytes) {
    std::string out;
    // Reading the bytes as unsigned keeps values above 127 as two hex digits; a negative char
    // would be widened and print more.
    for (unsigned char c : bytes) {
        if (c == '\r') {
            out += "<CR>";
        } else if (c == '\n') {
            out += "<LF>";
        } else if (c >= 32 && c < 127 && c != '<') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02X>", c);
            out += hex;
        }
    }
    return out;
}

void SerialTranscript::record(int port, bool sent, const std::string& bytes) {
    const DateTime t = clock_.now();
    const int64_t ms = ToMilliseconds(t);
    const std::string day = Pad(t.year, 4) + Pad(t.month, 2) + Pad(t.day, 2);
    // The batch's age is tested as a new record arrives. With lines at 0 and 400 ms, one at 1000
    // ms first writes those two and then starts its own batch. A change of day also flushes,
    // because a batch goes to a single file named after its day.
    if (!pending_.empty() &&
        (day != pendingDay_ || ms - firstPendingMs_ >= limits::transcriptFlushMs))
        flush();
    if (pending_.empty()) {
        pendingDay_ = day;
        firstPendingMs_ = ms;
    }
    const std::string device = deviceOn ? deviceOn(port) : "";
    pending_.push_back(Pad(t.year, 4) + "-" + Pad(t.month, 2) + "-" + Pad(t.day, 2) + " " +
                       Pad(t.hour, 2) + ":" + Pad(t.minute, 2) + ":" + Pad(t.second, 2) + "." +
                       Pad(t.millisecond, 3) + "  COM" + std::to_string(port) +
                       (device.empty() ? "" : " " + device) + (sent ? "  > " : "  < ") +
                       TranscriptText(bytes));
}

void SerialTranscript::flush() {
    if (pending_.empty()) return;
    lastFile_ = (folder ? folder() : std::string()) + "Serial_" + pendingDay_ + ".txt";
    const bool ok = fs_.appendLines(lastFile_, pending_);
    // Cleared even when the write failed, so an unreachable disk cannot make the batch grow
    // without end; those lines are lost. failed_ is never reset, which limits the report to one
    // per transcript.
    pending_.clear();
    if (!ok && !failed_) {
        failed_ = true;
        if (onFailure) onFailure("Serial transcript not written: " + lastFile_);
    }
}

std::unique_ptr<SerialPort> TranscribingPlatform::createSerialPort() {
    return std::make_unique<TranscribedPort>(inner_.createSerialPort(), transcript_);
}

}  // namespace vesk
