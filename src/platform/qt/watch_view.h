#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <string>

class QChart;
class QChartView;
class QLabel;
class QLineSeries;
class QListWidget;
class QScatterSeries;
class QValueAxis;

namespace vesk {

struct Vesk;
class GridView;

// The run watch beside the acquisition window: the strip chart with its settling, the
// current bottle and the quality warnings. It is shown and hidden with the acquisition
// window, placed beside it each time it shows, and never takes the focus from it.
class WatchView : public QWidget {
public:
    WatchView(Vesk& v, QWidget* acquisition);

    // Whether the screen has room for the watch at a side of the acquisition window. Where it
    // has not, the watch is a window of its own behind it, never over the window the run is
    // worked in.
    static bool FitsBeside(const QWidget* acquisition);
    // Where the watch's frame goes: right of the acquisition window, else left of it, else at
    // the screen's right edge, behind it.
    static QPoint Beside(const QWidget* acquisition);
    // The area a first window of `width` is centred in so that a watch of `watchWidth` fits
    // beside it: the screen itself when a side has room anyway or the screen cannot hold both.
    static QRect AreaForPair(const QRect& screen, int width, int watchWidth);
    // How tall the watch is beside the acquisition window.
    static int HeightBeside(const QWidget* acquisition);
    static constexpr int kWidth = 272;

    // The data log's warned cells and the row being measured, which need no watch on screen.
    static void MarkDataLog(Vesk& v, GridView* dataLog);

    // Copies what changed; cheap when nothing did.
    void refresh();

private:
    void refreshChart();
    void refreshPanel();
    void refreshWarnings();
    void follow();

    Vesk& v_;
    QWidget* acquisition_;
    QLabel* settled_;
    QChart* chart_;
    QChartView* chartView_;
    QLineSeries* readings_;
    QLineSeries* averages_;
    QScatterSeries* grabs_;
    QLineSeries* bandLow_;
    QLineSeries* bandHigh_;
    QValueAxis* time_;
    QValueAxis* ratio_;
    QLabel* bottle_;
    QLabel* pair_;
    QLabel* toRun_;
    QListWidget* warnings_;
    unsigned long chartRevision_ = ~0ul;
    unsigned long warningsRevision_ = ~0ul;
    QString settledText_, bottleText_, pairText_, toRunText_;
    std::string troubleShown_;
};

}  // namespace vesk
