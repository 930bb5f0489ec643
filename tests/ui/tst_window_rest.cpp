#include "window_harness.h"

#include "rules/rules.h"
#include "theme/frame_clock.h"
#include "ui/shell/window_pace.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <functional>

using WindowHarness::UnitTable;
using WindowHarness::Window;

// The endless layers (nebula, spores, holographic text, radar) rest when nothing happens: calm
// while the window sits still, stopped while nobody can see it, lively at once when something
// changes, and lively throughout a scan or a clean.
class WindowRestTest : public QObject {
    Q_OBJECT

    QTemporaryDir home_;

    Core::ScanContext context() const { return Core::ScanContext(QFile::encodeName(home_.path())); }
    std::unique_ptr<Session> model_;
    std::unique_ptr<Window> window_;
    std::shared_ptr<QSemaphore> unitGate_;
    std::shared_ptr<QSemaphore> steps_;
    QList<ScanItem> caches_;
    std::unique_ptr<QWindow> other_; // takes the focus away

    enum class Away { minimized, hidden, unfocused };

    QObject* pace() const { return window_->object(QStringLiteral("windowPace")); }
    FrameClock::Pace paceNow() const { return FrameClock::instance()->pace(); }
    bool radarEveryFrame() const {
        return window_->object(QStringLiteral("radarFrames"))->property("running").toBool();
    }
    // The followers whose spring is under way, anywhere in the window.
    QStringList runningSprings() const {
        QStringList running;
        std::function<void(QObject*)> visit = [&](QObject* object) {
            if (QByteArray(object->metaObject()->className()).startsWith("SpringFollower")) {
                const auto* spring = object->property("animation").value<QObject*>();
                if (spring && spring->property("running").toBool())
                    running << (object->parent() ? object->parent()->objectName() : QString());
            }
            for (QObject* child : object->children())
                visit(child);
        };
        visit(window_->window());
        return running;
    }
    // How long a change keeps the window lively, and the focus may be away before it stops.
    void setSettle(int ms) { QVERIFY(pace()->setProperty("settleMs", ms)); }

    // What the layers are driven by at each pace: every frame and the clock at full rate, the
    // clock alone at a slower rate, or nothing at all.
    void verifyDriven(FrameClock::Pace expected) {
        QCOMPARE(paceNow(), expected);
        QCOMPARE(pace()->property("pace").toInt(), int(expected));
        const FrameClock* clock = FrameClock::instance();
        QCOMPARE(radarEveryFrame(), expected == FrameClock::Lively);
        QCOMPARE(clock->running(), expected != FrameClock::Still);
        if (expected == FrameClock::Lively)
            QCOMPARE(clock->interval(), FrameClock::livelyMs);
        if (expected == FrameClock::Calm)
            QVERIFY(clock->interval() > FrameClock::livelyMs);
    }

    // Quiet for a moment: the window calms down (or stops, when it cannot be seen).
    void letSettle(FrameClock::Pace expected) {
        setSettle(10);
        QTRY_COMPARE(paceNow(), expected);
        verifyDriven(expected);
        setSettle(600000); // from here on only a change wakes it, never the clock
    }

