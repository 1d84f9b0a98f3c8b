/*
 * Plays a user at the program's real widgets, inside the program's own process and thread. Actions
 * look a widget up through the hub and send it Qt test events; waits run short nested event loops,
 * so the program keeps working until a condition holds. A 20 ms timer looks for modal windows and
 * answers them from a queue, so an expected window must be queued before the action that opens it.
 * A wrong window, a missing widget or a timeout ends the process through Stop, while a failed
 * check is only counted.
 */
#include "analyst.h"

#include <poll.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <cstdio>
#include <cstdlib>

#include "core/vesk.h"
#include "platform/qt/view_hub.h"
#include "platform/qt/window_view.h"

namespace vesk::e2e {

namespace {

std::string Std(const QString& s) {
    return s.toStdString();
}

// What the analyst reads on a button: the mnemonic marks go, "&&" is a plain "&".
std::string WithoutMnemonics(const QString& text) {
    std::string out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skips the mark and takes the character after it, so "&Open" gives "Open" and "&&" gives
        // one "&". An "&" at the very end has nothing to mark and stays.
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        out += text[i].toLatin1();
    }
    return out;
}

}  // namespace

// Flushed line by line because stdout into a pipe is buffered in blocks: the reader would get the
// line late, or not at all when Stop ends the process.
void Say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// _Exit runs no destructors or exit handlers, so this works from deep inside a nested event loop
// or a timer callback without unwinding the program.
void Stop(const std::string& what) {
    Say("STOP " + what);
    std::_Exit(1);
}

