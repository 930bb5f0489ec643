#include "window_harness.h"

#include "core/byte_text.h"
#include "rules/rules.h"
#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using WindowHarness::UnitTable;
using WindowHarness::Window;

// The window through the phases of a clean and its undo, with motion on: a clean or undo is
// held between its steps (the model's step gate), so the test can look at the window and act
// while one runs.
class WindowPhasesTest : public QObject {
    Q_OBJECT

    QTemporaryDir home_;

    Core::ScanContext context() const { return Core::ScanContext(QFile::encodeName(home_.path())); }
    QTemporaryDir outside_; // a canary nothing may touch
    QList<ScanItem> caches_;
    std::unique_ptr<Session> model_;
    std::unique_ptr<Window> window_;
    std::shared_ptr<QSemaphore> steps_;

    void openWindow(const QList<ScanItem>& found) {
        window_.reset();
        model_ = std::make_unique<Session>(context());
        UnitTable table;
        table.items[ScanUnit::appCaches] = found;
        model_->setUnitRunner(table.runner());
        steps_ = std::make_shared<QSemaphore>(0);
        model_->setStepGate([gate = steps_] { gate->acquire(); });
        window_ = std::make_unique<Window>(model_.get());
        QVERIFY(window_->isReady());
    }

    void scanToReady() {
        QSignalSpy finished(model_.get(), &Session::scanFinished);
        window_->key(Qt::Key_Return);
        QVERIFY(finished.count() == 1 || finished.wait(10000));
        window_->settle();
    }

    // Confirms a clean of the selection through the sheet; its steps wait at the gate.
    void startClean() {
        window_->key(Qt::Key_Return);
        QTRY_VERIFY(window_->state()->showConfirmation());
        QTRY_VERIFY(
            window_->object(QStringLiteral("confirmationSheet"))->property("opened").toBool());
        window_->key(Qt::Key_Backspace, Qt::ControlModifier);
        QCOMPARE(model_->phase(), Session::Phase::Cleaning);
    }

    // Lets `count` more steps through and waits until the window has taken their outcomes.
    void step(int count) {
        const qint64 target = model_->cleanDone() + count;
        steps_->release(count);
        QTRY_COMPARE_WITH_TIMEOUT(model_->cleanDone(), target, 10000);
        window_->settle();
    }

    bool onDisk(const ScanItem& item) const { return QFile::exists(QFile::decodeName(item.url)); }
    QQuickItem* item(const char* name) const { return window_->find(QString::fromLatin1(name)); }
    QString text(const char* name) const { return window_->text(QString::fromLatin1(name)); }

private slots:
    void initTestCase() {
        QVERIFY(home_.isValid());
        QVERIFY(outside_.isValid());
        qputenv("HALCYRA_REDUCE_MOTION", "0");
        QVERIFY(Fixture::writeFile(QFile::encodeName(outside_.path()) + "/canary/keep.txt",
                                   "canary\n"));
    }

    void init() {
        // Six cache folders on disk, all safe: a scan selects them all.
        QVERIFY(WindowHarness::makeCacheFolders(context().home(), 6, 64 << 10, &caches_));
        openWindow(caches_);
    }

    void cleanup() {
        if (steps_)
            steps_->release(1000); // a held run must end before its model goes
        window_.reset();
        model_.reset();
        for (const char* folder : {".cache", ".local/share/Trash"})
            QDir(home_.filePath(QString::fromLatin1(folder))).removeRecursively();
    }

    // The undo is a phase of its own: it shows its progress, nothing can start a scan or a
    // second undo meanwhile, and what it did stays in view after the scan it ends with.
    void undoIsAPhase() {
        const auto canary = Fixture::treeDigest(QFile::encodeName(outside_.path()));
        scanToReady();
        startClean();
        step(int(caches_.size()));
        QTRY_COMPARE(model_->phase(), Session::Phase::Finished);
        for (const ScanItem& cache : std::as_const(caches_))
            QVERIFY(!onDisk(cache));

        window_->key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(model_->phase(), Session::Phase::Restoring);
        step(2);
        QCOMPARE(text("readoutLabel"), QStringLiteral("RESTORING"));
        QTRY_COMPARE(text("restoringText"),
                     QStringLiteral("RESTORING 2/6")); // a few times a second
        QVERIFY(window_->findVisible(QStringLiteral("restoreProgress")));
        QVERIFY(!window_->findVisible(QStringLiteral("undoButton")));
        QVERIFY(!window_->findVisible(QStringLiteral("rescanButton")));

        // Neither the keys nor the model start anything while items are on their way back.
        QSignalSpy restored(model_.get(), &Session::restoreFinished);
        const ScanStream* lastScan = model_->scanTask();
        window_->key(Qt::Key_R, Qt::ControlModifier);
        window_->key(Qt::Key_Z, Qt::ControlModifier);
        model_->startScan();
        window_->settle();
        QCOMPARE(model_->phase(), Session::Phase::Restoring);
        QCOMPARE(model_->scanTask(), lastScan);
        QVERIFY(!window_->find(QStringLiteral("scanMenuItem"))->isEnabled());

        QSignalSpy rescanned(model_.get(), &Session::scanFinished);
        steps_->release(4);
        QTRY_COMPARE_WITH_TIMEOUT(rescanned.count(), 1, 10000);
        window_->settle();
        QCOMPARE(restored.count(), 1);
        QCOMPARE(model_->phase(), Session::Phase::Ready);
        for (const ScanItem& cache : std::as_const(caches_))
            QVERIFY(onDisk(cache));
        QCOMPARE(model_->foundCount(), int(caches_.size()));
        QVERIFY(window_->findVisible(QStringLiteral("undoSummaryLine")));
        QCOMPARE(text("undoSummaryText"), QStringLiteral("Restored 6 items."));
        QCOMPARE(Fixture::treeDigest(QFile::encodeName(outside_.path())), canary);

        // A scan of the user's own makes it history.
        window_->key(Qt::Key_R, Qt::ControlModifier);
        QVERIFY(!window_->findVisible(QStringLiteral("undoSummaryLine")));
    }

