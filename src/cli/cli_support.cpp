#include "cli/cli_support.h"

#include "cli/interrupt_watch.h"
#include "cli/scan_output.h"
#include "core/absolute_path.h"
#include "model/app_model.h"

#include <QEventLoop>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace Cli {

const char* const scanUsage = "usage: halcyra scan [--home DIR] [--csv FILE|-] [--json]";
const char* const cleanUsage =
    "usage: halcyra clean [--home DIR] [--category RAW]... [--path PATH]... [--delete] "
    "[--empty-logs] [--dry-run] [--yes]";
const char* const fullUsage =
    "usage: halcyra scan [--home DIR] [--csv FILE|-] [--json] | halcyra clean [--home DIR] "
    "[--category RAW]... [--path PATH]... [--delete] [--empty-logs] [--dry-run] [--yes] | "
    "halcyra --help | halcyra --version";

int usageError(const QByteArray& detail, const char* usage) {
    std::fprintf(stderr, "halcyra: %s \u2014 %s\n", detail.constData(), usage);
    return 2;
}

std::optional<Core::ScanContext> homeFolderContext(const FilePath& dir) {
    struct stat info {};
    if (::stat(dir.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        std::fprintf(stderr, "halcyra: %s is not a folder\n",
                     terminalText(dir).toUtf8().constData());
        return std::nullopt;
    }
    return Core::ScanContext::forChosenHome(Core::absoluteFolderPath(dir));
}

bool scanToEnd(AppModel& model) {
    QEventLoop loop;
    InterruptWatch watch;
    ScanProgress progress(::isatty(STDERR_FILENO) == 1);
    bool cancelled = false;

    QObject::connect(&model, &AppModel::scanFinished, &loop, &QEventLoop::quit);
    QObject::connect(&watch, &InterruptWatch::interrupted, &loop, [&] {
        cancelled = true;
        model.cancelScan();
        loop.quit();
    });

    model.startScan();
    if (ScanStream* stream = model.scanTask()) {
        QObject::connect(stream, &ScanStream::batchArrived, &loop,
                         [&progress](const ScanBatch& batch) { progress.unitDone(batch); });
    }
    progress.begin();
    loop.exec();
    progress.end();
    return !cancelled;
}

QList<ScanItem> Session::items() const {
    QList<ScanItem> items;
    for (const auto& list : model_.results())
        items.append(list);
    return items;
}

} // namespace Cli
