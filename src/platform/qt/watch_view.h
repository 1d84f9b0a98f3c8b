#pragma once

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
    WatchView(Vesk& v, QWidget* acquisition, GridView* dataLog);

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
