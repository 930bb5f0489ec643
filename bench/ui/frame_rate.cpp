// Frames drawn per second, and the processor share, of the window as it rests and while a scan
// is held in the scanning phase: a scan must animate at the full rate whatever the quiet, and a
// window where nothing happens, or where the pointer only moves over a card, should draw little.
// Prints figures, asserts nothing. Options:
// --seconds N per figure (default 5); --lively keeps the window at full rate throughout (as
// before it learned to rest), for comparison.
#include "window_harness.h"

#include "theme/frame_clock.h"

#include <QGuiApplication>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <cstdio>
#include <ctime>

using WindowHarness::UnitTable;
using WindowHarness::Window;

namespace {

double processCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

const char* paceName() {
    switch (FrameClock::instance()->pace()) {
    case FrameClock::Lively:
        return "lively";
    case FrameClock::Calm:
        return "calm";
    case FrameClock::Still:
        break;
    }
    return "still";
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    int seconds = 5;
    bool lively = false;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            seconds = QByteArray(argv[++i]).toInt();
        lively = lively || qstrcmp(argv[i], "--lively") == 0;
    }
    qputenv("HALCYRA_REDUCE_MOTION", "0");

    UnitTable table;
    for (int i = 0; i < 40; ++i)
        table.items[ScanUnit::appCaches].append(ScanItem{
            "/home/bench/.cache/tool" + QByteArray::number(i), QStringLiteral("tool"),
            (i + 1) * qint64(50000000), 1700000000, CleanupCategory::appCaches, Risk::safe});
    auto gate = std::make_shared<QSemaphore>(0);
    table.gates[ScanUnit::appCaches] = gate;
    Session model(Core::ScanContext::forThisProcess());
    model.setUnitRunner(table.runner());
    Window window(&model);
    if (!window.isReady())
        return 1;
    QQuickWindow* w = window.window();
    QObject* pace = window.object(QStringLiteral("windowPace"));
    if (lively) {
        delete pace;
        FrameClock::instance()->setPace(FrameClock::Lively); // the radar draws every frame
    } else if (pace) {
        pace->setProperty("settleMs", 1000);
    }

    std::atomic<int> frames = 0;
    QObject::connect(
        w, &QQuickWindow::frameSwapped, w, [&] { ++frames; }, Qt::DirectConnection);
    // The pointer to and fro over the first card every 100 ms, as a hand on the mouse does.
    QPoint overCard;
    auto wiggle = [&] {
        for (int step = 0; step < seconds * 10; ++step) {
            QTest::mouseMove(w, overCard + QPoint(step % 2 ? 10 : -10, 0));
            QTest::qWait(100);
        }
    };
    auto figure = [&](const char* what, bool pointerMoves = false) {
        frames = 0;
        const double cpu = processCpuMs();
        if (pointerMoves)
            wiggle();
        else
            QTest::qWait(seconds * 1000);
        std::printf("%-34s %5.1f frames/s, %5.1f %% of one core  (%s)\n", what,
                    frames / double(seconds), (processCpuMs() - cpu) / (10.0 * seconds),
                    paceName());
    };

    QTest::qWait(2000);
    figure("idle, focused, at rest");
    model.startScan();
    figure("scanning (held), first seconds");
    figure("scanning (held), later");
    QSignalSpy finished(&model, &Session::scanFinished);
    gate->release(1000);
    finished.wait(10000);
    QTest::qWait(2000);
    figure("ready, focused, at rest");
    if (QQuickItem* card = window.findVisible(QStringLiteral("cardHeader_appCaches"))) {
        overCard = card->mapToScene(QPointF(card->width() / 2, card->height() / 2)).toPoint();
        figure("pointer moving over a card", true);
        figure("pointer moving on, later", true);
    }
    return 0;
}
