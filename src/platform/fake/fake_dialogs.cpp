/*
 * Plays the analyst: each box or file dialog takes the next entry from its own queue and reports
 * one line with the question and the answer. A question with no entry left, or an answer the box
 * has no button for, ends the scenario with a ScenarioFailure that quotes the question.
 */
#include "platform/fake/fake_dialogs.h"

#include <cstdio>

namespace vesk {

std::string Escaped(const std::string& text) {
    std::string out;
    // Unsigned, so that bytes above 127 are not negative and taken for control characters; they
    // pass through unchanged. Byte 27 comes out as \x1B.
    for (unsigned char c : text) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '"')
            out += "\\\"";
        else if (c < 32 || c == 127) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else
            out += static_cast<char>(c);
    }
    return out;
}

namespace {

bool Offers(Buttons buttons, Answer a) {
    switch (buttons) {
        case Buttons::OK: return a == Answer::OK;
        case Buttons::OKCancel: return a == Answer::OK || a == Answer::Cancel;
        case Buttons::YesNo: return a == Answer::Yes || a == Answer::No;
        case Buttons::YesNoCancel:
            return a == Answer::Yes || a == Answer::No || a == Answer::Cancel;
        case Buttons::RetryCancel: return a == Answer::Retry || a == Answer::Cancel;
    }
    return false;
}

// Each name brings its own leading space, so a box without an icon shows just the buttons.
const char* IconName(Icon icon) {
    switch (icon) {
        case Icon::None: return "";
        case Icon::Critical: return " critical";
        case Icon::Question: return " question";
        case Icon::Exclamation: return " exclamation";
        case Icon::Information: return " information";
    }
    return "";
}

}  // namespace

Answer FakeDialogs::msgBox(const std::string& prompt, Buttons buttons, const std::string& title,
                           Icon icon) {
    // Built before the queue is looked at, because the failures quote it too.
    const std::string shown = "? \"" + Escaped(prompt) + "\" [" +
                              Escaped(title.empty() ? programTitle : title) + "] (" +
                              ButtonsName(buttons) + IconName(icon) + ")";
    if (answers_.empty()) throw ScenarioFailure("unanswered question " + shown);
    QueuedAnswer next = std::move(answers_.front());
    // Taken off before the callback runs, so the callback can queue answers or open another box
    // without meeting this one again.
    answers_.pop_front();
    if (!Offers(buttons, next.answer))
        throw ScenarioFailure(std::string("answer ") + AnswerName(next.answer) +
                              " is not a button of " + shown);
    if (report) report(shown + " -> " + AnswerName(next.answer));
    // Runs after the report but before the caller gets the answer, so its effects are in place
    // when the program goes on.
    if (next.then) next.then();
    return next.answer;
}

std::optional<std::string> FakeDialogs::openFile(const std::string& filter,
                                                 const std::string& initialFolder) {
    const std::string shown =
        "? open file \"" + Escaped(filter) + "\" in \"" + Escaped(initialFolder) + "\"";
    if (files_.empty()) throw ScenarioFailure("unanswered file dialog " + shown);
    QueuedFile next = std::move(files_.front());
    files_.pop_front();
    if (report)
        report(shown + " -> " + (next.path ? "\"" + Escaped(*next.path) + "\"" : "nothing"));
    // An entry without a path is a cancelled dialog; it is reported as "nothing" and uses up its
    // place in the queue like any other.
    return next.path;
}

}  // namespace vesk
