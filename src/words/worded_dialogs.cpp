/*
 * Puts the session's questions into words and hands them to the plain choosers and alerts that a
 * subclass provides. Answers come back through callbacks: the folder and alert callbacks are
 * passed straight on, while saving a report does its work inside the chooser's callback, from
 * building the text to the notice.
 */
#include "words/worded_dialogs.h"

#include "core/byte_text.h"
#include "core/file_write.h"
#include "words/report_text.h"

#include <QDate>

void WordedDialogs::chooseMoveFolder(qint64 projects, qint64 bytes,
                                     std::function<void(std::optional<FilePath>)> done) {
    const QString message = QStringLiteral("Move ") +
                            countedNoun(projects, QStringLiteral("project")) +
                            QStringLiteral(" (") + byteText(bytes) +
                            QStringLiteral(") to\u2026 \u2014 pick a folder on an external drive "
                                           "to free space on ") +
                            thisComputer() + QLatin1Char('.');
    chooseFolder(message, QStringLiteral("Move Here"), std::move(done));
}

void WordedDialogs::sameDiskAlert(std::function<void(SameDiskChoice)> done) {
    // Calls the five-argument overload, which the subclass implements, not itself. Choosing
    // another folder comes first and is therefore the default.
    sameDiskAlert(QStringLiteral("That folder is on the same disk"),
                  QStringLiteral("Moving there won\u2019t free any space. Choose a folder on an "
                                 "external drive instead?"),
                  QStringLiteral("Choose Another Folder"), QStringLiteral("Move Anyway"),
                  std::move(done));
}

void WordedDialogs::saveReport(std::function<ReportContent()> content) {
    // The callback keeps a copy of `content` but only a pointer to this object, which must still
    // exist when the chooser answers.
    chooseSaveFile(
        reportFileName(QDate::currentDate()), [this, content](std::optional<FilePath> path) {
            if (!path || path->isEmpty())
                return;
            // Asked for only once a path is chosen, so a cancelled save builds nothing and the
            // report holds the results as they are at that moment.
            const ReportContent report = content();
            std::optional<Incomplete> incomplete;
            // A list that is present but empty still marks the scan as stopped, and the report
            // gets its closing row.
            if (report.notScanned)
                incomplete = Incomplete{*report.notScanned};
            const bool saved = writeFileAtomically(
                *path,
                reportText(report.items, report.selection, incomplete, report.unreadable).toUtf8());
            notice((saved ? QStringLiteral("Report saved to ")
                          : QStringLiteral("The report could not be saved to ")) +
                   displayText(*path));
        });
}
