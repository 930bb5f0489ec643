// How long does a full scan of a large developer home take, next to `du -sxB1` over the same
// folders? Generates a synthetic home, runs every unit the way the scan driver does (one
// thread per unit), and prints medians of warm-cache runs in pairs, the ratio of wall and of
// CPU time, the cores the scan kept busy, each unit's time and the peak memory.
//
//   bench_scan [--entries N] [--runs R] [--root DIR] [--keep] [--wide-folder N]
//
// --entries      size of the generated home (default 1000000)
// --runs         timed runs of each side (default 5), after one warm-up run of each
// --root         scan an existing home made by an earlier --keep run instead of generating one
// --keep         leave the generated home in place (its path is printed)
// --wide-folder  also generate Projects/dump, one folder of N files, where projects are searched

#include "bench_support.h"
#include "rules/rules.h"
#include "scan/cancellation.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>
#include <QProcess>

#include <cstdio>
#include <fcntl.h>
#include <ftw.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// An empty root asks for a generated home, and a wideFolder of 0 leaves out the extra folder.
struct Options {
    int entries = 1'000'000;
    int runs = 5;
    QString root;
    bool keep = false;
    int wideFolder = 0;
};

// Unknown arguments, and an option at the end without its value, are passed over and the defaults
// stay. Text that is not a number becomes 0, which is raised to one run for --runs.
Options parse(const QStringList& arguments) {
    Options options;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (a == QLatin1String("--entries") && i + 1 < arguments.size())
            options.entries = arguments.at(++i).toInt();
        else if (a == QLatin1String("--runs") && i + 1 < arguments.size())
            options.runs = std::max(1, arguments.at(++i).toInt());
        else if (a == QLatin1String("--root") && i + 1 < arguments.size())
            options.root = arguments.at(++i);
        else if (a == QLatin1String("--keep"))
            options.keep = true;
        else if (a == QLatin1String("--wide-folder") && i + 1 < arguments.size())
            options.wideFolder = arguments.at(++i).toInt();
    }
    return options;
}

