// The window's clean against the terminal's, on the same home in the same run: 3,000 idle
// projects, each with a node_modules folder of 1 MiB. The terminal runs `halcyra clean --category
// nodeModules --yes` (scan and clean); the window, the real one on this display, scans the same
// home afresh, has the node_modules chosen alone, and cleans them through its sheet. Both move
// them to the Trash, then the window undoes its clean. Prints the times, the ratio and the frames
// drawn; asserts nothing. Run it by hand:
//   xvfb-run -a -s "-screen 0 1280x1024x24" bench/ui/bench_window_clean [projects] [halcyra]
#include "support/fixture.h"
#include "window_harness.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

using WindowHarness::Window;

namespace {

// Everything under `path` dated `days` ago, so the projects count as idle.
void backdate(const QByteArray& path, int days) {
    const timespec when{std::time(nullptr) - days * 86400L, 0};
    const timespec both[2] = {when, when};
    QDir dir(QFile::decodeName(path));
    for (const QString& name :
         dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        backdate(path + '/' + QFile::encodeName(name), days);
    ::utimensat(AT_FDCWD, path.constData(), both, AT_SYMLINK_NOFOLLOW);
}

// A home with `count` idle projects under ~/code, each with a package.json and a node_modules
// of a few files, 1 MiB in all.
bool makeHome(const QByteArray& home, int count) {
    if (!Fixture::makeDir(home + "/.local/share"))
        return false;
    for (int i = 0; i < count; ++i) {
        const QByteArray project =
            home + "/code/group" + QByteArray::number(i % 10) + "/app" + QByteArray::number(i);
        if (!Fixture::makeFile(project + "/package.json", 200) ||
            !Fixture::makeFile(project + "/src/index.js", 2000))
            return false;
        // Past the size from which an idle node_modules is offered.
        const QByteArray modules = project + "/node_modules/";
        if (!Fixture::makeFile(modules + "left-pad/index.js", 1 << 20) ||
            !Fixture::makeFile(modules + "left-pad/package.json", 3000) ||
            !Fixture::makeFile(modules + ".bin/tool", 3000))
            return false;
    }
    backdate(home + "/code", 300);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 3000;
    const QString cli = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(HALCYRA_BINARY);
    QTemporaryDir root;
    const QByteArray terminalHome = QFile::encodeName(root.path()) + "/terminal";
    const QByteArray windowHome = QFile::encodeName(root.path()) + "/window";
    if (!makeHome(terminalHome, count) || !makeHome(windowHome, count)) {
        std::fprintf(stderr, "could not make the homes\n");
        return 1;
    }

    // The terminal: scan and clean in one command.
    QProcess terminal;
    terminal.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    terminal.start(cli, {QStringLiteral("clean"), QStringLiteral("--home"),
                         QFile::decodeName(terminalHome), QStringLiteral("--category"),
                         QStringLiteral("nodeModules"), QStringLiteral("--yes")});
    if (!terminal.waitForFinished(-1) || terminal.exitCode() != 0) {
        std::fprintf(stderr, "halcyra clean failed (%d): %s\n", terminal.exitCode(),
                     terminal.readAllStandardOutput().right(400).constData());
        return 1;
    }
    const double terminalSeconds = clock.nsecsElapsed() / 1e9;
    const QList<QByteArray> lines = terminal.readAllStandardOutput().trimmed().split('\n');
    std::printf("terminal: %.2f s  (%s)\n", terminalSeconds, lines.last().constData());

    // The window: the same scan, the node_modules alone, the sheet's confirmation.
    Session model{Core::ScanContext(windowHome)};
    Window window(&model);
    if (!window.isReady())
        return 1;
    window.window()->requestActivate();
    if (!QTest::qWaitForWindowExposed(window.window())) {
        std::fprintf(stderr, "window_clean: the window never showed\n");
        return 1;
    }
    QTest::qWait(500);
    QSignalSpy scanned(&model, &Session::scanFinished);
    QSignalSpy cleaned(&model, &Session::planFinished);
    clock.restart();
    model.startScan();
    if (!scanned.wait(600000))
        return 1;
    const double scanSeconds = clock.nsecsElapsed() / 1e9;
    QSet<QByteArray> modules;
    for (const ScanItem& item : model.results().value(CleanupCategory::nodeModules))
        modules.insert(item.id());
    model.setSelection(modules);
    window.state()->requestClean();
    QObject* sheet = window.object(QStringLiteral("confirmationSheet"));
    if (!QTest::qWaitFor([&] { return sheet->property("opened").toBool(); }, 10000))
        return 1;
    // All frames of the clean, and those after its first half second: the sheet closing and the
    // readout changing words are drawn at the full rate; the rest should be its progress alone.
    std::atomic<int> frames = 0;
    std::atomic<int> settledFrames = 0;
    std::atomic<qint64> cleanStartMs = -1;
    QElapsedTimer wall; // read by the render thread, which draws the frames
    wall.start();
    QObject::connect(window.window(), &QQuickWindow::frameSwapped, [&] {
        ++frames;
        const qint64 start = cleanStartMs;
        if (start >= 0 && wall.elapsed() - start >= 500)
            ++settledFrames;
    });
    QElapsedTimer cleanClock;
    cleanClock.start();
    cleanStartMs = wall.elapsed();
    window.key(Qt::Key_Backspace, Qt::ControlModifier);
    if (!cleaned.wait(600000))
        return 1;
    const double cleanSeconds = cleanClock.nsecsElapsed() / 1e9;
    const int cleanFrames = frames;
    const int cleanSettledFrames = settledFrames;
    // Until the window has drawn its outcome.
    if (!QTest::qWaitForWindowExposed(window.window()))
        return 1;
    const double windowSeconds = scanSeconds + cleanSeconds;
    std::printf("window:   %.2f s  (scan %.2f s of %d found, clean %.2f s: %s)\n", windowSeconds,
                scanSeconds, int(modules.size()), cleanSeconds,
                qPrintable(window.state()->summary()));
    std::printf("frames drawn during the clean: %d (%.0f a second)\n", cleanFrames,
                cleanFrames / cleanSeconds);
    if (cleanSeconds > 1)
        std::printf("after its first half second: %d (%.0f a second)\n", cleanSettledFrames,
                    cleanSettledFrames / (cleanSeconds - 0.5));
    std::printf("ratio window / terminal: %.2f\n", windowSeconds / terminalSeconds);

    // The undo, from the window's outcome: its frames should be its progress too.
    QTest::qWait(1000);
    QSignalSpy restored(&model, &Session::restoreFinished);
    const int framesBefore = frames;
    const int settledBefore = settledFrames;
    QElapsedTimer undoClock;
    undoClock.start();
    cleanStartMs = wall.elapsed();
    model.restore();
    if (!restored.wait(600000))
        return 1;
    const double undoSeconds = undoClock.nsecsElapsed() / 1e9;
    const int undoFrames = frames - framesBefore;
    const int undoSettledFrames = settledFrames - settledBefore;
    std::printf("undo:     %.2f s, %d frames (%.0f a second", undoSeconds, undoFrames,
                undoFrames / undoSeconds);
    if (undoSeconds > 1)
        std::printf("; after its first half second %.0f a second",
                    undoSettledFrames / (undoSeconds - 0.5));
    std::printf("): %s\n", qPrintable(window.state()->undoSummary()));
    return 0;
}
