/*
 * Shows the state of a run in a window that accompanies the acquisition window: the settling line,
 * a strip chart, the current bottle with its grabs, and the quality warnings. The constructor
 * builds the widgets once, and refresh() then does all the updating. It first lets follow() show,
 * place or hide the window, and stops there while the window is hidden. Each part then compares
 * the program's state with what it last showed, by text or by revision number, and touches its
 * widgets only on a difference, which keeps frequent calls cheap.
 */
#include "platform/qt/watch_view.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QGroupBox>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QScatterSeries>
#include <QScreen>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

#include "core/data_log.h"
#include "core/lenient_number.h"
#include "core/vesk.h"
#include "platform/qt/grid_view.h"
#include "watch/bottle_panel.h"
#include "watch/quality_limits.h"

namespace vesk {

namespace {

constexpr int64_t kFocusMs = 60 * 1000;

QString L1(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

QLabel* Line(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    // Keeps a "<" in a station or sample name from being taken for markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QRect ScreenOf(const QWidget* w) {
    return w->screen() ? w->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The watch's frame, taken to be as wide as the acquisition window's: both have the window
// manager's decorations, and the watch's are not known before it is mapped.
int FrameWidth(const QWidget* acquisition) {
    // An acquisition window 800 wide inside a frame of 808 adds 8 to kWidth.
    return WatchView::kWidth + acquisition->frameGeometry().width() - acquisition->width();
}

}  // namespace

// Whether there is room at the side is decided here, once. With room, the watch is a tool window
// owned by the acquisition window and stays above it. Without, it is a window of its own with no
// parent, which can go behind; follow() tells the two cases apart by parentWidget().
WatchView::WatchView(Vesk& v, QWidget* acquisition)
    : QWidget(FitsBeside(acquisition) ? acquisition : nullptr,
              (FitsBeside(acquisition) ? Qt::Tool : Qt::Window) | Qt::WindowDoesNotAcceptFocus),
      v_(v),
      acquisition_(acquisition) {
    setObjectName(QStringLiteral("runWatch"));
    setWindowTitle(QStringLiteral("Run watch"));
    // Together with the flag against focus, this leaves the keyboard with the acquisition window
    // when the watch appears.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // Narrow enough to sit beside the acquisition window on a 1280-pixel screen.
    resize(kWidth, 640);

    settled_ = Line(this, "settled");
    settled_->setAlignment(Qt::AlignCenter);
    // A child widget does not paint its background by default, and the colour refreshChart() sets
    // would not show.
    settled_->setAutoFillBackground(true);

    chart_ = new QChart;
    chart_->legend()->setAlignment(Qt::AlignBottom);
    QFont legend = chart_->legend()->font();
    legend.setPointSizeF(legend.pointSizeF() - 1.5);
    chart_->legend()->setFont(legend);
    chart_->setMargins(QMargins(2, 2, 2, 2));
    readings_ = new QLineSeries;
    readings_->setName(QStringLiteral("readings"));
    readings_->setPen(QPen(QColor(70, 130, 200), 1));
    averages_ = new QLineSeries;
    averages_->setName(QStringLiteral("average"));
    averages_->setPen(QPen(QColor(20, 40, 110), 2));
    grabs_ = new QScatterSeries;
    grabs_->setName(QStringLiteral("grabs"));
    grabs_->setMarkerSize(9);
    grabs_->setColor(QColor(230, 120, 0));
    // The two edges are not added to the chart, which would make it their owner, so this widget
    // owns them.
    bandLow_ = new QLineSeries(this);
    bandHigh_ = new QLineSeries(this);
    auto* band = new QAreaSeries(bandHigh_, bandLow_);
    band->setName(QStringLiteral("band"));
    band->setColor(QColor(230, 120, 0, 50));
    band->setBorderColor(QColor(230, 120, 0, 90));
    time_ = new QValueAxis;
    time_->setTitleText(QStringLiteral("seconds"));
    time_->setLabelFormat(QStringLiteral("%d"));
    // Zero, at the right edge, is the time of the newest reading; older points have negative
    // seconds.
    time_->setRange(-static_cast<double>(limits::chartSpanMs) / 1000, 0);
    ratio_ = new QValueAxis;
    ratio_->setLabelFormat(QStringLiteral("%.5f"));
    chart_->addAxis(time_, Qt::AlignBottom);
    chart_->addAxis(ratio_, Qt::AlignLeft);
    // The band goes in first, so that the lines and grabs are drawn over it. A series can be
    // attached only to axes of the chart it is in, hence the axes before this loop and addSeries()
    // before attachAxis().
    for (QAbstractSeries* s :
         {static_cast<QAbstractSeries*>(band), static_cast<QAbstractSeries*>(readings_),
          static_cast<QAbstractSeries*>(averages_), static_cast<QAbstractSeries*>(grabs_)}) {
        chart_->addSeries(s);
        s->attachAxis(time_);
        s->attachAxis(ratio_);
    }
    chartView_ = new QChartView(chart_, this);
    chartView_->setObjectName(QStringLiteral("chart"));
    chartView_->setMinimumHeight(260);

    auto* bottleBox = new QGroupBox(QStringLiteral("Now"), this);
    auto* bottleColumn = new QVBoxLayout(bottleBox);
    bottle_ = Line(bottleBox, "bottle");
    pair_ = Line(bottleBox, "pair");
    toRun_ = Line(bottleBox, "toRun");
    QFont big = bottle_->font();
    big.setPointSizeF(big.pointSizeF() + 2);
    big.setBold(true);
    bottle_->setFont(big);
    for (QLabel* l : {bottle_, pair_, toRun_}) bottleColumn->addWidget(l);

    auto* warningsBox = new QGroupBox(QStringLiteral("Quality warnings"), this);
    auto* warningsColumn = new QVBoxLayout(warningsBox);
    warnings_ = new QListWidget(warningsBox);
    warnings_->setObjectName(QStringLiteral("warnings"));
    warnings_->setFocusPolicy(Qt::NoFocus);
    warnings_->setWordWrap(true);
    warnings_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    warningsColumn->addWidget(warnings_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->addWidget(settled_);
    column->addWidget(chartView_, 3);
    column->addWidget(bottleBox);
    column->addWidget(warningsBox, 1);
}

// Gives the grid three callbacks: the tip of a cell, the row being measured (0 for none) and a
// number that changes when the marks may have. They hold references into v, which must outlive the
// grid's use of them.
void WatchView::MarkDataLog(Vesk& v, GridView* dataLog) {
    if (dataLog == nullptr) return;
    const RunWatch& watch = v.watch;
    dataLog->setMarks({
        [&watch](int r, int c) { return watch.warnings().tipAt(r, c); },
        // Nothing is being measured before a run is opened.
        [&v] { return v.frmVeskAquire.Command1.caption == "&START" ? 0 : CurrentBottle(v).row; },
        [&watch, &v] {
            // Joins both causes of change in one number: revision 3 at row 12 gives 3012, and
            // moving to row 13 gives 3013. Rows below 1000 keep the two parts apart.
            return watch.warnings().revision() * 1000 + static_cast<unsigned long>(v.state.dataRow);
        },
    });
}

void WatchView::refresh() {
    follow();
    if (isHidden()) return;
    refreshChart();
    refreshPanel();
    refreshWarnings();
}

// Shown with the acquisition window, beside it where the screen has room.
void WatchView::follow() {
    const bool wanted = acquisition_->isVisible() && v_.watch.enabled;
    // Size and place are set only on the step from hidden to shown, so a visible watch stays where
    // the user has moved it.
    if (wanted == isVisible()) return;
    if (!wanted) {
        hide();
        return;
    }
    resize(width(), HeightBeside(acquisition_));
    move(Beside(acquisition_));
    show();
    // Without a side to sit on, the watch waits behind the acquisition window.
    if (!parentWidget()) lower();
}

// The height is without decorations, capped so that the frame still fits. On a screen 768 high
// with decorations of 30, a window of 700 gives 700 and one of 760 gives 738.
int WatchView::HeightBeside(const QWidget* acquisition) {
    const int decorations = acquisition->frameGeometry().height() - acquisition->height();
    return std::min(acquisition->height(), ScreenOf(acquisition).height() - decorations);
}

bool WatchView::FitsBeside(const QWidget* acquisition) {
    const QRect frame = acquisition->frameGeometry(), screen = ScreenOf(acquisition);
    const int width = FrameWidth(acquisition);
    // QRect::right() is the last pixel inside. With a frame ending at 799, a screen ending at 1279
    // and a width of 300, the watch would end at 1099 and fits.
    return frame.right() + width <= screen.right() || frame.left() - width >= screen.left();
}

QPoint WatchView::Beside(const QWidget* acquisition) {
    const QRect frame = acquisition->frameGeometry(), screen = ScreenOf(acquisition);
    const int width = FrameWidth(acquisition);
    // Used when neither side has room: flush with the screen's right edge, over the acquisition
    // window. A screen ending at 1279 and a width of 300 give 980. The right side is tried before
    // the left.
    int x = screen.right() - width + 1;
    if (frame.right() + width <= screen.right()) {
        x = frame.right() + 1;
    } else if (frame.left() - width >= screen.left()) {
        x = frame.left() - width;
    }
    // As tall as the acquisition window, frame and all.
    const int lowest = std::max(screen.top(), screen.bottom() + 1 - frame.height());
    return {x, std::clamp(frame.top(), screen.top(), lowest)};
}

// Cuts a strip off the right only where that helps. On a screen 1280 wide with a watch of 300, a
// window of 900 leaves 190 at each side when centred, so the area shrinks to 980. A window of 600
// already leaves 340, and one of 1000 cannot share the screen at all; both get the whole screen.
QRect WatchView::AreaForPair(const QRect& screen, int width, int watchWidth) {
    if ((screen.width() - width) / 2 >= watchWidth || width + watchWidth > screen.width())
        return screen;
    return screen.adjusted(0, 0, -watchWidth, 0);
}

// The settling line is worked out on each call, since it depends on the readings and the criterion
// box and not on the chart's revision. Only the plotting below is skipped when that revision is
// unchanged.
void WatchView::refreshChart() {
    const StripChart& chart = v_.watch.chart();
    const SettlingState s =
        SettlingOf(v_.state.readings, v_.state.readCount, Val(v_.frmVeskAquire.txtBlank[10].text));
    QString text;
    QColor back;
    if (s.state == Settling::Unknown) {
        text = v_.state.avgCount > 0
                   ? QStringLiteral("waiting for %1 readings").arg(v_.state.avgCount)
                   : QStringLiteral("waiting for readings");
        back = QColor(230, 230, 230);
    } else {
        text = QStringLiteral("%1: spread %2, criterion %3")
                   .arg(s.state == Settling::Settled ? QStringLiteral("SETTLED")
                                                     : QStringLiteral("settling"))
                   .arg(s.spread, 0, 'f', 5)
                   .arg(s.criterion, 0, 'f', 5);
        back = s.state == Settling::Settled ? QColor(150, 230, 150) : QColor(255, 215, 120);
    }
    // Each colour goes with its own wording, so comparing the text also catches a change of
    // colour.
    if (text != settledText_) {
        settledText_ = text;
        settled_->setText(text);
        QPalette p = settled_->palette();
        p.setColor(QPalette::Window, back);
        settled_->setPalette(p);
    }

    if (chart.revision() == chartRevision_) return;
    chartRevision_ = chart.revision();
    // Time is counted from the newest reading, not from the clock, so the trace stands still when
    // readings stop.
    const int64_t now = chart.readings().empty() ? 0 : chart.readings().back().ms;
    double low = 0, high = 0;
    bool any = false;
    // Converts to seconds before now and, on the way, widens low and high. With now at 100000, a
    // point at 95000 lands at -5 and counts for the range; one at 10000 lands at -90 and is
    // plotted without stretching the axis.
    auto points = [&](const std::deque<ChartPoint>& from) {
        QList<QPointF> list;
        list.reserve(static_cast<qsizetype>(from.size()));
        for (const ChartPoint& p : from) {
            list.append({static_cast<double>(p.ms - now) / 1000, p.value});
            // The ratio axis follows the last minute, where the reading is settling now.
            if (now - p.ms > kFocusMs) continue;
            low = any ? std::min(low, p.value) : p.value;
            high = any ? std::max(high, p.value) : p.value;
            any = true;
        }
        return list;
    };
    readings_->replace(points(chart.readings()));
    averages_->replace(points(chart.averages()));
    grabs_->replace(points(chart.grabs()));
    if (chart.hasBand()) {
        const double left = time_->min(), right = time_->max();
        bandLow_->replace({{left, chart.bandLow()}, {right, chart.bandLow()}});
        bandHigh_->replace({{left, chart.bandHigh()}, {right, chart.bandHigh()}});
        // The band counts for the range too, so that it stays in view even when the recent
        // readings lie away from it.
        low = any ? std::min(low, chart.bandLow()) : chart.bandLow();
        high = any ? std::max(high, chart.bandHigh()) : chart.bandHigh();
        any = true;
    }
    if (any) {
        // A tenth of the spread is left free at each end: 1.00010 to 1.00110 is shown as 1.00000
        // to 1.00120. The minimum takes over below a spread of 0.0002 and keeps a flat trace from
        // giving an axis of no height.
        const double pad = std::max((high - low) * 0.1, 0.00002);
        ratio_->setRange(low - pad, high + pad);
    }
}

void WatchView::refreshPanel() {
    const BottlePanel p = CurrentBottle(v_);
    // Both texts go in through one arg() call, so a "%" in the station is not taken for a place
    // marker.
    QString bottle = QStringLiteral("Sta %1  %2").arg(L1(p.station), L1(p.kind));
    if (!p.sample.empty())
        bottle += QStringLiteral("  Smp %1 / Nis %2").arg(L1(p.sample), L1(p.niskin));
    if (p.row > 0) bottle += QStringLiteral("  (row %1)").arg(p.row);
    QString pair = QStringLiteral("Grab %1").arg(p.grab);
    if (!p.lastGrabs.empty()) {
        pair += QStringLiteral(": last");
        for (const std::string& g : p.lastGrabs) pair += QStringLiteral(" ") + L1(g);
    }
    if (!p.difference.empty())
        pair += QStringLiteral("\ndifference %1 %2 criterion %3")
                    .arg(L1(p.difference),
                         p.agree ? QStringLiteral("within") : QStringLiteral("beyond"),
                         L1(p.criterion));
    QString toRun = QStringLiteral("Still to run: ");
    if (p.toRun.empty()) toRun += QStringLiteral("none");
    for (size_t i = 0; i < p.toRun.size(); ++i)
        toRun += (i ? QStringLiteral(", ") : QString()) + L1(p.toRun[i]);
    // The assignment inside the call stores the new text for the next comparison, so a label is
    // not laid out again while its text stays the same.
    if (bottle != bottleText_) bottle_->setText(bottleText_ = bottle);
    if (pair != pairText_) pair_->setText(pairText_ = pair);
    if (toRun != toRunText_) toRun_->setText(toRunText_ = toRun);
}

// The list is rebuilt whole when the warnings or the trouble text change. Trouble comes first, in
// red.
void WatchView::refreshWarnings() {
    const QualityWarnings& all = v_.watch.warnings();
    if (all.revision() == warningsRevision_ && v_.watch.trouble() == troubleShown_) return;
    warningsRevision_ = all.revision();
    troubleShown_ = v_.watch.trouble();
    warnings_->clear();
    if (!v_.watch.trouble().empty()) {
        auto* item = new QListWidgetItem(L1(v_.watch.trouble()), warnings_);
        item->setForeground(QColor(180, 0, 0));
    }
    // Walks from the back, so the warning added last stands on top.
    for (auto it = all.all().rbegin(); it != all.all().rend(); ++it) {
        // The column must be a valid index into kDataLogHeaders. The row is filled in first
        // because digits cannot bring in a marker that the second arg() would replace.
        const QString text = QStringLiteral("row %1 %2: %3")
                                 .arg(it->row)
                                 .arg(QString::fromLatin1(kDataLogHeaders[it->col]), L1(it->text));
        // Naming the list as parent both appends the item and makes the list its owner, so clear()
        // deletes it.
        auto* item = new QListWidgetItem(text, warnings_);
        item->setToolTip(L1(it->when) + QStringLiteral("\n") + text);
    }
}

}  // namespace vesk
