/*
 * Collects text lines with the font in force when each was added, and draws them as one document
 * when the job ends. Output goes to the PDF file named by VESK_PRINT_PDF, or to the default
 * printer if that is unset or empty. writePdf() shares the drawing code but takes its own lines
 * and leaves the queued job alone.
 */
#include "platform/qt/qt_printer.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QString>
#include <cstdlib>

namespace vesk {

namespace {

QString FromSystem(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The reports line their columns up with blanks, so a missing face must give way to
// another of fixed pitch, never to a proportional one.
QFont PrintFont(const std::string& name, int points) {
    QFont font(FromSystem(name));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    // QFontInfo describes the face actually matched, not the one requested. The size is set after
    // this because the fallback replaces the whole font.
    if (!QFontInfo(font).fixedPitch()) font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(points > 0 ? points : 10);
    return font;
}

}  // namespace

std::string QtPrinter::PdfFile() {
    const char* file = std::getenv("VESK_PRINT_PDF");
    return file != nullptr ? std::string(file) : std::string();
}

bool QtPrinter::reachable() {
    const bool reached = !PdfFile().empty() || !QPrinterInfo::defaultPrinter().isNull();
    // Stays set through later successful checks until takeMissedJob() reads and clears it.
    missed_ |= !reached;
    return reached;
}

bool QtPrinter::takeMissedJob() {
    const bool missed = missed_;
    missed_ = false;
    return missed;
}

bool QtPrinter::writePdf(const std::vector<std::string>& lines, const std::string& file) {
    std::vector<Line> page;
    for (const std::string& line : lines) page.push_back({line, font_, points_});
    return Render(page, file);
}

void QtPrinter::setFont(const std::string& name, int points) {
    font_ = name;
    points_ = points;
}

void QtPrinter::printLine(const std::string& line) {
    lines_.push_back({line, font_, points_});
}

void QtPrinter::endJob() {
    std::vector<Line> lines;
    // The queue is emptied before drawing, so the next job starts fresh; an empty job prints no
    // page.
    lines.swap(lines_);
    if (lines.empty()) return;
    Render(lines, PdfFile());
}

bool QtPrinter::Render(const std::vector<Line>& lines, const std::string& pdf) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Vesk"));
    if (!pdf.empty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromLocal8Bit(pdf));
    }
    QPainter painter;
    if (!painter.begin(&printer)) return false;

    const qreal pageHeight = printer.height();
    qreal y = 0;
    const Line* fontOf = nullptr;  // the line whose font the painter holds
    for (const Line& line : lines) {
        if (fontOf == nullptr || line.font != fontOf->font || line.points != fontOf->points) {
            painter.setFont(PrintFont(line.font, line.points));
            fontOf = &line;
        }
        const QFontMetricsF metrics(painter.font(), &printer);
        // With a page height of 1000 and a line height of 60, a line at y = 950 would end at 1010
        // and moves to a new page. The y > 0 test keeps a line taller than the page from leaving a
        // blank page before it.
        if (y > 0 && y + metrics.height() > pageHeight) {
            printer.newPage();
            y = 0;
        }
        // drawText takes the baseline, so the ascent is added to the top of the line.
        painter.drawText(QPointF(0, y + metrics.ascent()), FromSystem(line.text));
        y += metrics.lineSpacing();
    }
    return painter.end();
}

}  // namespace vesk
