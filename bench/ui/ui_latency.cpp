// How the window keeps up with a large home: 25,000 items arriving in a dozen batches over about
// two seconds, then opening a card, toggling a row, Select Safe and Ctrl+R, and a clean of 3,000
// real folders to the Trash. Times are on the GUI thread: the call itself, and the call up to
// the frame that shows its result.
#include "bench_support.h"
#include "support/fixture.h"
#include "window_harness.h"

#include "ui/cards/item_list_model.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <ctime>

using WindowHarness::UnitTable;
using WindowHarness::Window;

namespace {

struct Share {
    ScanUnit unit;
    CleanupCategory category;
    int count;
    int delayMs; // when the unit reports, after the scan starts
};

// 25,000 items; the projects unit reports idle node_modules and dormant projects together.
const Share shares[] = {
    {ScanUnit::derivedData, CleanupCategory::derivedData, 1500, 300},
    {ScanUnit::deviceSupport, CleanupCategory::deviceSupport, 300, 150},
    {ScanUnit::simulators, CleanupCategory::simulators, 0, 100},
    {ScanUnit::xcodeExtras, CleanupCategory::xcodeExtras, 700, 450},
    {ScanUnit::archives, CleanupCategory::archives, 500, 600},
    {ScanUnit::devCaches, CleanupCategory::devCaches, 2500, 900},
    {ScanUnit::appCaches, CleanupCategory::appCaches, 11600, 1200},
    {ScanUnit::projects, CleanupCategory::nodeModules, 3000, 1500},
    {ScanUnit::projects, CleanupCategory::oldProjects, 400, 1500},
    {ScanUnit::installers, CleanupCategory::installers, 500, 1700},
    {ScanUnit::logs, CleanupCategory::logs, 3000, 1900},
    {ScanUnit::backups, CleanupCategory::backups, 1000, 2100},
};

constexpr int realFolders = 3000;

// Items at made-up paths, except the first `realFolders` app caches: small folders on disk
// under `home`, for the clean.
UnitTable generatedHome(const FilePath& home) {
    UnitTable table;
    int serial = 0;
    for (const Share& s : shares) {
        QList<ScanItem>& items = table.items[s.unit];
        for (int i = 0; i < s.count; ++i, ++serial) {
            FilePath path = "/home/bench/" + rawValue(s.category).toUtf8() + "/folder" +
                            QByteArray::number(i / 50) + "/item" + QByteArray::number(i);
            if (s.category == CleanupCategory::appCaches && i < realFolders) {
                path = home + "/.cache/bench/cache" + QByteArray::number(i);
                Fixture::makeFile(path + "/data.bin", 100);
            }
            items.append(ScanItem{path, QStringLiteral("item%1").arg(i),
                                  qint64(1000000) * (s.count - i) + serial, 1700000000 - i * 3600,
                                  s.category, i % 7 == 0 ? Risk::review : Risk::safe});
        }
    }
    return table;
}

UnitRunner delayed(const UnitTable& table) {
    const UnitRunner answer = table.runner();
    return [answer](ScanUnit unit) {
        for (const Share& s : shares) {
            if (s.unit == unit) {
                QThread::msleep(s.delayMs);
                break;
            }
        }
        return answer(unit);
    };
}

// The GUI thread's share of each frame: from the start of its animation step to the end of the
// scene graph sync (threaded render loop) or of the whole render (basic loop, where the GUI
// thread also draws).
class FrameMeter {
public:
    explicit FrameMeter(QQuickWindow* window) {
        QObject::connect(
            window, &QQuickWindow::afterAnimating, window, [this] { start_.start(); },
            Qt::DirectConnection);
        QObject::connect(
            window, &QQuickWindow::afterSynchronizing, window,
            [this] {
                if (QThread::currentThread() != qApp->thread())
                    record(); // threaded: the GUI thread is released after the sync
                else
                    basic_ = true;
            },
            Qt::DirectConnection);
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [this] {
                if (basic_)
                    record();
            },
            Qt::DirectConnection);
    }
    void reset() {
        const QMutexLocker lock(&mutex_);
        frames_.clear();
    }
    QList<double> frames() const {
        const QMutexLocker lock(&mutex_);
        return frames_;
    }
    bool basic() const { return basic_; }

private:
    void record() {
        if (!start_.isValid())
            return;
        const QMutexLocker lock(&mutex_);
        frames_.append(start_.nsecsElapsed() / 1e6);
    }
    QElapsedTimer start_;
    mutable QMutex mutex_;
    QList<double> frames_;
    std::atomic<bool> basic_ = false;
};