// True only for a normal exit with status 0; a program that could not start also gives false.
// Standard output is dropped and errors are shown. An empty directory keeps the current one, and
// there is no time limit.
bool run(const QString& program, const QStringList& arguments,
         const QString& directory = QString()) {
    QProcess process;
    process.setWorkingDirectory(directory);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// Makes the parent folders first and truncates an existing file. A size of 0 leaves an empty file.
bool writeData(const QString& path, qint64 bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray block(1 << 20, 'x');
    // `left` may drop below zero, which ends the loop: 5 MiB takes five writes of the 1 MiB block,
    // 100 bytes take one write of 100.
    for (qint64 left = bytes; left > 0; left -= block.size())
        file.write(block.constData(), std::min<qint64>(left, block.size()));
    return true;
}

// The shape of a developer's home: dormant and idle projects with node_modules and build
// output, a browser-sized application cache, a package-manager cache, a compiler cache, build
// products, language versions, logs and a crowded Downloads.
bool generateHome(const QString& home, int entries, int wideFolder) {
    struct Part {
        const char* kind;
        const char* folder;
        double share;
    };
    // The shares add up to 1, so the parts together come to about `entries`. The idle date and the
    // files written further down rely on these folder names.
    const Part parts[] = {
        {"home", "Developer/work", 0.30}, // dormant projects (dates 2017-2020)
        {"home", "Projects/web", 0.20},   // re-dated below: idle for 200 days
        {"wide", "Projects/engine/target", 0.05},
        {"home", "Library/Caches/com.example.browser", 0.12},
        {"wide", ".npm/_cacache", 0.08},
        {"wide", ".cache/go-build", 0.04},
        {"home", "Library/Developer/Xcode/DerivedData/App-abcdef", 0.04},
        {"wide", ".rustup/toolchains/1.70.0-x86_64-unknown-linux-gnu", 0.04},
        {"wide", ".rustup/toolchains/stable-x86_64-unknown-linux-gnu", 0.04},
        {"wide", "Library/Logs/App", 0.04},
        {"wide", "Downloads/Old Installer.pkg", 0.05},
    };
    for (const Part& part : parts) {
        const QString target = home + '/' + QString::fromLatin1(part.folder);
        // The parent folder is made here, and the target itself is left to the generator.
        QDir().mkpath(QFileInfo(target).path());
        // With 1,000,000 entries a share of 0.04 gives 40,000. With 10,000 it would give 400 and
        // is raised to 1,000, so a small home ends up larger than asked for.
        const int count = std::max(1000, static_cast<int>(entries * part.share));
        std::printf("  %-48s %8d entries (%s)\n", part.folder, count, part.kind);
        std::fflush(stdout);
        if (!Bench::generateTree(QString::fromLatin1(part.kind), target, count))
            return false;
    }
    if (wideFolder > 0 && !Bench::generateTree(QStringLiteral("wide"),
                                               home + QStringLiteral("/Projects/dump"), wideFolder))
        return false;
    if (!writeData(home + QStringLiteral("/Projects/engine/Cargo.toml"), 100) ||
        !writeData(home + QStringLiteral("/.rustup/settings.toml"), 0))
        return false;
    {
        // Replaces the empty file just made: writeData produced the folder and the file, and this
        // puts in the text that names the default toolchain.
        QFile settings(home + QStringLiteral("/.rustup/settings.toml"));
        if (!settings.open(QIODevice::WriteOnly) ||
            settings.write("version = \"12\"\ndefault_toolchain = \"stable\"\n") < 0)
            return false;
    }
    // touch reads @N as seconds since 1970; 200 days are 17,280,000 seconds.
    const QString idle =
        QStringLiteral("@%1").arg(QDateTime::currentSecsSinceEpoch() - 200 * 86'400);
    // Comes after everything under Projects has been written, since adding an entry would renew
    // its folder's date. With -h a symbolic link gets the date itself instead of passing it on to
    // its target.
    if (!run(QStringLiteral("/usr/bin/find"),
             {home + QStringLiteral("/Projects"), QStringLiteral("-exec"), QStringLiteral("touch"),
              QStringLiteral("-h"), QStringLiteral("-d"), idle, QStringLiteral("{}"),
              QStringLiteral("+")}))
        return false;

    // Three logs of 60 MiB and three disk images of 5 MiB, written in full so that they take up
    // real blocks.
    for (int i = 0; i < 3; ++i) {
        if (!writeData(home + QStringLiteral("/Library/Logs/server%1.log").arg(i), 60 << 20) ||
            !writeData(home + QStringLiteral("/Downloads/Tool%1.dmg").arg(i), 5 << 20))
            return false;
    }
    const QString app = home + QStringLiteral("/zip-source");
    // zip runs inside zip-source, so Demo.app sits at the top of the archive. Storing without
    // compression (-0) keeps the archive near 3 MiB; a run of one repeated letter would otherwise
    // shrink to almost nothing.
    if (!writeData(app + QStringLiteral("/Demo.app/Contents/MacOS/Demo"), 3 << 20) ||
        !run(QStringLiteral("/usr/bin/zip"),
             {QStringLiteral("-0qr"), home + QStringLiteral("/Downloads/Demo.zip"),
              QStringLiteral("Demo.app")},
             app))
        return false;
    // The archive's source must not stay in the home as an extra folder to scan, so failing to
    // remove it fails the whole generation.
    return QDir(app).removeRecursively();
}

// nftw passes no caller state to its callback, so the count lives outside it, one per thread; main
// sets it to 0 before its walk.
thread_local qint64 counted = 0;
int countEntry(const char*, const struct stat*, int, struct FTW*) {
    ++counted;
    return 0;
}

// User plus system time. RUSAGE_SELF covers all threads of this process, RUSAGE_CHILDREN the
// children that have ended and been waited for.
double cpuSeconds(int who) {
    struct rusage usage {};
    ::getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct ScanRun {
    double total = 0;
    double cpu = 0;
    QMap<ScanUnit, double> unitSeconds;
    QMap<ScanUnit, qsizetype> unitItems;
    qint64 bytes = 0;
};

// Starts one thread per unit, waits for all of them and then gathers the results. CPU time is the
// difference of two readings around the work, so it includes whatever else this process did
// meanwhile.
ScanRun scanOnce(const Core::ScanContext& context) {
    ScanRun result;
    // Both vectors get their full size up front, one slot per unit. Each thread writes its own
    // slot alone, so no lock is needed and nothing is moved while the threads run.
    std::vector<double> seconds(scanUnitCount);
    std::vector<QList<ScanItem>> items(scanUnitCount);
    std::stop_source stop;
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    QElapsedTimer total;
    // Started before the runner is made, so its setup counts as scan time.
    total.start();
    // Like the scan driver: the units of one scan share one survey of the projects.
    const auto runner = Rules::runnerForOneScan(context);
    {
        std::vector<std::thread> workers;
        for (int i = 0; i < scanUnitCount; ++i) {
            // `i` and the token are copied because the loop moves on while the thread runs. The
            // rest is captured by reference, which holds because the threads are joined before
            // those variables go away.
            workers.emplace_back([&, i, token = stop.get_token()] {
                // Created on the worker's own thread and kept for the whole unit. Nothing here
                // requests a stop, so the units run to their end.
                CancellationScope scope(token);
                QElapsedTimer timer;
                timer.start();
                items[i] = runner(allScanUnits()[i]);
                seconds[i] = timer.nsecsElapsed() / 1e9;
            });
        }
        for (std::thread& worker : workers)
            worker.join();
    }
    result.total = total.nsecsElapsed() / 1e9;
    result.cpu = cpuSeconds(RUSAGE_SELF) - cpuBefore;
    // The joins above make the threads' writes visible, so the slots can be read without a lock.
    for (int i = 0; i < scanUnitCount; ++i) {
        result.unitSeconds.insert(allScanUnits()[i], seconds[i]);
        result.unitItems.insert(allScanUnits()[i], items[i].size());
        for (const ScanItem& item : items[i])
            result.bytes += item.size;
    }
    return result;
}

struct DuRun {
    double total = 0;
    double cpu = 0;
};

// run() waits for du, so its CPU time is already in the second reading and the difference belongs
// to it. If du fails, a message is printed and the time taken is returned all the same.
DuRun duOnce(const QString& home) {
    const double cpuBefore = cpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer timer;
    timer.start();
    if (!run(QStringLiteral("/usr/bin/du"), {QStringLiteral("-sxB1"), home}))
        std::fprintf(stderr, "du failed\n");
    return {timer.nsecsElapsed() / 1e9, cpuSeconds(RUSAGE_CHILDREN) - cpuBefore};
}

} // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const Options options = parse(arguments);

    QString home = options.root;
    // Guards the removal at the end: a home given with --root is left in place.
    const bool generated = home.isEmpty();
    if (generated) {
        // The process ID in the name keeps two benchmarks running at once from sharing a home.
        home = QDir::tempPath() + QStringLiteral("/halcyra-bench-scan-%1").arg(::getpid());
        std::printf("generating a home of about %d entries in %s\n", options.entries,
                    qPrintable(home));
        if (!generateHome(home, options.entries, options.wideFolder)) {
            std::fprintf(stderr, "generating the home failed (is /work/shared/tools/gen_trees.py "
                                 "there, or HALCYRA_GEN_TREES set?)\n");
            // A failed generation can leave a partial home behind, so it goes even with --keep.
            QDir(home).removeRecursively();
            return 1;
        }
    }
    const Core::ScanContext context(QFile::encodeName(home));
    QCoreApplication app(argc, argv);

    counted = 0;
    ::nftw(QFile::encodeName(home).constData(), countEntry, 64, FTW_PHYS);
    std::printf("home %s: %lld entries\n", qPrintable(home), static_cast<long long>(counted));

    std::printf("warm-up...\n");
    std::fflush(stdout);
    // Its times stay out of the medians, but the item counts and the bytes printed at the end come
    // from this run.
    const ScanRun first = scanOnce(context);
    duOnce(home);

    QList<double> scanTimes;
    QList<double> duTimes;
    QList<double> ratios;
    QList<double> cpuRatios;
    QList<double> cores;
    QMap<ScanUnit, QList<double>> unitTimes;
    // Scan and du follow each other directly, so a slow spell of the machine tends to hit both
    // sides of a pair and affects their ratio less.
    for (int i = 0; i < options.runs; ++i) {
        const ScanRun scan = scanOnce(context);
        const DuRun du = duOnce(home);
        scanTimes.append(scan.total);
        duTimes.append(du.total);
        ratios.append(scan.total / du.total);
        cpuRatios.append(du.cpu > 0 ? scan.cpu / du.cpu : 0.0);
        // CPU time over wall time: 6 s of CPU in 2 s of wall time means 3 cores kept busy on
        // average.
        cores.append(scan.cpu / scan.total);
        for (auto it = scan.unitSeconds.begin(); it != scan.unitSeconds.end(); ++it)
            unitTimes[it.key()].append(it.value());
        std::printf("run %d: scan %.3f s (%.3f s CPU, %.2f cores), du -sxB1 %.3f s (%.3f s CPU), "
                    "ratio %.2f\n",
                    i + 1, scan.total, scan.cpu, scan.cpu / scan.total, du.total, du.cpu,
                    scan.total / du.total);
        std::fflush(stdout);
    }

    std::printf("\nunit            items   median s\n");
    ScanUnit slowest = ScanUnit::derivedData;
    // Below any real time, so the first unit replaces the placeholder even if it took 0 s.
    double slowestTime = -1;
    for (ScanUnit unit : allScanUnits()) {
        const double median = Bench::median(unitTimes.value(unit));
        std::printf("%-14s %6lld   %8.3f\n", qPrintable(unitName(unit)),
                    static_cast<long long>(first.unitItems.value(unit)), median);
        if (median > slowestTime) {
            slowestTime = median;
            slowest = unit;
        }
    }
    const double scanMedian = Bench::median(scanTimes);
    const double duMedian = Bench::median(duTimes);
    // A ratio of two medians, which can differ from the median of ratios below: scans of 1, 2 and
    // 3 s against du runs of 2, 8 and 3 s give 2/3 = 0.67 here, but 0.50 for the pairs.
    std::printf("\nfull scan median %.3f s, du -sxB1 median %.3f s, ratio %.2f (target <= 0.50)\n",
                scanMedian, duMedian, duMedian > 0 ? scanMedian / duMedian : 0.0);
    std::printf("median of paired ratios %.2f, CPU-time ratio %.2f, cores used %.2f\n",
                Bench::median(ratios), Bench::median(cpuRatios), Bench::median(cores));
    // The highest point over the life of this process, warm-up included. du runs as a process of
    // its own and is not part of it.
    std::printf("peak memory of this process %.1f MB\n", Bench::peakRssKiB() / 1024.0);
    std::printf("slowest unit: %s (%.3f s); %lld bytes offered\n", qPrintable(unitName(slowest)),
                slowestTime, static_cast<long long>(first.bytes));

    std::fflush(stdout); // the figures before the long removal of the generated home
    // The generated home is removed or kept as asked; with --root neither branch applies and
    // nothing is printed.
    if (generated && !options.keep) {
        run(QStringLiteral("/bin/rm"), {QStringLiteral("-rf"), home});
        std::printf("removed %s\n", qPrintable(home));
    } else if (generated) {
        std::printf("kept %s (pass --root to reuse it)\n", qPrintable(home));
    }
    return 0;
}
