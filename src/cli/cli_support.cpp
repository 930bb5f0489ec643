/*
 * Drives the model from a terminal: checks the chosen folder, hands over the settings options,
 * runs a scan to its end in a local event loop and adds up the results. The settings options
 * belong before scanToEnd() and settingsWereUsable() after it, because the model reports a
 * settings error through its own state. The totals and the item list are then read from the same
 * model.
 */
#include "cli/cli_support.h"

#include "cli/interrupt_watch.h"
#include "cli/scan_progress.h"
#include "core/absolute_path.h"
#include "model/app_model.h"
#include "model/reclaim_tally.h"
#include "model/selection_index.h"

#include <QEventLoop>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace Cli {

std::optional<Core::ScanContext> homeFolderContext(const FilePath& dir) {
    struct stat info {};
    // stat() follows symbolic links, so a link to a folder passes; a missing path and a plain file
    // get the same message.
    if (::stat(dir.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        std::fprintf(stderr, "halcyra: %s is not a folder\n",
                     terminalText(dir).toUtf8().constData());
        return std::nullopt;
    }
    return Core::ScanContext::forChosenHome(Core::absoluteFolderPath(dir));
}

bool scanToEnd(AppModel& model, bool progress) {
    QEventLoop loop;
    InterruptWatch watch;
    ScanProgress status(progress && ::isatty(STDERR_FILENO) == 1, model.context().home());
    bool cancelled = false;

    QObject::connect(&model, &AppModel::scanFinished, &loop, &QEventLoop::quit);
    // Quits the loop itself instead of waiting for scanFinished; the flag is what tells the two
    // endings apart.
    QObject::connect(&watch, &InterruptWatch::interrupted, &loop, [&] {
        cancelled = true;
        model.cancelScan();
        loop.quit();
    });

    model.startScan();
    // Connected after the model's own connection: the batch is merged when the line is drawn.
    if (ScanStream* stream = model.scanTask()) {
        QObject::connect(stream, &ScanStream::batchArrived, &loop,
                         [&status, &model](const ScanBatch& batch) {
                             status.unitDone(batch.unit, model.foundCount(), model.foundBytes());
                         });
    }
    status.show(0, 0);
    loop.exec();
    status.end();
    return !cancelled;
}

void useSettingsOptions(AppModel& model, const std::optional<FilePath>& config,
                        const QStringList& excludes) {
    if (config)
        model.setSettingsFile(*config);
    model.setExtraExcludes(excludes);
}

bool settingsWereUsable(const AppModel& model) {
    if (model.settingsError().isEmpty())
        return true;
    std::fprintf(stderr, "halcyra: %s\n",
                 terminalText(model.settingsError().toUtf8()).toUtf8().constData());
    return false;
}

ListTotals listedTotals(const AppModel& model) {
    SelectionIndex index;
    index.layOut(model.results());
    QSet<QByteArray> all;
    ListTotals totals;
    for (const auto& items : model.results()) {
        for (const ScanItem& item : items)
            all.insert(item.id());
        totals.count += items.size();
    }
    // The count takes in every listed item, while the bytes come only from what the index keeps
    // once all ids are chosen, so an item inside another adds no bytes twice.
    index.choose(all);
    ReclaimTally tally(model.linkTable());
    index.forEachKept([&](const ScanItem& item) {
        totals.bytes += item.size;
        tally.add(item);
    });
    totals.reclaimable = tally.total();
    return totals;
}

ListTotals selectionTotals(const AppModel& model) {
    const AppModel::SelectionTotals selected = model.selectedTotals();
    return {selected.count, selected.bytes, selected.reclaimable, true};
}

// The lists are joined before sorting, so the order runs across all of them rather than within
// each.
QList<ScanItem> Session::items() const {
    QList<ScanItem> items;
    for (const auto& list : model_.results())
        items.append(list);
    return listingOrder(items);
}

} // namespace Cli
