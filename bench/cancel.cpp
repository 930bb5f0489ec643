// How quickly a scan stops when asked, over a generated home:
//   (a) `halcyra scan --home HOME`, interrupted with SIGINT after about a second of scanning:
//       time from the signal to the process's exit;
//   (b) Session::cancelScan() in this process, after about a second of scanning: how long the
//       call holds the caller's thread, and how long until the aborted scan's units have all
//       ended (the stream is released then).
//
//   bench_cancel HALCYRA [TREE_ENTRIES | HOME] [RUNS]   (defaults 300000 and 7)
//
// HALCYRA is the terminal binary to time. The trees are generated and removed, unless an
// existing folder HOME is given (to compare two builds over the same home).

#include "bench_support.h"
#include "model/session.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double maxOf(const QList<double>& values) {
    return values.isEmpty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

pid_t spawnScan(const QByteArray& binary, const QByteArray& home) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    QByteArray scan("scan"), option("--home"), folder(home), program(binary);
    char* argv[] = {program.data(), scan.data(), option.data(), folder.data(), nullptr};
    pid_t pid = -1;
    if (::posix_spawn(&pid, program.constData(), &actions, nullptr, argv, environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The exit status, or -1; `elapsed` is how long the wait took.
int waitForExit(pid_t pid, double* elapsed = nullptr) {
    const auto start = Clock::now();
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    if (elapsed)
        *elapsed = msSince(start);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_cancel HALCYRA [TREE_ENTRIES] [RUNS]\n");
        return 2;
    }
    const QByteArray binary = argv[1];
    const QString given = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const bool reuse = !given.isEmpty() && QFileInfo(given).isDir();
    const int entries = !given.isEmpty() && !reuse ? given.toInt() : 300000;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 7;
    QTemporaryDir generated;
    const QString homeFolder = reuse ? QDir(given).absolutePath() : generated.path();
    const QByteArray homePath = QFile::encodeName(homeFolder);
    QCoreApplication app(argc, argv);

    // Two trees where two units measure them whole, so two cores stay busy until the end.
    if (!reuse) {
        std::printf("generating 2 x %d entries...\n", entries / 2);
        std::fflush(stdout);
        const QString caches = homeFolder + QStringLiteral("/Library/Caches");
        const QString devCaches = homeFolder + QStringLiteral("/.npm");
        QDir().mkpath(caches);
        QDir().mkpath(devCaches);
        if (!Bench::generateTree(QStringLiteral("home"),
                                 caches + QStringLiteral("/com.example.big"), entries / 2) ||
            !Bench::generateTree(QStringLiteral("home"), devCaches + QStringLiteral("/_cacache"),
                                 entries / 2)) {
            std::fprintf(stderr, "tree generator not found (set HALCYRA_GEN_TREES)\n");
            return 1;
        }
    }

    // A whole scan first: warms the cache and says how long there is to interrupt.
    double wholeScan = 0;
    {
        const pid_t pid = spawnScan(binary, homePath);
        if (pid < 0 || waitForExit(pid, &wholeScan) != 0) {
            std::fprintf(stderr, "halcyra scan did not run\n");
            return 1;
        }
    }
    const int lead = std::min(1000, int(wholeScan / 2));
    std::printf("a whole scan takes %.0f ms; interrupting %d ms in\n", wholeScan, lead);

    QList<double> toExit;
    int wrongStatus = 0;
    for (int run = 0; run < runs; ++run) {
        const pid_t pid = spawnScan(binary, homePath);
        std::this_thread::sleep_for(std::chrono::milliseconds(lead));
        ::kill(pid, SIGINT);
        double elapsed = 0;
        if (waitForExit(pid, &elapsed) != 130)
            ++wrongStatus;
        toExit.append(elapsed);
    }
    std::printf("(a) SIGINT to exit of halcyra scan: median %.1f ms, max %.1f ms over %d runs",
                Bench::median(toExit), maxOf(toExit), runs);
    std::printf(wrongStatus ? " (%d runs did not exit with 130)\n" : "\n", wrongStatus);

    QList<double> call, unitsDone;
    for (int run = 0; run < runs; ++run) {
        Session model(Core::ScanContext{homePath});
        model.startScan();
        QElapsedTimer scanning;
        scanning.start();
        while (scanning.elapsed() < lead)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ScanStream* stream = model.scanTask();
        if (!stream || model.phase() != Session::Phase::Scanning) {
            std::fprintf(stderr, "the scan ended before it was cancelled\n");
            return 1;
        }
        bool released = false;
        Clock::time_point start;
        QObject::connect(stream, &QObject::destroyed, [&] {
            unitsDone.append(msSince(start));
            released = true;
        });
        start = Clock::now();
        model.cancelScan();
        call.append(msSince(start));
        while (!released)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    std::printf("(b) Session::cancelScan(): call median %.2f ms, max %.2f ms; every unit ended "
                "after median %.1f ms, max %.1f ms\n",
                Bench::median(call), maxOf(call), Bench::median(unitsDone), maxOf(unitsDone));
    return 0;
}