// Sends one command and blocks until its answer line is in; no Qt event is handled on this thread
// meanwhile.
void SimulatorHands::operator()(const std::string& command) {
    const std::string line = command + "\n";
    if (write(to_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        Stop("the simulator took no command: " + command);
    // The five seconds cover the whole answer, however many reads it takes.
    const QDeadlineTimer deadline(5000);
    for (;;) {
        // Looked for before polling, since an earlier read may already have brought the line.
        // Bytes after the newline stay in pending_ for the next call.
        const size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            const std::string answer = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            if (answer.rfind("ok", 0) != 0) Stop("simulator: " + command + " -> " + answer);
            return;
        }
        pollfd p{from_, POLLIN, 0};
        const int left = static_cast<int>(deadline.remainingTime());
        if (left <= 0 || poll(&p, 1, left) <= 0) Stop("the simulator did not answer " + command);
        char buffer[256];
        const ssize_t n = read(from_, buffer, sizeof buffer);
        // A read of 0 means the other end of the pipe is closed.
        if (n <= 0) Stop("the simulator went away at " + command);
        pending_.append(buffer, static_cast<size_t>(n));
    }
}

Analyst::Analyst(Vesk& program, ViewHub& hub, SimulatorHands& hands)
    : sim(hands), v(program), hub_(hub) {
    // The timer also fires in the loop that a modal window runs for itself. That matters when a
    // click opens a box with exec(): the click does not return until the box is answered.
    QObject::connect(&poll_, &QTimer::timeout, [this] { answerModal(); });
    poll_.start(20);
}

// Never returns null: a missing view or control ends the process, so callers use the result
// unchecked.
QWidget* Analyst::widget(const Window& w, const std::string& control) const {
    WindowView* view = hub_.view(w);
    QWidget* found = view != nullptr ? view->widget(control) : nullptr;
    if (found == nullptr) Stop("no widget " + control + " on " + w.name());
    return found;
}

std::string Analyst::start() const {
    return shownText(v.frmVeskAquire, "Command1");
}

std::string Analyst::shownText(const Window& w, const std::string& control) const {
    QWidget* found = widget(w, control);
    if (auto* button = qobject_cast<QAbstractButton*>(found))
        return WithoutMnemonics(button->text());
    if (auto* line = qobject_cast<QLineEdit*>(found)) return Std(line->text());
    if (auto* plain = qobject_cast<QPlainTextEdit*>(found)) return Std(plain->toPlainText());
    if (auto* rich = qobject_cast<QTextEdit*>(found)) return Std(rich->toPlainText());
    Stop(control + " shows no text");
}

// Apart from the START caption, this reads the program's own fields and not the widgets.
std::string Analyst::snapshot() const {
    const FrmVeskAquire& aq = v.frmVeskAquire;
    std::string grabs;
    for (int i = 1; i <= 4; ++i) grabs += " " + aq.txtMean[i].text;
    return "START shows \"" + start() + "\", the status box \"" + aq.Text4[1].text +
           "\"; whatsNext " + v.state.whatsNext + ", row " + std::to_string(v.state.dataRow) +
           ", " + std::to_string(v.state.grabCount) + " grabs:" + grabs + ", average " +
           aq.txtReading.text + ", criterion " + aq.txtBlank[10].text;
}

// A window without a view counts as not shown, where widget() would stop the process.
bool Analyst::shown(const Window& w) const {
    WindowView* view = hub_.view(w);
    return view != nullptr && view->topLevel()->isVisible();
}

void Analyst::waitFor(const std::function<bool()>& done, int ms, const std::string& what) {
    const QDeadlineTimer deadline(ms);
    // The condition is tested before the deadline, so one that already holds passes even with no
    // time left. Each turn then runs the event loop for about 10 ms, which also lets answerModal
    // work.
    while (!done()) {
        if (deadline.hasExpired())
            Stop("waited " + std::to_string(ms) + " ms for " + what + "; " + snapshot());
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void Analyst::waitForStart(const std::string& caption, int ms) {
    waitFor([&] { return start() == caption; }, ms, "START to show " + caption);
}

void Analyst::waitShown(const Window& w, bool visible) {
    waitFor([&] { return shown(w) == visible; }, 10000,
            w.name() + (visible ? " to show" : " to close"));
}

void Analyst::idle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void Analyst::click(const Window& w, const std::string& control) {
    QWidget* target = widget(w, control);
    // Checked first so that a hidden or disabled control fails here by name, and not later as a
    // wait that times out.
    if (!target->isVisible() || !target->isEnabled())
        Stop(control + " on " + w.name() + " cannot be clicked");
    QTest::mouseClick(target, Qt::LeftButton);
}

void Analyst::pressStart() {
    click(v.frmVeskAquire, "Command1");
}

void Analyst::key(int qtKey) {
    QTest::keyClick(widget(v.frmVeskAquire, "Command1"), static_cast<Qt::Key>(qtKey));
}

// Selects all and deletes before typing, so an empty text just clears the box.
void Analyst::type(const Window& w, const std::string& control, const std::string& text) {
    QWidget* target = widget(w, control);
    QTest::mouseClick(target, Qt::LeftButton);
    target->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_Delete);
    QTest::keyClicks(target, QString::fromLatin1(text.c_str()));
}

void Analyst::clickCell(const Window& w, const std::string& grid, int row, int col) {
    auto* table = qobject_cast<QTableView*>(widget(w, grid));
    if (table == nullptr) Stop(grid + " is no grid");
    // The grid's header row is the table's header: program row 1 is the table's row 0.
    const QModelIndex index = table->model()->index(row - 1, col);
    // visualRect gives viewport coordinates, so the row must be scrolled into view before its
    // centre can be clicked. Item views take their mouse events on the viewport, not on the table
    // itself.
    table->scrollTo(index);
    const QRect cell = table->visualRect(index);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

// The caller gives the number of Backspaces to match what the cell holds: four clear "0012" before
// "0013" is typed.
void Analyst::typeIntoCell(const Window& w, const std::string& grid, int row, int col,
                           const std::string& text, int backspaces) {
    clickCell(w, grid, row, col);
    QWidget* table = widget(w, grid);
    for (int i = 0; i < backspaces; ++i) QTest::keyClick(table, Qt::Key_Backspace);
    QTest::keyClicks(table, QString::fromLatin1(text.c_str()));
}

void Analyst::expectBox(const std::string& title, const std::string& prompt,
                        QMessageBox::StandardButton button) {
    ExpectedBox box;
    box.title = title;
    box.prompt = prompt;
    box.button = button;
    expected_.push_back(box);
}

// Title and prompt stay empty, as answerModal compares them only for message boxes.
void Analyst::expectFileDialog(const std::string& folder, const std::string& file) {
    ExpectedBox box;
    box.fileDialog = true;
    box.folder = folder;
    box.file = file;
    expected_.push_back(box);
}

// The failure text is built before the wait begins and names the window first in line at that
// moment. The empty case is kept apart because front() on an empty queue is undefined.
void Analyst::waitAnswered(int ms) {
    waitFor([&] { return expected_.empty(); }, ms,
            expected_.empty() ? std::string()
                              : "the window \"" + expected_.front().title + "\" " +
                                    expected_.front().prompt + expected_.front().file);
}

void Analyst::check(bool ok, const std::string& what) {
    if (ok) return;
    ++failures_;
    Say("CHECK FAILED " + what);
}

// A modal window has opened: it must be the next one expected.
void Analyst::answerModal() {
    QWidget* modal = QApplication::activeModalWidget();
    // An answered window can still be up at the next tick and must not use up the next
    // expectation. The QPointer turns null when that window is destroyed, so a new one at the same
    // address is not mistaken for it.
    if (modal == nullptr || modal == answered_ || !modal->isVisible()) return;
    answered_ = modal;
    auto* box = qobject_cast<QMessageBox*>(modal);
    auto* files = qobject_cast<QFileDialog*>(modal);
    const std::string title = Std(modal->windowTitle());
    const std::string prompt = box != nullptr ? Std(box->text()) : std::string();
    // The kind of window must match the front of the queue, and a message box must also match in
    // title and prompt, letter for letter.
    if (expected_.empty() || expected_.front().fileDialog != (files != nullptr) ||
        (box != nullptr &&
         (expected_.front().title != title || expected_.front().prompt != prompt)))
        Stop("an unexpected window \"" + title + "\": " + prompt +
             (expected_.empty() ? std::string(" (none expected)")
                                : " (expected \"" + expected_.front().title +
                                      "\": " + expected_.front().prompt + ")"));
    // Copied, since pop_front destroys the entry and the answer is still needed below and in the
    // delayed check.
    const ExpectedBox next = expected_.front();
    expected_.pop_front();
    Say("answered \"" + title + "\"" + (files != nullptr ? " with " + next.file : ""));
    if (files != nullptr) {
        // Canonical paths resolve links and "..", so two spellings of one folder agree. A wrong
        // folder is noted and the file is still chosen.
        check(QDir(files->directory()).canonicalPath() ==
                  QDir(QString::fromStdString(next.folder)).canonicalPath(),
              "the file dialog opens in " + next.folder + ", not in " +
                  Std(files->directory().absolutePath()));
        if (!QFileInfo::exists(QString::fromStdString(next.file)))
            Stop("there is no " + next.file + " to choose");
        // These object names belong to the child widgets of Qt's own file dialog.
        auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name == nullptr) Stop("the file dialog has no file name box");
        // Typed in whole (a completer would take keys typed one by one), then Open.
        name->setFocus();
        name->setText(QString::fromStdString(next.file));
        auto* buttons = files->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QPushButton* open = buttons != nullptr ? buttons->button(QDialogButtonBox::Open) : nullptr;
        if (open == nullptr) Stop("the file dialog has no Open button");
        QTest::mouseClick(open, Qt::LeftButton);
        // With the dialog as context, the check is dropped if the dialog is destroyed within the
        // three seconds. One still visible then has refused the file.
        QTimer::singleShot(3000, files, [files, next] {
            if (files->isVisible()) Stop("the file dialog did not take " + next.file);
        });
        return;
    }
    // A modal window of neither kind gets this far when a message box is due, because its title
    // was not compared above.
    if (box == nullptr) Stop("an unexpected window \"" + title + "\"");
    QAbstractButton* press = box->button(next.button);
    // button() gives null when the box does not offer that standard button.
    if (press == nullptr) Stop("\"" + title + "\" has not the button expected");
    QTest::mouseClick(press, Qt::LeftButton);
}

}  // namespace vesk::e2e
