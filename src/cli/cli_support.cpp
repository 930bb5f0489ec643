#include "cli/cli_support.h"

#include "cli/interrupt_watch.h"
#include "cli/scan_progress.h"
#include "core/absolute_path.h"
#include "model/reclaim_tally.h"
#include "model/selection_index.h"
#include "model/session.h"

#include <QTimer>

#include <cstdio>
#include <memory>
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

std::optional<Core::ScanContext> commandContext(const FilePath& home) {
    return home.isEmpty() ? Core::ScanContext::forThisProcess() : homeFolderContext(home);
}

void scan(Terminal& terminal, bool progress, std::function<void(bool whole)> done) {
    Session& session = terminal.session();
    // Holds this scan's connections until it has ended; either way of ending it ends it once.
    auto* scope = new QObject(&session);
    auto status = std::make_shared<ScanProgress>(progress && ::isatty(STDERR_FILENO) == 1,
                                                 session.context().home());
    auto ended = std::make_shared<bool>(false);
    const auto end = [&terminal, scope, status, ended, done = std::move(done)](bool whole) {
        if (*ended)
            return;
        *ended = true;
        terminal.onInterrupt({});
        status->end();
        scope->deleteLater();
        done(whole);
    };
    QObject::connect(&session, &Session::scanFinished, scope, [end] { end(true); });
    terminal.onInterrupt([end, &session] {
        session.cancelScan();
        end(false);
    });

    session.startScan();
    // Connected after the session's own connection: the batch is merged when the line is drawn.
    if (ScanStream* stream = session.scanTask()) {
        QObject::connect(stream, &ScanStream::batchArrived, scope,
                         [status, ended, &session](const ScanBatch& batch) {
                             if (!*ended)
                                 status->unitDone(batch.unit, session.foundCount(),
                                                  session.foundBytes());
                         });
    }
    status->show(0, 0);
}

void useSettingsOptions(Session& model, const std::optional<FilePath>& config,
                        const QStringList& excludes) {
    if (config)
        model.setSettingsFile(*config);
    model.setExtraExcludes(excludes);
}

bool settingsWereUsable(const Session& model) {
    if (model.settingsError().isEmpty())
        return true;
    std::fprintf(stderr, "halcyra: %s\n",
                 terminalText(model.settingsError().toUtf8()).toUtf8().constData());
    return false;
}

ListTotals listedTotals(const Session& model) {
    SelectionIndex index;
    index.layOut(model.results());
    QSet<QByteArray> all;
    ListTotals totals;
    for (const auto& items : model.results()) {
        for (const ScanItem& item : items)
            all.insert(item.id());
        totals.count += items.size();
    }
    index.choose(all);
    ReclaimTally tally(model.linkTable());
    index.forEachKept([&](const ScanItem& item) {
        totals.bytes += item.size;
        tally.add(item);
    });
    totals.reclaimable = tally.total();
    return totals;
}

ListTotals selectionTotals(const Session& model) {
    const Session::SelectionTotals selected = model.selectedTotals();
    return {selected.count, selected.bytes, selected.reclaimable, true};
}

QList<ScanItem> Terminal::items() const {
    QList<ScanItem> items;
    for (const auto& list : session_.results())
        items.append(list);
    return listingOrder(items);
}

int Terminal::exec(const std::function<void(const Finish&)>& start) {
    // Outlives the loop: whatever `start` sets going may keep it and call it later.
    const Finish finish = [](int status) { QCoreApplication::exit(status); };
    QTimer::singleShot(0, &app_, [this, &start, &finish] {
        start(finish);
        // Heard from the next turn on, when the stage `start` began has said what Ctrl+C does;
        // one that came earlier waits in the pipe until then.
        auto* watch = new InterruptWatch(&app_);
        QObject::connect(watch, &InterruptWatch::interrupted, &app_, [this] {
            // A copy: the handler may replace itself while it runs.
            if (const std::function<void()> handler = interrupt_)
                handler();
        });
    });
    return QCoreApplication::exec();
}

} // namespace Cli
