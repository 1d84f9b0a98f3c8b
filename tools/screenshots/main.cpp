// Pictures of the program's windows for the documentation, taken on the test platform so
// that they need no Portasal, no display and no configuration of the host.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <exception>

#include "core/vesk.h"
#include "platform/fake/fake_platform.h"
#include "platform/qt/view_hub.h"
#include "platform/qt/window_view.h"

namespace {

// A configuration as a cruise would have it.
const char* const kSampleCfg[25] = {
    "Corvane",
    "1904XY",
    "RV Example",
    "001",
    "C:\\MERID\\2019\\1904\\SALT\\",
    "C:\\MERID\\2019\\1904\\SALT\\",
    "C:\\MERID\\2019\\1904\\EVENTS\\",
    "C:\\VESK\\1904\\",
    "Analysts.txt",
    "ABC",
    "STATION",
    "68-123",
    "P150",
    "0.99984",
    "SUB1",
    "0.99313",
    "PLIMO",
    "0.99978",
    "0.003",
    "0.00003",
    "0.00004",
    "5",
    "1",
    "3",
    "No",
};

bool WriteSampleCfg(const QString& root) {
    if (!QDir(root).mkpath(QStringLiteral("C/Vesk"))) return false;
    QFile file(root + QStringLiteral("/C/Vesk/vesk.cfg"));
    if (!file.open(QIODevice::WriteOnly)) return false;
    for (const char* line : kSampleCfg) {
        file.write(line);
        file.write("\r\n");
    }
    return file.error() == QFileDevice::NoError;
}

bool Save(QWidget* w, const QString& path) {
    QCoreApplication::processEvents();
    if (!w->grab().save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: vesk-screenshots OUTDIR\n");
        return 2;
    }
    QApplication::setStyle(QStringLiteral("Fusion"));
    const QString out = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir root;
    if (!root.isValid() || !QDir().mkpath(out) || !WriteSampleCfg(root.path())) {
        std::fprintf(stderr, "cannot prepare the sample configuration or %s\n", argv[1]);
        return 1;
    }

    try {
        vesk::FakePlatform platform(root.path().toStdString());
        vesk::Vesk v(platform);
        vesk::ViewHub hub(v);
        vesk::StartProgram(v);
        hub.refresh();

        bool ok = true;
        for (const auto& view : hub.views()) {
            if (!view->window().visible) continue;
            ok &= Save(view->topLevel(),
                       out + "/" + QString::fromStdString(view->window().name()) + ".png");
        }
        vesk::WindowView* aquire = hub.view(v.frmVeskAquire);
        auto* tabs = qobject_cast<QTabWidget*>(aquire->widget("SSTab1"));
        for (int i = 0; tabs && i < tabs->count(); ++i) {
            v.frmVeskAquire.SSTab1.tab = i;
            hub.refresh();
            ok &= Save(aquire->topLevel(), out + QStringLiteral("/frmVeskAquire-tab%1.png").arg(i));
        }
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vesk-screenshots: %s\n", e.what());
        return 1;
    }
}
