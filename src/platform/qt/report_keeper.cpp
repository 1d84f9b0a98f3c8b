/*
 * Passes writes on to the wrapped file system and, after a ".prn" file is written, reports its
 * place through onReport, adding a PDF if a print job was missed.
 */
#include "platform/qt/report_keeper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace vesk {

// Case is ignored, so "RUN.PRN" counts; a bare ".prn" does not.
bool ReportKeeper::IsReport(const std::string& path) {
    return path.size() > 4 && QString::fromLatin1(path.substr(path.size() - 4)).toLower() == ".prn";
}

bool ReportKeeper::writeLines(const std::string& path, const std::vector<std::string>& lines) {
    if (!fs_.writeLines(path, lines)) return false;
    if (!IsReport(path)) return true;
    const QFileInfo prn(QFile::decodeName(QByteArray::fromStdString(map_.hostPath(path))));
    const QString folder = QDir::toNativeSeparators(prn.absolutePath());
    QString note =
        QStringLiteral("Report saved in %1: %2.prn and %2.htm").arg(folder, prn.completeBaseName());
    // Asking uses up the missed job, so it is asked only once a report has been written; a failed
    // write leaves it for the next.
    if (printer_.takeMissedJob()) {
        const QString pdf = prn.absolutePath() + u'/' + prn.completeBaseName() + ".pdf";
        if (printer_.writePdf(lines, QFile::encodeName(pdf).toStdString()))
            note += QStringLiteral("; not printed, its pages are in %1.pdf")
                        .arg(prn.completeBaseName());
        else
            note += QStringLiteral("; not printed");
    }
    if (onReport) onReport(note.toLatin1().toStdString() + ".");
    return true;
}

}  // namespace vesk