    // Counts the frames the window draws from now on.
    struct FrameCount {
        int frames = 0;
        QMetaObject::Connection counting;
        explicit FrameCount(QQuickWindow* window)
            : counting(QObject::connect(window, &QQuickWindow::afterAnimating, window,
                                        [this] { ++frames; })) {}
        ~FrameCount() { QObject::disconnect(counting); }
    };
    // Whether the window draws nothing for a moment (what was lit up has come to rest).
    bool drawsNothingForAMoment() const {
        FrameCount count(window_->window());
        QTest::qWait(300);
        return count.frames == 0;
    }
    QPoint centreOf(QQuickItem* item) const {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    void scanToReady() {
        QSignalSpy finished(model_.get(), &Session::scanFinished);
        unitGate_->release(1000);
        window_->key(Qt::Key_Return);
        QVERIFY(finished.count() == 1 || finished.wait(10000));
        window_->settle();
    }

private slots:
    void initTestCase() {
        QVERIFY(home_.isValid());
        qputenv("HALCYRA_REDUCE_MOTION", "0");
    }

    void init() {
        QVERIFY(WindowHarness::makeCacheFolders(context().home(), 3, 16 << 10, &caches_));
        model_ = std::make_unique<Session>(context());
        UnitTable table;
        table.items[ScanUnit::appCaches] = caches_;
        unitGate_ = std::make_shared<QSemaphore>(0);
        table.gates[ScanUnit::appCaches] = unitGate_;
        model_->setUnitRunner(table.runner());
        steps_ = std::make_shared<QSemaphore>(0);
        model_->setStepGate([gate = steps_] { gate->acquire(); });
        window_ = std::make_unique<Window>(model_.get());
        QVERIFY(window_->isReady());
        QVERIFY(window_->window()->isActive());
    }

    void cleanup() {
        unitGate_->release(1000);
        steps_->release(1000);
        other_.reset();
        window_.reset();
        model_.reset();
        QDir(home_.filePath(QStringLiteral(".cache"))).removeRecursively();
        QDir(home_.filePath(QStringLiteral(".local/share/Trash"))).removeRecursively();
    }

    // Opening is not a change: neither the focus it gets nor the phase it starts in make it
    // lively. The focus coming back later does.
    void aWindowOpensCalm() {
        verifyDriven(FrameClock::Calm);
        other_ = std::make_unique<QWindow>();
        other_->resize(80, 60);
        other_->show();
        other_->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(other_.get()));
        window_->window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window_->window()));
        verifyDriven(FrameClock::Lively);
    }

    // Once drawn, a window nobody touches turns calm; the pointer or a key brings it back to
    // full rate at once, and with the shell closed again it calms down once more.
    void aStillWindowCalmsAndInputWakesIt_data() {
        QTest::addColumn<std::function<void(Window&)>>("touch");
        QTest::newRow("pointer moves over it") << std::function<void(Window&)>([](Window& w) {
            QTest::mouseMove(w.window(), QPoint(700, 400));
            QTest::mouseMove(w.window(), QPoint(720, 410));
        });
        QTest::newRow("wheel") << std::function<void(Window&)>([](Window& w) {
            QWheelEvent wheel(QPointF(700, 400), QPointF(700, 400), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QGuiApplication::sendEvent(w.window(), &wheel);
        });
        QTest::newRow("key") << std::function<void(Window&)>(
            [](Window& w) { QTest::keyClick(w.window(), Qt::Key_Shift); });
    }
    void aStillWindowCalmsAndInputWakesIt() {
        QFETCH(std::function<void(Window&)>, touch);
        letSettle(FrameClock::Calm);
        touch(*window_);
        verifyDriven(FrameClock::Lively);
        letSettle(FrameClock::Calm);
    }

    void aPointerMovingOverOneThingDrawsNothing_data() {
        QTest::addColumn<QString>("over");
        QTest::newRow("a card's header") << QStringLiteral("cardHeader_appCaches");
        QTest::newRow("a row of an open card") << QStringLiteral("itemRow_0");
        QTest::newRow("a glowing button") << QStringLiteral("cleanButton");
    }
    // The pointer coming over the window wakes it for a moment, and what it comes onto may light
    // up; after that, moving about over the same thing draws nothing at all, however long it goes
    // on. Leaving the window and coming back wakes it again.
    void aPointerMovingOverOneThingDrawsNothing() {
        QFETCH(QString, over);
        QQuickWindow* window = window_->window();
        scanToReady();
        if (over.startsWith(QStringLiteral("itemRow"))) {
            QVERIFY(window_->click(window_->findVisible(QStringLiteral("cardHeader_appCaches"))));
            QTRY_VERIFY(window_->findVisible(over));
        }
        QQuickItem* item = window_->findVisible(over);
        QVERIFY(item);
        const QPoint centre = centreOf(item);
        QTest::mouseMove(window, centre);
        letSettle(FrameClock::Calm);
        // The calm ticks far apart, so that every frame is one the pointer asked for.
        FrameClock::instance()->setCalmInterval(600000);
        QTRY_VERIFY_WITH_TIMEOUT(drawsNothingForAMoment(), 10000);

        FrameCount count(window);
        for (int step = 0; step < 12; ++step) {
            QTest::mouseMove(window, centre + QPoint(step % 2 ? 3 : -3, step % 3 - 1));
            QTest::qWait(25);
        }
        QTest::qWait(100); // any frame asked for is drawn by now
        QCOMPARE(count.frames, 0);
        QCOMPARE(paceNow(), FrameClock::Calm);

        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(window, &leave);
        QTest::mouseMove(window, centre);
        verifyDriven(FrameClock::Lively);
    }

    // Out of sight the layers stop; back in view (and focused) they run at full rate at once.
    void aWindowOutOfSightStops_data() {
        QTest::addColumn<int>("away");
        QTest::newRow("minimized") << int(Away::minimized);
        QTest::newRow("hidden") << int(Away::hidden);
        QTest::newRow("unfocused") << int(Away::unfocused);
    }
    void aWindowOutOfSightStops() {
        QFETCH(int, away);
        QQuickWindow* window = window_->window();
        letSettle(FrameClock::Calm);
        switch (Away(away)) {
        case Away::minimized:
            window->showMinimized();
            QTRY_COMPARE(paceNow(), FrameClock::Still);
            break;
        case Away::hidden:
            window->hide();
            QTRY_COMPARE(paceNow(), FrameClock::Still);
            break;
        case Away::unfocused:
            // Another window takes the focus: calm for a moment, then still.
            other_ = std::make_unique<QWindow>();
            other_->resize(80, 60);
            other_->show();
            other_->requestActivate();
            QVERIFY(QTest::qWaitForWindowActive(other_.get()));
            QCOMPARE(paceNow(), FrameClock::Calm);
            break;
        }
        letSettle(FrameClock::Still);
        // A scan that ends while nobody looks does not restart them either.
        if (Away(away) != Away::unfocused) {
            QSignalSpy finished(model_.get(), &Session::scanFinished);
            unitGate_->release(1000);
            model_->startScan();
            QVERIFY(finished.count() == 1 || finished.wait(10000));
            QCOMPARE(model_->phase(), Session::Phase::Ready);
            verifyDriven(FrameClock::Still);
        }

        window->showNormal();
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTRY_COMPARE(paceNow(), FrameClock::Lively); // as soon as it is drawn again
        verifyDriven(FrameClock::Lively);
    }

    // A calm frame costs about as much as the window has device pixels: larger frames tick as
    // much less often, never faster than once a second, nor slower than the slowest.
    void calmTicksSlowWithTheDevicePixels_data() {
        QTest::addColumn<qint64>("pixels");
        QTest::addColumn<int>("minMs");
        QTest::addColumn<int>("maxMs");
        QTest::newRow("800x560 at 100 %") << qint64(800 * 560) << 1000 << 1000;
        QTest::newRow("1240x800 at 100 %") << qint64(1240 * 800) << 1000 << 1000;
        QTest::newRow("1240x800 at 150 %") << qint64(1860 * 1200) << 1700 << 1800;
        QTest::newRow("1240x800 at 200 %") << qint64(2480 * 1600) << 3000 << 3300;
        QTest::newRow("3840x2160 at 200 %") << qint64(7680 * 4320) << 8000 << 8000;
    }
    void calmTicksSlowWithTheDevicePixels() {
        QFETCH(qint64, pixels);
        QFETCH(int, minMs);
        QFETCH(int, maxMs);
        const int ms = WindowPace::calmIntervalFor(pixels);
        QVERIFY2(ms >= minMs && ms <= maxMs, qPrintable(QString::number(ms)));
    }

    // The window's own size sets the calm interval, and follows it when it is resized.
    void theCalmIntervalFollowsTheWindow() {
        QQuickWindow* window = window_->window();
        const qreal ratio = window->devicePixelRatio();
        auto expected = [&] {
            return WindowPace::calmIntervalFor(qint64(window->width() * ratio) *
                                               qint64(window->height() * ratio));
        };
        QCOMPARE(FrameClock::instance()->calmInterval(), expected());
        window->resize(2400, 1500);
        QTRY_COMPARE(window->width(), 2400);
        QVERIFY(expected() > FrameClock::calmMs);
        QTRY_COMPARE(FrameClock::instance()->calmInterval(), expected());
        letSettle(FrameClock::Calm);
        QCOMPARE(FrameClock::instance()->interval(), expected());
    }

    // Frames further apart than a second move the radar's beam as far as a second does, so the
    // slow calm ticks of a large window step it evenly; closer frames follow the clock.
    void theBeamStepsEvenlyOnSlowTicks() {
        QObject* radar = window_->find(QStringLiteral("radar"));
        QVERIFY(radar);
        const double speed = radar->property("speed").toDouble();
        QVERIFY(speed > 0);
        // How far one frame at `ms` moves the beam (NaN when there is no such function).
        auto stepTo = [&](double ms) {
            const double before = radar->property("sweep").toDouble();
            if (!QMetaObject::invokeMethod(radar, "advance", Q_ARG(QVariant, QVariant(ms))))
                return qQNaN();
            return radar->property("sweep").toDouble() - before;
        };
        const double now = radar->property("now").toDouble();
        QCOMPARE(stepTo(now + 3200), speed);
        QCOMPARE(stepTo(now + 3200 + 500), speed * 0.5);
        QCOMPARE(stepTo(now + 3200 + 500 + 8000), speed);
    }

    void busyPhasesStayLively_data() {
        QTest::addColumn<bool>("cleaning");
        QTest::newRow("scanning") << false;
        QTest::newRow("cleaning") << true;
    }

    // A scan or a clean stays lively for as long as it runs, whatever the quiet (a clean with
    // its backdrop and radar at the calm ticks, so its frames are few); its end wakes the
    // window, which calms down afterwards.
    void busyPhasesStayLively() {
        QFETCH(bool, cleaning);
        if (cleaning) {
            scanToReady();
            window_->key(Qt::Key_Return);
            QTRY_VERIFY(window_->state()->showConfirmation());
            QTRY_VERIFY(
                window_->object(QStringLiteral("confirmationSheet"))->property("opened").toBool());
            window_->key(Qt::Key_Backspace, Qt::ControlModifier);
            QCOMPARE(model_->phase(), Session::Phase::Cleaning);
            // Nothing springs while it runs, not even what the sheet set off as it opened.
            QCOMPARE(runningSprings(), QStringList());
            steps_->release(1);
            QTRY_VERIFY(model_->cleanDone() >= 1);
            QCOMPARE(runningSprings(), QStringList());
        } else {
            model_->startScan();
            QCOMPARE(model_->phase(), Session::Phase::Scanning);
        }
        setSettle(10);
        QTest::qWait(100); // far past the quiet that calms an idle window
        if (cleaning) {
            QCOMPARE(paceNow(), FrameClock::Lively);
            QVERIFY(!radarEveryFrame());
            QCOMPARE(FrameClock::instance()->interval(), FrameClock::calmMs);
        } else {
            verifyDriven(FrameClock::Lively);
        }
        setSettle(600000);

        unitGate_->release(1000);
        steps_->release(1000);
        QTRY_VERIFY(model_->phase() == Session::Phase::Ready ||
                    model_->phase() == Session::Phase::Finished);
        window_->settle();
        verifyDriven(FrameClock::Lively);
        letSettle(FrameClock::Calm);
    }
};

QTEST_MAIN(WindowRestTest)
#include "tst_window_rest.moc"
