// Renders a stand-in for the main window, every layer animating, and prints frame-time figures:
// the interval between presented frames and the time from synchronising the scene to presenting
// it. Options: --seconds N (default 10), --qml URL (default that scene), --grab FILE.png,
// --untuned.
#include "theme/allocator_tuning.h"
#include "theme/shader_support.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMutex>
#include <QQmlEngine>
#include <QQuickView>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

// A static plugin has to be referenced by name, or it is not linked in and registered and the QML
// engine cannot find its types.
Q_IMPORT_QML_PLUGIN(Halcyra_ThemePlugin)

namespace {

struct Figures {
    double median = 0, p90 = 0, worst = 0;
};

// With 600 values the median is index 300 and p90 index 540, both taken from the sorted copy
// without interpolation. Without any values all three figures stay 0.
Figures figures(std::vector<double> values) {
    Figures f;
    if (values.empty())
        return f;
    std::sort(values.begin(), values.end());
    f.median = values[values.size() / 2];
    f.p90 = values[values.size() * 9 / 10];
    f.worst = values.back();
    return f;
}

// Processor time of the whole process (every thread, llvmpipe's included), in milliseconds:
// unlike wall time it barely changes when other work shares the machine.
double processCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    // As the application does; --untuned shows the cost without it.
    bool tuned = true;
    // Read by hand because the tuning comes before the application object, while the parser runs
    // after it.
    for (int i = 1; i < argc; ++i)
        tuned = tuned && qstrcmp(argv[i], "--untuned") != 0;
    if (tuned)
        tuneAllocatorForRendering();
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"seconds", "Seconds to measure after a 2 s warm-up.", "N", "10"});
    parser.addOption({"qml", "Scene to render.", "URL", "qrc:/bench/WindowScene.qml"});
    parser.addOption({"grab", "Save a picture of the last frame.", "FILE"});
    // Declared so that process() accepts the option and lists it in the help; its value was
    // already read above.
    parser.addOption({"untuned", "Leave the allocator's defaults."});
    parser.process(app);
    const double seconds = parser.value("seconds").toDouble();

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setColor(Qt::black);
    view.setSource(QUrl(parser.value("qml")));
    // Only a scene that has finished loading by now is accepted, as one from qrc: or a local file
    // does.
    if (view.status() != QQuickView::Ready) {
        for (const auto& e : view.errors())
            std::fprintf(stderr, "%s\n", qPrintable(e.toString()));
        return 1;
    }
    view.resize(1240, 800);

    QElapsedTimer clock;
    clock.start();
    // Guards the variables below. With a threaded render loop the two window signals arrive on the
    // render thread, and the direct connections run the lambdas there, while the timers run on the
    // main thread.
    QMutex mutex;
    std::vector<double> intervals, renderTimes;
    // A negative value means that no such event has happened yet, so no interval is computed from
    // it.
    double lastSwap = -1, syncStart = -1;
    bool recording = false;
    double cpuStart = 0, cpuEnd = 0;
    QObject::connect(
        &view, &QQuickWindow::beforeSynchronizing, &view,
        [&] {
            const QMutexLocker lock(&mutex);
            syncStart = clock.nsecsElapsed() / 1e6;
        },
        Qt::DirectConnection);
    QObject::connect(
        &view, &QQuickWindow::frameSwapped, &view,
        [&] {
            const QMutexLocker lock(&mutex);
            const double now = clock.nsecsElapsed() / 1e6;
            if (recording && lastSwap >= 0)
                intervals.push_back(now - lastSwap);
            if (recording && syncStart >= 0)
                renderTimes.push_back(now - syncStart);
            // Updated during the warm-up too, so the first recorded interval has a real frame to
            // start from.
            lastSwap = now;
        },
        Qt::DirectConnection);

    QTimer::singleShot(2000, &view, [&] {
        const QMutexLocker lock(&mutex);
        recording = true;
        cpuStart = processCpuMs();
    });
    QTimer::singleShot(static_cast<int>(2000 + seconds * 1000), &view, [&] {
        // Taken before the grab, so rendering and saving the picture do not count as processor
        // time of the frames. With 10 seconds to measure, this fires 12 seconds after the timers
        // are set.
        cpuEnd = processCpuMs();
        if (parser.isSet("grab"))
            view.grabWindow().save(parser.value("grab"));
        app.quit();
    });
    view.show();
    app.exec();

    // The view still exists here and its render thread may still be running, so reading the
    // figures needs the lock.
    const QMutexLocker lock(&mutex);
    const Figures gap = figures(intervals);
    const Figures render = figures(renderTimes);
    // N intervals lie between N + 1 frames, hence the added one.
    std::printf("shaders %s, allocator %s, %zu frames in %.1f s\n",
                shadersAvailable() ? "on" : "off", tuned ? "tuned" : "default",
                intervals.size() + 1, seconds);
    std::printf("frame interval ms: median %.1f  p90 %.1f  worst %.1f\n", gap.median, gap.p90,
                gap.worst);
    std::printf("sync+render+swap ms: median %.1f  p90 %.1f  worst %.1f\n", render.median,
                render.p90, render.worst);
    std::printf("processor time per frame ms: %.1f (all threads)\n",
                intervals.empty() ? 0.0 : (cpuEnd - cpuStart) / double(intervals.size()));
    return 0;
}
