#pragma once

#include "core/cleanup_category.h"
#include "core/scan_item.h"

#include <QByteArray>
#include <QList>
#include <QSet>

#include <functional>
#include <optional>

// What a report of the scan holds, for the dialog that saves it.
struct ReportContent {
    QList<ScanItem> items;
    QSet<QByteArray> selection;
    // Set when the scan was stopped: the shown categories it never looked through.
    std::optional<QList<CleanupCategory>> notScanned;
    QList<FilePath> unreadable;
};

// The few questions the session asks the user, as values; words/worded_dialogs puts them in
// words. Answers come back through the callbacks, later or at once; the app answers with real
// dialogs, the tests with scripted ones.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    enum class SameDiskChoice { chooseAnotherFolder, moveAnyway };

    // Where to move `projects` selected projects, which free `bytes` on this disk. Nothing when
    // cancelled.
    virtual void chooseMoveFolder(qint64 projects, qint64 bytes,
                                  std::function<void(std::optional<FilePath>)> done) = 0;
    // The folder chosen lies on the disk the projects are on: moving frees nothing there.
    virtual void sameDiskAlert(std::function<void(SameDiskChoice)> done) = 0;
    // Saves the report where the user chooses, and says where it went; `report` is asked for
    // once the place is chosen, so it holds the results of that moment.
    virtual void saveReport(std::function<ReportContent()> report) = 0;
};
