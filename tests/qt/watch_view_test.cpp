/*
 * Drives the reading watch of a Vesk program running on a fake platform and checks what its Qt
 * view shows. The fixture builds the layers in order: a temporary folder, the platform on it, the
 * program, then the view hub. Each test changes program state directly, tells the watch about it,
 * and calls refresh on the hub before looking at child widgets by object name. Chart series,
 * labels, the warning list and the data log's grid model are all read as a user would see them, so
 * the expectations cover both the watch's logic and its display.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QListWidget>
#include <QScatterSeries>
#include <QTemporaryDir>
#include <QXYSeries>
#include <memory>

#include "core/data_log.h"
#include "core/vesk.h"
#include "measure/reading_cycle.h"
#include "platform/fake/fake_platform.h"
#include "platform/fake/sample_cruise.h"
#include "platform/qt/grid_view.h"
#include "platform/qt/view_hub.h"
#include "test_application.h"

namespace vesk {
namespace {

class WatchViewTest : public ::testing::Test {
protected:
    // The program has to be started and its readings sized before the first refresh, and the view
    // is taken from the hub only after that. A failed ASSERT here keeps the test body from running
    // on a null view.
    void SetUp() override {
        EnsureApplication();
        ASSERT_TRUE(root_.isValid());
        platform_ = std::make_unique<FakePlatform>(root_.path().toStdString());
        ASSERT_TRUE(WriteSampleCruise(*platform_));
        v_ = std::make_unique<Vesk>(*platform_);
        hub_ = std::make_unique<ViewHub>(*v_);
        StartProgram(*v_);
        SizeReadings(*v_);
        hub_->refresh();
        watch_ = hub_->watch();
        ASSERT_NE(watch_, nullptr);
    }

    // Stores the value in the ring of readings and then tells the watch, after moving the fake
    // clock on by 1500 ms so that readings have distinct times. The slot wraps to 0 after the last
    // element, which is why the ring must already have a size: the modulo would otherwise divide
    // by zero.
    void reading(double value) {
        platform_->fakeClock.runUntil(platform_->fakeClock.nowMs() + 1500);
        auto& s = v_->state;
        s.readings[static_cast<size_t>(s.readSlot)] = static_cast<float>(value);
        s.readSlot = static_cast<int16_t>((s.readSlot + 1) % s.readings.size());
        ++s.readCount;
        v_->watch.reading(*v_, static_cast<float>(value));
    }

    // Uses EXPECT because a gtest ASSERT returns void and cannot stand in a function that returns
    // a pointer.
    template <class W>
    W* child(const char* name) {
        auto* w = watch_->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Members are destroyed from the last to the first, so the hub goes before the program it was
    // built on, the program before its platform, and the folder last.
    QTemporaryDir root_;
    std::unique_ptr<FakePlatform> platform_;
    std::unique_ptr<Vesk> v_;
    std::unique_ptr<ViewHub> hub_;
    WatchView* watch_ = nullptr;
};

// Returns -1 when no series has the name, which keeps a missing series apart from an empty one.
// The cast is unchecked, so the name must belong to a line or scatter series.
int PointsOf(QChart* chart, const QString& name) {
    for (QAbstractSeries* s : chart->series())
        if (s->name() == name) return static_cast<int>(static_cast<QXYSeries*>(s)->count());
    return -1;
}

TEST_F(WatchViewTest, ChartFollowsTheReadingsAndSaysWhenTheyHaveSettled) {
    EXPECT_TRUE(watch_->isVisible());
    v_->frmVeskAquire.txtBlank[10].text = "0.00003";
    for (double r : {0.99290, 0.99300, 0.99310, 0.99313, 0.99313}) reading(r);
    hub_->refresh();
    QChart* chart = child<QChartView>("chart")->chart();
    EXPECT_EQ(PointsOf(chart, QStringLiteral("readings")), 5);
    EXPECT_TRUE(child<QLabel>("settled")->text().startsWith(QStringLiteral("settling")));

    // The last five readings span only 0.00002 (0.99312 to 0.99314), while the first five spanned
    // 0.00023. The chart pointer from before is used again below, so the second refresh must fill
    // the same chart.
    for (double r : {0.99313, 0.99314, 0.99313, 0.99312, 0.99313}) reading(r);
    v_->state.grabCount = 1;
    v_->frmVeskAquire.txtMean[1].text = "0.99313";
    v_->watch.grab(*v_);
    hub_->refresh();
    EXPECT_EQ(PointsOf(chart, QStringLiteral("readings")), 10);
    EXPECT_EQ(PointsOf(chart, QStringLiteral("grabs")), 1);
    EXPECT_TRUE(child<QLabel>("settled")->text().startsWith(QStringLiteral("SETTLED")))
        << child<QLabel>("settled")->text().toStdString();
    EXPECT_TRUE(child<QLabel>("pair")->text().contains(QStringLiteral("0.99313")));
}

TEST_F(WatchViewTest, WarningsMarkTheirCellAndFillTheList) {
    Grid& log = v_->frmVeskAquire.datalog;
    v_->state.whatsNext = "SAMPLE";
    log.setTextAt(2, colSta, "001");
    log.setTextAt(2, colSmp, "0001");
    log.setTextAt(2, colTemp, "24.000");
    log.setTextAt(2, colAvCond, "0.99120");
    log.setTextAt(2, colCf, "2");
    log.setTextAt(2, colBtlCTD, "0.02000");
    // The row's cells are filled in before the watch is told that row 2 was accepted.
    v_->state.dataRow = 2;
    v_->frmVeskAquire.Command1.caption = "LOAD SAMPLE";
    v_->watch.accepted(*v_, 2);
    hub_->refresh();

    // The count is asserted because item() returns null beyond the end of the list.
    auto* list = child<QListWidget>("warnings");
    // The sample lies 0.02 off its CTD, and no standard ran before it.
    ASSERT_EQ(list->count(), 2);
    EXPECT_TRUE(list->item(0)->text().contains(QStringLiteral("no standard before")));
    EXPECT_TRUE(list->item(1)->text().contains(QStringLiteral("Btl-CTD")));

    auto* grid = qobject_cast<GridView*>(hub_->view(v_->frmVeskAquire)->widget("datalog"));
    ASSERT_NE(grid, nullptr);
    QAbstractItemModel* model = grid->model();
    // Grid rows count from 1 here and model rows from 0, so grid row 2 is model row 1. Columns are
    // passed unchanged.
    const QModelIndex marked = model->index(2 - 1, colBtlCTD);
    EXPECT_TRUE(
        model->data(marked, Qt::ToolTipRole).toString().contains(QStringLiteral("0.02000")));
    EXPECT_TRUE(model->data(marked, Qt::DecorationRole).isValid());
    // A cell of the same row without a warning gives an invalid QVariant, so the mark belongs to
    // the cell and not to the row.
    EXPECT_FALSE(model->data(model->index(2 - 1, colSal0), Qt::ToolTipRole).isValid());
    // The row the next acceptance writes stands out from the rest.
    const QColor next =
        model->data(model->index(3 - 1, colSta), Qt::BackgroundRole).value<QBrush>().color();
    // Row 5 serves as the plain row to compare with: after row 2 is accepted, row 3 is next.
    const QColor other =
        model->data(model->index(5 - 1, colSta), Qt::BackgroundRole).value<QBrush>().color();
    EXPECT_NE(next, other);
}

}  // namespace
}  // namespace vesk
