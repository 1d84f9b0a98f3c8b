#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/dialogs.h"

namespace vesk {

// A question the script did not expect, or any other way a scenario cannot go on.
class ScenarioFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Answers come from a queue the script fills; every question shown is reported.
class FakeDialogs : public Dialogs {
public:
    struct QueuedAnswer {
        Answer answer;
        std::function<void()> then;  // runs right after the box closes
    };
    struct QueuedFile {
        std::optional<std::string> path;
    };

    std::function<void(const std::string& line)> report;
    std::string programTitle = "Vesk";

    void queueAnswer(Answer a, std::function<void()> then = {}) {
        answers_.push_back({a, std::move(then)});
    }
    void queueFile(std::optional<std::string> path) { files_.push_back({std::move(path)}); }
    size_t pendingAnswers() const { return answers_.size(); }
    size_t pendingFiles() const { return files_.size(); }

    Answer msgBox(const std::string& prompt, Buttons buttons, const std::string& title,
                  Icon icon) override;
    std::optional<std::string> openFile(const std::string& filter,
                                        const std::string& initialFolder) override;

private:
    std::deque<QueuedAnswer> answers_;
    std::deque<QueuedFile> files_;
};

// Text with quotes, CR, LF, tabs and other control characters written as escapes;
// backslashes stay as they are, for the paths' sake.
std::string Escaped(const std::string& text);

}  // namespace vesk