    void stoppingACleanKeepsWhatIsDone_data() {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("Escape") << true;
        QTest::newRow("Stop button") << false;
    }

    // Stopped after its third step: three items are in the Trash and Undo covers them; the
    // other three stay on disk, listed and selected.
    void stoppingACleanKeepsWhatIsDone() {
        QFETCH(bool, byKey);
        const auto canary = Fixture::treeDigest(QFile::encodeName(outside_.path()));
        scanToReady();
        startClean();
        step(2);
        QTRY_COMPARE(text("reclaimingText"),
                     QStringLiteral("RECLAIMING 2/6")); // a few times a second
        if (byKey)
            window_->key(Qt::Key_Escape);
        else
            QVERIFY(window_->click(window_->findVisible(QStringLiteral("stopButton"))));
        // The step already waiting at the gate is the one under way: it completes.
        steps_->release(1000);
        QTRY_COMPARE_WITH_TIMEOUT(model_->phase(), Session::Phase::Finished, 10000);
        window_->settle();

        QCOMPARE(model_->cleanDone(), 3);
        QCOMPARE(model_->restorableCount(), 3);
        QSet<QByteArray> kept;
        for (const ScanItem& cache : std::as_const(caches_)) {
            if (onDisk(cache))
                kept.insert(cache.id());
        }
        QCOMPARE(kept.size(), 3);
        QCOMPARE(model_->selection(), kept);
        QCOMPARE(model_->foundCount(), 3);
        QVERIFY(window_->findVisible(QStringLiteral("cleanButton")));
        QVERIFY(window_->findVisible(QStringLiteral("undoButton")));

        QSignalSpy rescanned(model_.get(), &Session::scanFinished);
        window_->key(Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(rescanned.count(), 1, 10000);
        for (const ScanItem& cache : std::as_const(caches_))
            QVERIFY(onDisk(cache));
        QCOMPARE(text("undoSummaryText"), QStringLiteral("Restored 3 items."));
        QCOMPARE(Fixture::treeDigest(QFile::encodeName(outside_.path())), canary);
    }

    // While cleaning, the number shows what this clean has freed: from 0 upwards, never
    // springing down from the selection first.
    void readoutCountsUpFromZero() {
        scanToReady();
        QQuickItem* counter = item("byteCounter");
        QTRY_COMPARE(counter->property("shownBytes").toDouble(), double(model_->selectedBytes()));
        QVERIFY(model_->selectedBytes() > 0);
        qint64 freed = 0;
        double highest = 0;
        auto sample = [&] {
            const double shown = counter->property("shownBytes").toDouble();
            QVERIFY2(shown <= double(freed), qPrintable(QString::number(shown)));
            QVERIFY(shown >= highest);
            highest = shown;
        };

        startClean();
        sample();
        for (int frame = 0; frame < 10; ++frame) {
            window_->settle();
            sample();
        }
        step(2);
        freed = model_->reclaimed();
        QVERIFY(freed > 0);
        while (highest < double(freed)) {
            window_->settle();
            sample();
            if (QTest::currentTestFailed())
                return;
        }
    }

    // The label and the detail each change by fading the old words out before the new ones
    // come in: two texts are never drawn over each other.
    void crossFadesNeverOverlap() {
        const QList<QQuickItem*> faders = {item("readoutLabel"), item("readoutDetail")};
        auto overlapping = [&] {
            for (QQuickItem* fader : faders) {
                const qreal first =
                    window_->find(QStringLiteral("crossFadeFirst"), fader)->opacity();
                const qreal second =
                    window_->find(QStringLiteral("crossFadeSecond"), fader)->opacity();
                if (first > 0 && second > 0)
                    return true;
            }
            return false;
        };
        QSignalSpy finished(model_.get(), &Session::scanFinished);
        window_->key(Qt::Key_Return);
        for (int frame = 0; frame < 40; ++frame) {
            QVERIFY(!overlapping());
            window_->settle();
        }
        QVERIFY(finished.count() == 1 || finished.wait(10000));
        QCOMPARE(text("readoutLabel"), QStringLiteral("SELECTED FOR CLEANUP"));
    }

    void nothingToCleanHere() {
        openWindow({});
        scanToReady();
        QCOMPARE(model_->phase(), Session::Phase::Ready);
        QCOMPARE(text("readoutDetail"), QStringLiteral("Nothing to clean here"));
    }
};

QTEST_MAIN(WindowPhasesTest)
#include "tst_window_phases.moc"
