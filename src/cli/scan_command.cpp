#include "cli/scan_command.h"

#include "cli/scan_output.h"
#include "model/app_model.h"
#include "model/report.h"
#include "scan/scan_driver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

const char* const usageLine =
    "usage: halcyra scan [--home DIR] [--csv FILE|-] [--json] | halcyra --help | halcyra --version";

std::atomic<bool> interrupted{false};

void onInterrupt(int) {
    interrupted = true;
}

struct Options {
    QByteArray home;
    std::optional<QByteArray> csv;
    bool json = false;
};

int usageError(const QByteArray& detail) {
    std::fprintf(stderr, "halcyra: %s \u2014 %s\n", detail.constData(), usageLine);
    return 2;
}

void printHelp() {
    std::printf(
        "Halcyra finds disk space lost to regenerable files in your home folder.\n\n"
        "%s\n\n"
        "  scan            scan the home folder and list what could be reclaimed\n"
        "  --home DIR      scan DIR as the home folder instead of your own\n"
        "  --csv FILE      also write the CSV report to FILE (\"-\" for standard output)\n"
        "  --json          print one JSON object per item instead of the table\n"
        "  --help          show this help\n"
        "  --version       show the version\n\n"
        "Nothing is changed: the scan only reads. Progress goes to standard error when it is a\n"
        "terminal. Ctrl+C stops the scan.\n",
        usageLine);
}

} // namespace

int runCommandLine(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--help") == 0) {
        printHelp();
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("halcyra %s\n", HALCYRA_VERSION);
        return 0;
    }
    if (argc < 2 || std::strcmp(argv[1], "scan") != 0)
        return usageError(QByteArray("unknown command: ") + (argc >= 2 ? argv[1] : ""));

    Options options;
    for (int i = 2; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0) {
            printHelp();
            return 0;
        }
        if (std::strcmp(arg, "--json") == 0) {
            options.json = true;
        } else if (std::strcmp(arg, "--home") == 0 || std::strcmp(arg, "--csv") == 0) {
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
                return usageError(QByteArray(arg) + " needs a value");
            (std::strcmp(arg, "--home") == 0 ? options.home : options.csv.emplace()) = argv[++i];
        } else {
            return usageError(QByteArray("unknown option: ") + arg);
        }
    }
    if (options.json && options.csv && *options.csv == "-")
        return usageError("--json and --csv - both want standard output");

    if (!options.home.isEmpty()) {
        // The engine reads the home folder once per process: set it before anything asks.
        const QFileInfo info(QFile::decodeName(options.home));
        if (!info.isDir()) {
            std::fprintf(stderr, "halcyra: %s is not a folder\n", options.home.constData());
            return 1;
        }
        qputenv("HOME", QFile::encodeName(info.absoluteFilePath()));
    }

    int fakeArgc = 1;
    QCoreApplication app(fakeArgc, argv);

    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);

    AppModel model;
    ScanProgress progress(::isatty(STDERR_FILENO) == 1);
    bool cancelled = false;

    QObject::connect(&model, &AppModel::scanFinished, &app, [&] { app.quit(); });
    QTimer interruptPoll;
    QObject::connect(&interruptPoll, &QTimer::timeout, &app, [&] {
        if (!interrupted)
            return;
        cancelled = true;
        model.cancelScan();
        app.quit();
    });
    interruptPoll.start(50);

    model.startScan();
    if (ScanStream* stream = model.scanTask()) {
        QObject::connect(stream, &ScanStream::batchArrived, &app,
                         [&progress](const ScanBatch& batch) { progress.unitDone(batch); });
    }
    progress.begin();
    app.exec();
    progress.end();

    if (cancelled) {
        std::fprintf(stderr, "Scan cancelled.\n");
        return 130;
    }

    QList<ScanItem> items;
    for (const auto& list : model.results())
        items.append(list);

    bool ok = true;
    if (options.csv) {
        const QByteArray csv = reportText(items, model.selection()).toUtf8();
        if (*options.csv == "-") {
            ok = std::fwrite(csv.constData(), 1, csv.size(), stdout) ==
                 static_cast<size_t>(csv.size());
        } else if (!writeFileAtomically(*options.csv, csv)) {
            std::fprintf(stderr, "halcyra: could not write %s: %s\n", options.csv->constData(),
                         std::strerror(errno));
            ok = false;
        }
    }
    const bool stdoutTaken = options.csv && *options.csv == "-";
    if (options.json)
        printJsonLines(items, model.selection(), stdout);
    else if (!stdoutTaken)
        printTable(items, stdout);
    std::fflush(stdout);
    return ok ? 0 : 1;
}
