/*
 * The report is built inside the callback, so it holds the results and selection of the moment the
 * dialog calls it.
 */
#include "model/session.h"

void Session::exportReport() {
    if (!dialogs_)
        return;
    dialogs_->saveReport([this] {
        ReportContent report;
        for (const auto& list : std::as_const(results_))
            report.items.append(list);
        report.selection = selection_;
        if (scanStopped_)
            report.notScanned = notScanned();
        report.unreadable = unreadablePaths();
        return report;
    });
}
