/*
 * Mouse clicks become text lines written to the pipe whose path the constructor is given. The knob
 * buttons go through knob() and the cell buttons through load(); both end in send(), which opens
 * the pipe afresh for each line and reports the outcome in the status label. load() also restarts
 * the clock that showSettling() reads on each tick, so the progress bar is reckoned here and
 * nothing is read back from the simulator. ReadCellWaters() supplies the standards' ratios once,
 * before the panel is built.
 */
#include "front_panel.h"

#include <fcntl.h>
#include <unistd.h>

#include <QButtonGroup>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace vesk::panel {

namespace {

// The simulator's reading closes on new water with this time constant.
constexpr double kSettlingSeconds = 20.0;

}  // namespace

// Blank lines are dropped before counting, so 14, 16 and 18 are places among the lines that hold
// something. Trimming also takes off the carriage return of a CR LF file.
CellWaters ReadCellWaters(const QString& cfgPath) {
    CellWaters waters;
    QFile file(cfgPath);
    if (!file.open(QIODevice::ReadOnly)) return waters;
    QStringList lines;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromLatin1(raw).trimmed();
        if (!line.isEmpty()) lines << line;
    }
    auto ratio = [&](int n, double fallback) {
        bool ok = false;
        const double v = n <= lines.size() ? lines[n - 1].toDouble(&ok) : 0;
        return ok && v > 0 ? v : fallback;
    };
    waters.iapso = ratio(14, waters.iapso);
    waters.sub = ratio(16, waters.sub);
    waters.plimo = ratio(18, waters.plimo);
    return waters;
}

FrontPanel::FrontPanel(QString controlPath, CellWaters waters, QWidget* parent)
    : QWidget(parent), controlPath_(std::move(controlPath)), waters_(waters) {
    setWindowTitle(QStringLiteral("Portasal front panel (simulator)"));
    setObjectName(QStringLiteral("frontPanel"));

    auto* knobBox = new QGroupBox(QStringLiteral("FUNCTION"), this);
    auto* knobRow = new QHBoxLayout(knobBox);
    auto* knobs = new QButtonGroup(this);
    read_ = new QRadioButton(QStringLiteral("READ"), knobBox);
    stdby_ = new QRadioButton(QStringLiteral("STDBY"), knobBox);
    zero_ = new QRadioButton(QStringLiteral("ZERO"), knobBox);
    for (QRadioButton* b : {read_, stdby_, zero_}) {
        b->setObjectName(b->text());
        knobs->addButton(b);
        knobRow->addWidget(b);
    }
    // setChecked does not emit clicked, so starting on STDBY sends no command and the simulator's
    // own knob stays where it was.
    stdby_->setChecked(true);
    connect(read_, &QRadioButton::clicked, this, [this] { knob("READ"); });
    connect(stdby_, &QRadioButton::clicked, this, [this] { knob("STDBY"); });
    connect(zero_, &QRadioButton::clicked, this, [this] { knob("ZERO"); });

    auto* cellBox = new QGroupBox(QStringLiteral("Load the cell with"), this);
    auto* cellGrid = new QGridLayout(cellBox);
    // The helper holds the constructor's locals by reference and so may run only in here. The
    // action is passed by value and copied into the connection, which lives on after the
    // constructor.
    auto button = [&](const QString& caption, int row, int col, auto action) {
        auto* b = new QPushButton(caption, cellBox);
        b->setObjectName(caption);
        connect(b, &QPushButton::clicked, this, action);
        cellGrid->addWidget(b, row, col);
        return b;
    };
    button(QStringLiteral("Sub"), 0, 0, [this] { load(QStringLiteral("the Sub"), waters_.sub); });
    button(QStringLiteral("Plimo"), 0, 1, [this] { load(QStringLiteral("Plimo"), waters_.plimo); });
    button(QStringLiteral("IAPSO"), 0, 2, [this] { load(QStringLiteral("IAPSO"), waters_.iapso); });
    button(QStringLiteral("Next bottle"), 1, 0, [this] {
        // Taken before the step below, so the water loaded is the one nextBottle() gave until this
        // click.
        const double ratio = nextBottle_;
        // A station's bottles differ by a few thousandths; each load takes the next.
        bottleSeed_ = bottleSeed_ * 1103515245u + 12345u;
        // The remainder of 0 to 1499 gives ratios from 0.98000 to 0.99499. Seed 1 steps to
        // 1103527590; shifted that is 4310654, remainder 1154, so 0.99154 follows the initial
        // 0.98562. The seed starts the same in each panel, and so the sequence repeats.
        nextBottle_ = 0.980 + static_cast<double>((bottleSeed_ >> 8) % 1500) / 100000.0;
        load(QStringLiteral("the next bottle"), ratio);
    });
    ratio_ = new QLineEdit(cellBox);
    ratio_->setObjectName(QStringLiteral("ratio"));
    ratio_->setPlaceholderText(QStringLiteral("ratio, e.g. 0.98562"));
    cellGrid->addWidget(ratio_, 1, 1);
    button(QStringLiteral("Load ratio"), 1, 2, [this] {
        bool ok = false;
        const double ratio = ratio_->text().toDouble(&ok);
        if (ok && ratio > 0 && ratio < 2)
            load(QStringLiteral("water of ratio ") + ratio_->text(), ratio);
        else
            status_->setText(QStringLiteral("Type a ratio such as 0.98562 first."));
    });

    cell_ = new QLabel(QStringLiteral("In the cell: nothing loaded yet"), this);
    cell_->setObjectName(QStringLiteral("cell"));
    settled_ = new QProgressBar(this);
    settled_->setObjectName(QStringLiteral("settled"));
    settled_->setRange(0, 100);
    settled_->setValue(0);
    settled_->setFormat(QStringLiteral("settled %p%"));
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setWordWrap(true);

    auto* column = new QVBoxLayout(this);
    column->addWidget(knobBox);
    column->addWidget(cellBox);
    column->addWidget(cell_);
    column->addWidget(settled_);
    column->addWidget(status_);

    // Only load() starts the timer, because sinceLoad_ has no start time to measure from before
    // that.
    tick_ = new QTimer(this);
    tick_->setInterval(500);
    connect(tick_, &QTimer::timeout, this, [this] { showSettling(); });
}

