// While a full scan of a large tree runs, how free does the model's thread stay?
// Prints the longest gap between 10 ms timer ticks and the resident memory before and after.
//
//   bench_scan_latency [TREE_ENTRIES]     (default 300000; the tree is generated and removed)

#include "bench_support.h"
#include "model/session.h"
#include "rules/rules.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    const int entries = argc > 1 ? std::atoi(argv[1]) : 300000;
    QTemporaryDir home;
    QCoreApplication app(argc, argv);

    // The tree sits where a rule measures it whole: one application cache folder.
    const QString caches = home.filePath(QStringLiteral("Library/Caches"));
    QDir().mkpath(caches);
    std::printf("generating %d entries...\n", entries);
    std::fflush(stdout);
    if (!Bench::generateTree(QStringLiteral("home"), caches + QStringLiteral("/com.example.big"),
                             entries)) {
        std::fprintf(stderr, "tree generator not found (set HALCYRA_GEN_TREES)\n");
        return 1;
    }

    for (int run = 0; run < 3; ++run) {
        Session model(Core::ScanContext(QFile::encodeName(home.path())));
        const long rssBefore = Bench::currentRssKiB();
        QElapsedTimer sinceTick;
        QElapsedTimer scanTime;
        qint64 longestGap = 0;
        int ticks = 0;
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            longestGap = std::max(longestGap, sinceTick.restart());
            ++ticks;
        });
        QObject::connect(&model, &Session::scanFinished, &app, &QCoreApplication::quit);
        timer.start(10);
        sinceTick.start();
        scanTime.start();
        model.startScan();
        app.exec();
        timer.stop();
        std::printf("run %d: scan %lld ms, %d ticks, longest gap between 10 ms ticks %lld ms, "
                    "items %d, RSS before %ld KiB, after %ld KiB, peak %ld KiB\n",
                    run + 1, static_cast<long long>(scanTime.elapsed()), ticks,
                    static_cast<long long>(longestGap), model.foundCount(), rssBefore,
                    Bench::currentRssKiB(), Bench::peakRssKiB());
    }
    return 0;
}
