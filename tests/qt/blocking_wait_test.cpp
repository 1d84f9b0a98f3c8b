// The program's blocking waits on the real clock: no handler of the system runs in them, the
// windows are painted meanwhile, and what came during a wait runs after it, in order.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/gated_serial_port.h"
#include "program_fixture.h"

namespace vesk {
namespace {

void ProcessFor(int ms) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < ms) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// A click as the window system delivers it, queued for the widget.
void PostClick(QWidget* w) {
    const QPointF at = QRectF(w->rect()).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QCoreApplication::postEvent(
            w, new QMouseEvent(type, at, w->mapToGlobal(at), Qt::LeftButton,
                               type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                               Qt::NoModifier));
    }
}

// Counts the paints of a widget while the program waits.
class PaintSpy : public QObject {
public:
    explicit PaintSpy(HandlerGate& gate) : gate_(gate) {}
    int duringWait = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && gate_.waiting()) ++duringWait;
        return false;
    }

private:
    HandlerGate& gate_;
};

using BlockingWaitTest = ProgramFixture;

TEST_F(BlockingWaitTest, ClicksAndTicksWaitTheSleepOutAndTheWindowIsPaintedMeanwhile) {
    std::vector<std::string> ran;
    FrmVeskAquire& aq = v->frmVeskAquire;
    aq.on(Event::Click, "Command5", [&](int) { ran.push_back("click"); });
    aq.Timer1.onTick = [&] { ran.push_back("tick"); };
    aq.Timer1.setInterval(40);
    aq.Timer1.setEnabled(true);
    ProcessFor(100);
    ASSERT_FALSE(ran.empty()) << "the timer does not tick";
    ran.clear();

    auto* skip = button(aq, "Command5");
    auto* reading = qobject_cast<QLineEdit*>(hub->view(aq)->widget("txtReading"));
    ASSERT_NE(reading, nullptr);
    PaintSpy paints(platform->qtClock().gate());
    reading->installEventFilter(&paints);

    QElapsedTimer elapsed;
    elapsed.start();
    PostClick(skip);
    // A handler that changes a box and then waits, as the reading timer's tick does.
    aq.txtReading.text = "0.99314";
    hub->refresh();
    platform->clock().sleep(400);
    EXPECT_GE(elapsed.elapsed(), 395);
    EXPECT_TRUE(ran.empty()) << "ran during the sleep: " << testing::PrintToString(ran);
    EXPECT_GE(paints.duringWait, 1) << "the window was not painted while it waited";
    EXPECT_EQ(reading->text(), QStringLiteral("0.99314"));
    ran.push_back("woke");

    ProcessFor(150);
    aq.Timer1.setEnabled(false);
    ASSERT_GE(ran.size(), 3u);
    // The click first, as it came first; the ticks of the sleep make one.
    EXPECT_EQ(ran[1], "click");
    EXPECT_EQ(ran[2], "tick");
    EXPECT_EQ(std::count(ran.begin(), ran.end(), "click"), 1);
    reading->removeEventFilter(&paints);
}

// A port that raises its events when told, as the real one raises them from the event loop.
class ScriptedPort : public SerialPort {
public:
    bool setPortNumber(int) override { return true; }
    int portNumber() const override { return 1; }
    bool open(const SerialSettings&, std::string&) override { return opened = true; }
    void close() override { opened = false; }
    bool isOpen() const override { return opened; }
    bool write(const std::string&) override { return true; }
    std::string readAll() override { return "24.001"; }
    void discardInput() override {}
    void setEventHandler(std::function<void(CommEvent)> h) override { handler = std::move(h); }

    std::function<void(CommEvent)> handler;
    bool opened = false;
};

TEST_F(BlockingWaitTest, SerialEventsWaitTheSleepOutAndAReceiveReadMeanwhileIsDropped) {
    auto* scripted = new ScriptedPort;
    GatedSerialPort port(std::unique_ptr<SerialPort>(scripted), platform->qtClock().gate());
    std::vector<std::string> ran;
    port.setEventHandler(
        [&](CommEvent e) { ran.push_back(e == CommEvent::Receive ? "receive" : "other"); });

    // Raised before the sleep, delivered inside it: held until it is over.
    QTimer::singleShot(0, [&] { scripted->handler(CommEvent::Receive); });
    QTimer::singleShot(0, [&] { scripted->handler(CommEvent::Other); });
    platform->clock().sleep(200);
    EXPECT_TRUE(ran.empty());
    ProcessFor(50);
    EXPECT_EQ(ran, (std::vector<std::string>{"receive", "other"}));

    // The wait reads the port itself (the bath temperature): the receive it held is stale.
    ran.clear();
    QTimer::singleShot(0, [&] { scripted->handler(CommEvent::Receive); });
    platform->clock().sleep(100);
    EXPECT_EQ(port.readAll(), "24.001");
    ProcessFor(50);
    EXPECT_TRUE(ran.empty()) << testing::PrintToString(ran);

    // Outside a wait an event runs at once.
    scripted->handler(CommEvent::Receive);
    EXPECT_EQ(ran, std::vector<std::string>{"receive"});
}

}  // namespace
}  // namespace vesk
