#include "scan/cancellation.h"
#include "scan/scan_driver.h"
#include "scan/unreadable_folders.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

ScanItem fakeItem(ScanUnit unit) {
    const CleanupCategory category = categories(unit).constFirst();
    return ScanItem{
        "/h/x/" + unitName(unit).toUtf8(), unitName(unit), 1'000'000, {}, category, Risk::safe};
}

} // namespace

class ScanDriverTest : public QObject {
    Q_OBJECT
private slots:
    void deliversEveryBatchInCompletionOrder() {
        // The projects unit is slow; everything else must arrive before it, each batch whole.
        std::atomic<bool> releaseSlow{false};
        ScanStream stream([&](ScanUnit unit) {
            if (unit == ScanUnit::projects) {
                while (!releaseSlow)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            return QList<ScanItem>{fakeItem(unit), fakeItem(unit)};
        });
        QList<ScanUnit> order;
        connect(&stream, &ScanStream::batchArrived, this, [&](const ScanBatch& batch) {
            QCOMPARE(batch.items.size(), 2);
            order.append(batch.unit);
        });
        QSignalSpy finished(&stream, &ScanStream::finished);
        stream.start();
        QTRY_COMPARE_WITH_TIMEOUT(order.size(), scanUnitCount - 1, 20000);
        QVERIFY(!order.contains(ScanUnit::projects));
        QCOMPARE(finished.size(), 0);
        releaseSlow = true;
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QCOMPARE(order.size(), scanUnitCount);
        QCOMPARE(order.last(), ScanUnit::projects);
    }

    void cancelEndsTheStreamAndStopsTheUnits() {
        std::atomic<int> stoppedByToken{0};
        ScanStream stream([&](ScanUnit unit) {
            if (unit != ScanUnit::logs) {
                // A unit that only ends when cancelled, polling like a walk does.
                while (!isCancelled())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                ++stoppedByToken;
            }
            return QList<ScanItem>{fakeItem(unit)};
        });
        int delivered = 0;
        connect(&stream, &ScanStream::batchArrived, this, [&] { ++delivered; });
        QSignalSpy finished(&stream, &ScanStream::finished);
        stream.start();
        QTRY_COMPARE_WITH_TIMEOUT(delivered, 1, 20000);
        stream.cancel();
        QTRY_COMPARE_WITH_TIMEOUT(stoppedByToken.load(), scanUnitCount - 1, 20000);
        QTest::qWait(50); // the cancelled units' batches are posted but must not be delivered
        QCOMPARE(delivered, 1);
        QCOMPARE(finished.size(), 0);
        QVERIFY(stream.isEnded());
    }

    // Deleting a stream never waits for its units, not even for one that does not look at the
    // stop (held at a gate, as one stuck in a slow system call would be); the units see the
    // stop, end on their own, and touch nothing of the stream after it is gone.
    void destroyingARunningStreamLeavesItsUnitsBehind() {
        auto gate = std::make_shared<QSemaphore>();
        auto entered = std::make_shared<std::atomic<int>>(0);
        auto sawStop = std::make_shared<std::atomic<int>>(0);
        {
            ScanStream stream([gate, entered, sawStop](ScanUnit) {
                ++*entered;
                gate->acquire();
                if (isCancelled())
                    ++*sawStop;
                return QList<ScanItem>{};
            });
            stream.start();
            QTRY_COMPARE_WITH_TIMEOUT(entered->load(), scanUnitCount, 20000);
            QVERIFY(ScanStream::anyUnitRunning());
        }
        gate->release(scanUnitCount);
        QTRY_VERIFY_WITH_TIMEOUT(!ScanStream::anyUnitRunning(), 20000);
        QCOMPARE(sawStop->load(), scanUnitCount);
        // Their batches were posted to no one.
        QCoreApplication::sendPostedEvents();
    }

    void eachBatchCarriesTheFoldersItsUnitWasRefused() {
        // Every unit is refused the same shared folder; the logs unit one more of its own.
        ScanStream stream([](ScanUnit unit) {
            noteUnreadableFolder(7, 100, "/h/shared");
            if (unit == ScanUnit::logs) {
                noteUnreadableFolder(7, 200, "/h/logs");
                noteUnreadableFolder(7, 200, "/h/logs-again");
            }
            return QList<ScanItem>{};
        });
        QHash<ScanUnit, UnreadableFolders> refused;
        connect(&stream, &ScanStream::batchArrived, this,
                [&](const ScanBatch& batch) { refused.insert(batch.unit, batch.unreadable); });
        QSignalSpy finished(&stream, &ScanStream::finished);
        stream.start();
        QVERIFY(finished.wait(10000));
        QCOMPARE(refused.size(), scanUnitCount);
        const DiskSizer::Inode shared{7, 100};
        for (ScanUnit unit : allScanUnits()) {
            UnreadableFolders expected{{shared, "/h/shared"}};
            if (unit == ScanUnit::logs) // where a folder was first met
                expected.insert({7, 200}, "/h/logs");
            QCOMPARE(refused.value(unit), expected);
        }
    }

    void cancellationScopeIsPerThreadAndNested() {
        QVERIFY(!isCancelled());
        std::stop_source outer;
        CancellationScope a(outer.get_token());
        {
            std::stop_source inner;
            inner.request_stop();
            CancellationScope b(inner.get_token());
            QVERIFY(isCancelled());
            bool otherThreadSees = true;
            std::thread([&] { otherThreadSees = isCancelled(); }).join();
            QVERIFY(!otherThreadSees);
        }
        QVERIFY(!isCancelled());
    }
};

QTEST_GUILESS_MAIN(ScanDriverTest)
#include "tst_scan_driver.moc"
