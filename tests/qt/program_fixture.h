#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/vesk.h"
#include "platform/fake/sample_cruise.h"
#include "platform/qt/program_style.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/view_hub.h"
#include "platform/qt/window_view.h"
#include "test_application.h"

namespace vesk {

// Answers the message boxes as they show: the button given for a prompt, the escape button
// of any other box. Every box seen is noted.
class BoxAnswerer {
public:
    // The application must be there first.
    void start() {
        QObject::connect(&poll_, &QTimer::timeout, [this] { look(); });
        poll_.start(20);
    }

    void stop() { poll_.stop(); }

    void answer(const std::string& prompt, QMessageBox::StandardButton button) {
        answers_[prompt] = button;
    }
    const std::vector<std::string>& titles() const { return titles_; }
    const std::vector<std::string>& prompts() const { return prompts_; }

private:
    void look() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || box == answered_ || !box->isVisible()) return;
        answered_ = box;
        const std::string prompt = box->text().toStdString();
        titles_.push_back(box->windowTitle().toStdString());
        prompts_.push_back(prompt);
        const auto found = answers_.find(prompt);
        QAbstractButton* press =
            found != answers_.end() ? box->button(found->second) : box->escapeButton();
        if (press != nullptr)
            press->click();
        else
            box->reject();
    }

    QTimer poll_;
    QPointer<QMessageBox> answered_;
    std::map<std::string, QMessageBox::StandardButton> answers_;
    std::vector<std::string> titles_, prompts_;
};

// The program on the real Qt platform, on the sample cruise, as main() starts it.
class ProgramFixture : public ::testing::Test {
protected:
    // What RunProgram gives when the program was still running at the end of its time.
    static constexpr int kStillRunning = 99;

    void SetUp() override {
        EnsureApplication();
        vesk::UseProgramStyle();
        QApplication::setQuitOnLastWindowClosed(false);
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(WriteSampleCruise(root.path().toStdString()));
        qputenv("VESK_ROOT", QFile::encodeName(root.path()));
        platform = std::make_unique<QtPlatform>();
        qunsetenv("VESK_ROOT");
        v = std::make_unique<Vesk>(*platform);
        hub = std::make_unique<ViewHub>(*v);
        StartProgram(*v);
        hub->refresh();
        boxes.start();
    }

    void TearDown() override {
        hub.reset();
        v.reset();
        platform.reset();
    }

    // The event loop as main() runs it, for `ms` at most: what exec() returned, or
    // kStillRunning.
    static int RunProgram(int ms) {
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(kStillRunning); });
        guard.start(ms);
        return QApplication::exec();
    }

    QWidget* top(const Window& w) { return hub->view(w)->topLevel(); }
    QPushButton* button(const Window& w, const std::string& name) {
        auto* b = qobject_cast<QPushButton*>(hub->view(w)->widget(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }

    QTemporaryDir root;
    std::unique_ptr<QtPlatform> platform;
    std::unique_ptr<Vesk> v;
    std::unique_ptr<ViewHub> hub;
    BoxAnswerer boxes;
};

}  // namespace vesk
