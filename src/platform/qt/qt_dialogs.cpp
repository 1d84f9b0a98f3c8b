#include "platform/qt/qt_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <vector>

namespace vesk {

namespace {

constexpr const char* kProgramTitle = "Vesk";
// What a title bar needs beside its text: the window's icon, three buttons and margins.
constexpr int kTitleBarExtras = 120;

QString FromSystem(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The system breaks its lines with CR LF (or a lone CR, as the old dialogs took it).
QString PromptText(const std::string& prompt) {
    QString text = FromSystem(prompt);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

struct ButtonSet {
    std::vector<QMessageBox::StandardButton> buttons;
    QMessageBox::StandardButton escape;
};

ButtonSet ButtonsFor(Buttons b) {
    using SB = QMessageBox::StandardButton;
    switch (b) {
        case Buttons::OK: return {{SB::Ok}, SB::Ok};
        case Buttons::OKCancel: return {{SB::Ok, SB::Cancel}, SB::Cancel};
        case Buttons::YesNo: return {{SB::Yes, SB::No}, SB::No};
        case Buttons::YesNoCancel: return {{SB::Yes, SB::No, SB::Cancel}, SB::Cancel};
        case Buttons::RetryCancel: return {{SB::Retry, SB::Cancel}, SB::Cancel};
    }
    return {{SB::Ok}, SB::Ok};
}

QMessageBox::Icon IconFor(Icon icon) {
    switch (icon) {
        case Icon::None: return QMessageBox::NoIcon;
        case Icon::Critical: return QMessageBox::Critical;
        case Icon::Question: return QMessageBox::Question;
        case Icon::Exclamation: return QMessageBox::Warning;
        case Icon::Information: return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

Answer AnswerFor(QMessageBox::StandardButton button) {
    switch (button) {
        case QMessageBox::Ok: return Answer::OK;
        case QMessageBox::Cancel: return Answer::Cancel;
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        case QMessageBox::Retry: return Answer::Retry;
        default: return Answer::Cancel;
    }
}

// A description may already show its patterns, as "CSV Files (*.csv)" does; Qt adds them
// again, so they go.
QString BareDescription(QString description) {
    description = description.trimmed();
    if (description.endsWith(u')')) {
        const qsizetype open = description.lastIndexOf(u'(');
        if (open > 0) description = description.left(open).trimmed();
    }
    return description;
}

QString PatternList(const QString& patterns) {
    QStringList list;
    for (const QString& p : patterns.split(u';', Qt::SkipEmptyParts)) {
        const QString trimmed = p.trimmed();
        if (!trimmed.isEmpty()) list << trimmed;
    }
    return list.join(u' ');
}

// A box sized for a short prompt would have the window manager cut a longer title: the box
// is made as wide as the title, its icon and the title bar's buttons.
void WidenForTitle(QMessageBox& box) {
    QFont bold = box.font();
    bold.setBold(true);
    const int width = QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + kTitleBarExtras;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace

Answer QtDialogs::msgBox(const std::string& prompt, Buttons buttons, const std::string& title,
                         Icon icon) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title.empty() ? QString::fromLatin1(kProgramTitle) : FromSystem(title));
    box.setTextFormat(Qt::PlainText);
    box.setText(PromptText(prompt));
    box.setIcon(IconFor(icon));
    const ButtonSet set = ButtonsFor(buttons);
    for (QMessageBox::StandardButton b : set.buttons) box.addButton(b);
    box.setDefaultButton(set.buttons.front());
    box.setEscapeButton(set.escape);
    WidenForTitle(box);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (clicked == nullptr) return AnswerFor(set.escape);
    return AnswerFor(box.standardButton(clicked));
}

std::optional<std::string> QtDialogs::openFile(const std::string& filter,
                                               const std::string& initialFolder) {
    QFileDialog dialog(QApplication::activeWindow());
    // Qt's own dialog, whose name filters can ignore letter case: the system writes
    // "salt???" for files named SALT001, and a native dialog may match the case as written.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFilter(dialog.filter() & ~QDir::Filters(QDir::CaseSensitive));
    const QStringList filters = NameFilters(filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (!initialFolder.empty()) {
        const std::string folder = map_.hostPath(initialFolder);
        dialog.setDirectory(QFile::decodeName(QByteArray::fromStdString(folder)));
    }
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    // The bytes the disk knows the file by, so the file system opens this very file.
    return QFile::encodeName(chosen.front()).toStdString();
}

QStringList QtDialogs::NameFilters(const std::string& filter) {
    const QStringList parts = FromSystem(filter).split(u'|');
    QStringList filters;
    if (parts.size() == 1) {
        const QString patterns = PatternList(parts.front());
        if (!patterns.isEmpty()) filters << patterns;
        return filters;
    }
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = PatternList(parts[i + 1]);
        if (patterns.isEmpty()) continue;
        QString description = BareDescription(parts[i]);
        if (description.isEmpty()) description = patterns;
        filters << description + QLatin1String(" (") + patterns + u')';
    }
    return filters;
}

}  // namespace vesk
