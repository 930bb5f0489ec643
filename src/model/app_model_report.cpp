#include "model/app_model.h"

#include "model/report.h"

#include <QDate>

void AppModel::exportReport() {
    if (!dialogs_)
        return;
    dialogs_->chooseSaveFile(
        reportFileName(QDate::currentDate()), [this](std::optional<FilePath> path) {
            if (!path || path->isEmpty())
                return;
            QList<ScanItem> items;
            for (const auto& list : results_)
                items.append(list);
            // The report is written whole or not at all; a failed write
            // leaves the earlier file as it was.
            std::optional<Incomplete> incomplete;
            if (scanStopped_)
                incomplete = Incomplete{notScanned()};
            const bool saved = writeFileAtomically(
                *path, reportText(items, selection_, incomplete, unreadablePaths()).toUtf8());
            dialogs_->notice((saved ? QStringLiteral("Report saved to ")
                                    : QStringLiteral("The report could not be saved to ")) +
                             displayText(*path));
        });
}
