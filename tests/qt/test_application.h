#pragma once

#include <QApplication>
#include <QString>
#include <string>

namespace vesk {

// One application for every Qt test of the executable, offscreen unless told otherwise;
// never destroyed, so no test outlives it.
inline void EnsureApplication() {
    if (QCoreApplication::instance() != nullptr) return;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "vesk_qt_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// A system string as Qt shows it.
inline QString L1(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace vesk
