#pragma once

// What the integration tests share: the application, an event loop that waits as exec()
// does, portasal-sim on its pipes with its byte log, and an answerer for the program's modal
// windows.

#include <QAbstractButton>
#include <QApplication>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QDialog>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt/program_style.h"
#include "test_application.h"

namespace vesk {

inline constexpr const char* kAcceptPrompt =
    "Do you want to accept these SUB readings? Y to accept, N to start over";
inline constexpr const char* kAcceptTitle = "Accept SUB Readings?";

// The program's own start-up, as far as it concerns the widgets.
inline void StartLikeTheProgram() {
    EnsureApplication();
    UseProgramStyle();
    QApplication::setQuitOnLastWindowClosed(false);
}

inline std::string Std(const QString& s) {
    return s.toStdString();
}

// What the analyst reads on a button: the mnemonic marks go, "&&" is a plain "&".
inline std::string Shown(const QAbstractButton* button) {
    const QString text = button->text();
    std::string out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        out += text[i].toLatin1();
    }
    return out;
}

// The byte log writes control characters escaped; this gives the bytes back.
inline std::string Unescaped(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        if (c == 'r') {
            out += '\r';
        } else if (c == 'n') {
            out += '\n';
        } else if (c == 't') {
            out += '\t';
        } else if (c == 'x' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Every byte the simulator logged in one direction on one port, in order.
inline std::string Wire(const QByteArray& log, const std::string& prefix) {
    std::string bytes;
    for (const QByteArray& line : log.split('\n')) {
        const std::string l = line.toStdString();
        if (l.rfind(prefix, 0) == 0) bytes += Unescaped(l.substr(prefix.size()));
    }
    return bytes;
}

inline std::vector<std::string> LoggedChunks(const QByteArray& log, const std::string& prefix) {
    std::vector<std::string> chunks;
    for (const QByteArray& line : log.split('\n')) {
        const std::string l = line.toStdString();
        if (l.rfind(prefix, 0) == 0) chunks.push_back(Unescaped(l.substr(prefix.size())));
    }
    return chunks;
}

// portasal-sim on its pipes: commands in, one answer line each, the byte log on stderr.
class Simulator {
public:
    Simulator() {
        QObject::connect(&process_, &QProcess::readyReadStandardError,
                         [this] { log_ += process_.readAllStandardError(); });
    }
    ~Simulator() { stop(); }
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    bool start(const QString& root, std::string& error) {
        process_.start(
            QStringLiteral(PORTASAL_SIM),
            {QStringLiteral("--root"), root, QStringLiteral("--noise"), QStringLiteral("0")});
        if (!process_.waitForStarted(5000)) {
            error = "portasal-sim did not start: " + Std(process_.errorString());
            return false;
        }
        std::string line;
        while (nextLine(line, 5000)) {
            if (line == "ready") return true;
        }
        error = "portasal-sim never said ready; stderr: " + log_.toStdString();
        return false;
    }

    // The answer line, or what went wrong.
    std::string command(const std::string& line) {
        process_.write(QByteArray::fromStdString(line + "\n"));
        std::string answer;
        if (!nextLine(answer, 5000)) return "(no answer to " + line + ")";
        return answer;
    }

    // Ends it and takes in the rest of its log.
    void stop() {
        if (process_.state() != QProcess::NotRunning) {
            process_.write("quit\n");
            process_.closeWriteChannel();
            if (!process_.waitForFinished(5000)) {
                process_.kill();
                process_.waitForFinished(2000);
            }
        }
        log_ += process_.readAllStandardError();
    }

    const QByteArray& log() const { return log_; }

private:
    bool nextLine(std::string& line, int ms) {
        if (!RunUntil([this] { return process_.canReadLine(); }, ms)) return false;
        line = process_.readLine().trimmed().toStdString();
        return true;
    }

    QProcess process_;
    QByteArray log_;
};

struct BoxSeen {
    std::string kind;  // the widget's class
    std::string title;
    std::string text;
};

// Answers the program's modal windows as they show: Yes to the acceptance question, the escape
// button of any other message box, Cancel to any other dialog (a file dialog among them), so
// that a window nobody expected fails the test instead of hanging it. `choose` may pick the
// button of a message box first.
class BoxAnswerer {
public:
    BoxAnswerer() {
        QObject::connect(&poll_, &QTimer::timeout, [this] { look(); });
        poll_.start(50);
    }

    std::vector<BoxSeen> seen;
    std::function<QAbstractButton*(QMessageBox& box, const BoxSeen& seen)> choose;

private:
    void look() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == answered_) return;
        answered_ = modal;
        auto* box = qobject_cast<QMessageBox*>(modal);
        seen.push_back({modal->metaObject()->className(), Std(modal->windowTitle()),
                        box != nullptr ? Std(box->text()) : std::string()});
        if (box == nullptr) {
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
            return;
        }
        // A copy: choosing may run the event loop, and another window may show meanwhile.
        const BoxSeen shown = seen.back();
        QAbstractButton* press = choose ? choose(*box, shown) : nullptr;
        if (press == nullptr && shown.text == kAcceptPrompt && shown.title == kAcceptTitle)
            press = box->button(QMessageBox::Yes);
        if (press == nullptr) press = box->escapeButton();
        if (press != nullptr)
            press->click();
        else
            box->reject();
    }

    QTimer poll_;
    QPointer<QWidget> answered_;
};

}  // namespace vesk
