#pragma once

#include <QPoint>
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
// current bottle and the quality warnings. It follows the acquisition window (shown,
// hidden and moved with it) and never takes the focus from it.
class WatchView : public QWidget {
public:
    // `paired` when the acquisition window has already made room for it.
    WatchView(Vesk& v, QWidget* acquisition, bool paired);

    // Where a watch of `size` goes beside the acquisition window: on the right, else on the
    // left; where neither side has room but the screen holds both, the acquisition window
    // is moved to centre the pair the first time (`paired` false, and then true).
    static QPoint Beside(QWidget* acquisition, QSize size, bool& paired);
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
    bool paired_ = false;
};

}  // namespace vesk