void FrontPanel::knob(const char* position) {
    send(QStringLiteral("knob ") + position);
}

void FrontPanel::load(const QString& what, double ratio) {
    // Fixed notation with five decimals, never an exponent: 0.9931 goes out as "load 0.99310".
    send(QStringLiteral("load ") + QString::number(ratio, 'f', 5));
    cell_->setText(QStringLiteral("In the cell: ") + what + QStringLiteral(" (") +
                   QString::number(ratio, 'f', 5) + QStringLiteral(")"));
    // The clock must start before showSettling() reads it. Calling that at once puts the bar back
    // to 0 without waiting half a second for the first tick.
    sinceLoad_.start();
    tick_->start();
    showSettling();
}

void FrontPanel::showSettling() {
    const double seconds = static_cast<double>(sinceLoad_.elapsed()) / 1000.0;
    // 20 s gives 1 - 1/e, shown as 63, and 60 s gives 95. Rounding brings 100 at 99.5 percent,
    // after about 106 s; truncating would keep the timer running far longer.
    const int percent =
        static_cast<int>(std::lround(100 * (1 - std::exp(-seconds / kSettlingSeconds))));
    settled_->setValue(percent);
    if (percent >= 100) tick_->stop();
}

void FrontPanel::send(const QString& line) {
    // Recorded before the pipe is tried, so lastCommand() tells what was asked for even if sending
    // fails.
    lastCommand_ = line;
    // Never wait on the simulator: a pipe nobody reads is a simulator that is not running.
    const int fd = ::open(QFile::encodeName(controlPath_).constData(),
                          O_WRONLY | O_NONBLOCK | O_APPEND | O_CLOEXEC);
    // Opening a FIFO this way fails when no process has it open for reading. A missing path ends
    // here too, as the flags create no file.
    if (fd < 0) {
        status_->setText(QStringLiteral("The simulator does not listen on ") + controlPath_ +
                         QStringLiteral(": is it running?"));
        return;
    }
    // The newline ends the command and goes in the same write, so a line this short cannot be
    // mixed with another writer's. A full pipe makes the write fail instead of blocking the
    // window.
    const QByteArray bytes = line.toLatin1() + '\n';
    const bool ok =
        ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
    ::close(fd);
    status_->setText(ok ? QStringLiteral("sent: ") + line
                        : QStringLiteral("could not send: ") + line);
}

}  // namespace vesk::panel
