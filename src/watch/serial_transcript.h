#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace vesk {

// Every byte sent to and received from the instruments, with the time to the millisecond
// and the direction, appended to one file a day. Lines are kept in memory and reach the disk
// at most a second later, so the link never waits on the disk; a failure to write never
// stops anything.
class SerialTranscript {
public:
    SerialTranscript(FileSystem& fs, Clock& clock) : fs_(fs), clock_(clock) {}
    ~SerialTranscript() { flush(); }

    // The folder of the day's file, asked at every write (it follows the configuration).
    std::function<std::string()> folder;
    // What is on a COM port ("Portasal", "thermometer"), for the reader.
    std::function<std::string(int port)> deviceOn;
    // Told once when the file cannot be written.
    std::function<void(const std::string&)> onFailure;

    void record(int port, bool sent, const std::string& bytes);
    void flush();
    const std::string& lastFile() const { return lastFile_; }

private:
    FileSystem& fs_;
    Clock& clock_;
    std::vector<std::string> pending_;
    std::string pendingDay_;
    int64_t firstPendingMs_ = 0;
    std::string lastFile_;
    bool failed_ = false;
};

// The bytes as readable text: printable characters as they are, others as <CR>, <LF>, <xx>.
std::string TranscriptText(const std::string& bytes);

// The platform with every serial port it makes written down in a transcript.
class TranscribingPlatform : public Platform {
public:
    TranscribingPlatform(Platform& inner, SerialTranscript& transcript)
        : inner_(inner), transcript_(transcript) {}

    FileSystem& fileSystem() override { return inner_.fileSystem(); }
    Clock& clock() override { return inner_.clock(); }
    Dialogs& dialogs() override { return inner_.dialogs(); }
    Printer& printer() override { return inner_.printer(); }
    std::unique_ptr<SerialPort> createSerialPort() override;
    Version version() override { return inner_.version(); }
    // What the transcript still holds goes to the disk before the program ends.
    void endProgram() override {
        transcript_.flush();
        inner_.endProgram();
    }
    void warn(const std::string& text) override { inner_.warn(text); }

    Platform& inner() const { return inner_; }

private:
    Platform& inner_;
    SerialTranscript& transcript_;
};

}  // namespace vesk
