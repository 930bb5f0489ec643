#include "cli/cli_support.h"

#include "cli/interrupt_watch.h"
#include "cli/scan_output.h"
#include "model/app_model.h"

#include <QEventLoop>

#include <cstdio>
#include <cstdlib>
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

FilePath absoluteFolderPath(const FilePath& path) {
    FilePath full = path;
    if (!full.startsWith('/')) {
        char* cwd = ::getcwd(nullptr, 0);
        full = FilePath(cwd ? cwd : "") + '/' + path;
        std::free(cwd);
    }
    QList<QByteArray> kept;
    for (const QByteArray& part : full.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            if (!kept.isEmpty())
                kept.removeLast();
            continue;
        }
        kept.append(part);
    }
    return '/' + kept.join('/');
}

bool useHomeFolder(const FilePath& dir) {
    struct stat info {};
    if (::stat(dir.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        std::fprintf(stderr, "halcyra: %s is not a folder\n",
                     terminalText(dir).toUtf8().constData());
        return false;
    }
    const FilePath home = absoluteFolderPath(dir);
    ::setenv("HOME", home.constData(), 1);
    // The caller's XDG and tool folders describe the caller's own home; one that lies outside
    // the home given here would send the rules (and the Trash) there, so the home's defaults
    // apply instead.
    for (const char* name : {"XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME",
                             "RUSTUP_HOME", "PYENV_ROOT", "NVM_DIR", "SDKMAN_DIR", "ANDROID_HOME",
                             "ANDROID_AVD_HOME", "ANDROID_USER_HOME"}) {
        const FilePath value = qgetenv(name);
        if (!value.isEmpty() && !absoluteFolderPath(value).startsWith(home + '/'))
            ::unsetenv(name);
    }
    return true;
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

    if (cancelled)
        std::fprintf(stderr, "Scan cancelled.\n");
    return !cancelled;
}

QList<ScanItem> Session::items() const {
    QList<ScanItem> items;
    for (const auto& list : model_.results())
        items.append(list);
    return items;
}

} // namespace Cli