double maxOf(const QList<double>& values) {
    return values.isEmpty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

// CPU time of the calling thread: on a loaded machine the wall time of a call also holds the
// waits for the render thread and for other processes.
double threadCpuMs() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct Timing {
    QList<double> call;
    QList<double> callCpu;
    QList<double> worstFrame;
    QList<double> untilDone;
};

// Runs `action`, then watches the frames until `done` answers true (or 300 ms pass).
void measure(QQuickWindow* window, FrameMeter& meter, Timing& timing,
             const std::function<void()>& action, const std::function<bool()>& done = {}) {
    QTest::qWait(50);
    meter.reset();
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = threadCpuMs();
    action();
    timing.call.append(clock.nsecsElapsed() / 1e6);
    timing.callCpu.append(threadCpuMs() - cpuBefore);
    window->update();
    if (done) {
        if (!QTest::qWaitFor(done, 5000))
            std::fprintf(stderr, "timed out\n");
        timing.untilDone.append(clock.nsecsElapsed() / 1e6);
    }
    QTest::qWait(300);
    timing.worstFrame.append(maxOf(meter.frames()));
}

void report(const char* what, const Timing& t) {
    std::printf("%-26s call median %6.1f max %6.1f ms (CPU median %5.1f max %5.1f) | worst frame "
                "after it: median %5.1f max %5.1f ms",
                what, Bench::median(t.call), maxOf(t.call), Bench::median(t.callCpu),
                maxOf(t.callCpu), Bench::median(t.worstFrame), maxOf(t.worstFrame));
    if (!t.untilDone.isEmpty())
        std::printf(" | shown after median %5.1f ms", Bench::median(t.untilDone));
    std::printf("  (n=%lld)\n", static_cast<long long>(t.call.size()));
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // Everything the clean trashes stays in a home of its own.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    Fixture::makeDir(QFile::encodeName(home.path()) + "/.local/share");
    const UnitTable table = generatedHome(QFile::encodeName(home.path()));
    Session model(Core::ScanContext(QFile::encodeName(home.path())));
    model.setUnitRunner(delayed(table));

    // Connected before the window: runs first when a batch is merged.
    QElapsedTimer mergeClock;
    double longestMerge = 0;
    QObject::connect(&model, &Session::resultsChanged, &model, [&] {
        if (model.phase() == Session::Phase::Scanning)
            mergeClock.start();
    });

    Window window(&model);
    if (!window.isReady())
        return 1;
    QQuickWindow* w = window.window();
    QObject::connect(&model, &Session::completedChanged, &model, [&] {
        if (mergeClock.isValid())
            longestMerge = std::max(longestMerge, mergeClock.nsecsElapsed() / 1e6);
    });

    // The scan: every frame's GUI-thread share while batches arrive.
    FrameMeter meter(w);
    QTest::qWait(500);
    QSignalSpy finished(&model, &Session::scanFinished);
    meter.reset();
    QElapsedTimer scanClock;
    scanClock.start();
    model.startScan();
    finished.wait(60000);
    const double scanMs = scanClock.nsecsElapsed() / 1e6;
    QTest::qWait(300); // the frames that show the end of the scan count too
    const QList<double> scanFrames = meter.frames();
    std::printf("renderer: %s (%s render loop), items: %d, scan: %.0f ms\n",
                qPrintable(QGuiApplication::platformName()), meter.basic() ? "basic" : "threaded",
                model.foundCount(), scanMs);
    std::printf(
        "during the scan and its end: %lld frames, GUI-thread share median %.1f ms, max %.1f ms; "
        "longest batch merge %.1f ms\n",
        static_cast<long long>(scanFrames.size()), Bench::median(scanFrames), maxOf(scanFrames),
        longestMerge);
    QTest::qWait(500);

    // Opening the largest card (8,000 items, 150 rows built) and closing it again.
    QQuickItem* card = window.find(QStringLiteral("card_appCaches"));
    auto rowsBuilt = [&] {
        QQuickItem* body = window.find(QStringLiteral("cardBody"), card);
        return body && body->property("status").toInt() == 1 /* Loader.Ready */ &&
               window.find(QStringLiteral("itemRow_0"), card);
    };
    Timing idle, open, close, toggle, safe;
    for (int i = 0; i < 7; ++i)
        measure(w, meter, idle, [] {});
    report("nothing (the baseline)", idle);
    for (int i = 0; i < 7; ++i) {
        measure(
            w, meter, open, [&] { window.state()->toggleExpanded(CleanupCategory::appCaches); },
            rowsBuilt);
        measure(w, meter, close,
                [&] { window.state()->toggleExpanded(CleanupCategory::appCaches); });
    }
    report("open a card (8,000 items)", open);
    report("close it", close);

    window.state()->toggleExpanded(CleanupCategory::appCaches);
    if (!QTest::qWaitFor(rowsBuilt, 5000))
        return 1;
    ItemListModel rows(&model);
    rows.setCategory(QStringLiteral("appCaches"));
    for (int i = 0; i < 10; ++i)
        measure(w, meter, toggle, [&] { rows.toggle(i % 3); });
    report("toggle a row", toggle);

    for (int i = 0; i < 7; ++i) {
        model.setSelection({});
        measure(w, meter, safe, [&] { model.selectSafe(); });
    }
    report("Select Safe (25,000 items)", safe);

    // Ctrl+R: from the key to the first frame of the new scan, then the scan runs to its end.
    window.state()->toggleExpanded(CleanupCategory::appCaches);
    Timing rescan;
    for (int i = 0; i < 3; ++i) {
        QSignalSpy rescanned(&model, &Session::scanFinished);
        window.settle();
        measure(
            w, meter, rescan, [&] { window.key(Qt::Key_R, Qt::ControlModifier); },
            [&] { return model.phase() == Session::Phase::Scanning && !meter.frames().isEmpty(); });
        if (!rescanned.wait(60000))
            return 1;
    }
    report("Ctrl+R (25,000 items)", rescan);

    // The clean of the real folders, straight to the Trash (the sheet is not timed).
    QSet<QByteArray> real;
    for (const ScanItem& item : model.results().value(CleanupCategory::appCaches)) {
        if (item.url.startsWith(QFile::encodeName(home.path())))
            real.insert(item.id());
    }
    model.setSelection(real);
    QTest::qWait(300);
    QSignalSpy cleaned(&model, &Session::planFinished);
    meter.reset();
    QElapsedTimer cleanClock;
    cleanClock.start();
    const double cleanCpuBefore = threadCpuMs();
    model.clean();
    if (!cleaned.wait(600000))
        return 1;
    const double cleanMs = cleanClock.nsecsElapsed() / 1e6;
    const double cleanCpuMs = threadCpuMs() - cleanCpuBefore;
    QTest::qWait(300);
    const QList<double> cleanFrames = meter.frames();
    std::printf("clean of %lld real folders to the Trash: %.0f ms, GUI thread CPU %.0f ms (%lld "
                "trashed, %lld failed); "
                "%lld frames, GUI-thread share median %.1f ms, max %.1f ms\n",
                static_cast<long long>(real.size()), cleanMs, cleanCpuMs,
                static_cast<long long>(model.restorableCount()),
                static_cast<long long>(model.failures().size()),
                static_cast<long long>(cleanFrames.size()), Bench::median(cleanFrames),
                maxOf(cleanFrames));
    return 0;
}
