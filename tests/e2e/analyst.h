#pragma once

// The analyst at the real program: presses, keys and typing go to the program's widgets,
// message boxes and file dialogs are answered as they open, and the simulator's knob and
// cell are worked through its control interface.

#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class QAbstractButton;
class QWidget;

namespace vesk {

struct Vesk;
class ViewHub;
class Window;

namespace e2e {

// portasal-sim's control interface, one command and one answer line at a time, over the two
// pipes the test gave this process.
class SimulatorHands {
public:
    SimulatorHands(int toSim, int fromSim) : to_(toSim), from_(fromSim) {}
    // Fails the day unless the simulator answers "ok".
    void operator()(const std::string& command);

private:
    int to_, from_;
    std::string pending_;
};

// A window the program opens on its own and waits on: what it must show and the answer.
struct ExpectedBox {
    std::string title;
    std::string prompt;
    QMessageBox::StandardButton button = QMessageBox::NoButton;
    // A file dialog instead: the folder it must open in and the file chosen (host paths).
    bool fileDialog = false;
    std::string folder;
    std::string file;
};

class Analyst {
public:
    Analyst(Vesk& v, ViewHub& hub, SimulatorHands& sim);

    // --- what the analyst sees ---
    // The START command's caption as shown on the button.
    std::string start() const;
    std::string shownText(const Window& w, const std::string& control) const;
    bool shown(const Window& w) const;
    // The run's state in a line, for a failure's message.
    std::string snapshot() const;

    // --- waiting, with the event loop running as it does under exec() ---
    void waitFor(const std::function<bool()>& done, int ms, const std::string& what);
    void waitForStart(const std::string& caption, int ms = 30000);
    void waitShown(const Window& w, bool shown = true);
    // Lets the program run for a while, as an analyst watching the readings.
    void idle(int ms);

    // --- hands ---
    void click(const Window& w, const std::string& control);
    void pressStart();
    // A key on the acquisition window (the function keys reach it wherever the focus is).
    void key(int qtKey);
    // Clicks into a box and types over what it holds.
    void type(const Window& w, const std::string& control, const std::string& text);
    // Clicks a cell of a grid (row as the program counts, header row 0) and types into it:
    // Backspaces first, to clear what it held.
    void clickCell(const Window& w, const std::string& grid, int row, int col);
    void typeIntoCell(const Window& w, const std::string& grid, int row, int col,
                      const std::string& text, int backspaces);

    // --- the program's questions: each must show, in this order, and gets this answer ---
    void expectBox(const std::string& title, const std::string& prompt,
                   QMessageBox::StandardButton button);
    void expectFileDialog(const std::string& folder, const std::string& file);
    // Every expected window has shown and been answered.
    void waitAnswered(int ms = 20000);

    // --- what the analyst checks; a failed check is noted and the day goes on ---
    void check(bool ok, const std::string& what);
    int failures() const { return failures_; }

    SimulatorHands& sim;
    Vesk& v;

private:
    QWidget* widget(const Window& w, const std::string& control) const;
    void answerModal();

    ViewHub& hub_;
    QTimer poll_;
    QPointer<QWidget> answered_;
    std::deque<ExpectedBox> expected_;
    int failures_ = 0;
};

// Ends the analyst's process at once with what went wrong; the test reads it.
[[noreturn]] void Stop(const std::string& what);
// One line for the test that runs this process.
void Say(const std::string& line);

}  // namespace e2e
}  // namespace vesk
