/*
 * Checks that one reclaimable figure reaches every place in the window that shows it. The cache
 * folders and their hard links are made once on a real disk, then each data row gets a fresh
 * session and window whose scan returns those folders as ready-made items. The row selects some of
 * them in the session and compares the window's texts and properties with sums of allocated sizes.
 * The confirmation sheet is opened and dismissed, never confirmed, so the same files serve all
 * rows.
 */
#include "window_harness.h"

#include "core/byte_text.h"
#include "rules/rules.h"
#include "support/fixture.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using WindowHarness::UnitTable;
using WindowHarness::Window;

// The window promises what a clean really frees when files have several names: the Clean
// button, the deck's number and its detail line, the gauge and the confirmation sheet.
class WindowReclaimTest : public QObject {
    Q_OBJECT

    QTemporaryDir home_;

    Core::ScanContext context() const { return Core::ScanContext(QFile::encodeName(home_.path())); }
    FilePath caches_;
    // A store whose package is also linked from the user's documents, a twin sharing a file with
    // the store, and a cache with no links at all.
    ScanItem store_, twin_, plain_;
    std::unique_ptr<Session> model_;
    std::unique_ptr<Window> window_;

    // The expected sums add a folder and its files separately, so for a folder this has to give
    // the folder's own blocks without its contents.
    qint64 allocated(const QByteArray& relative) const {
        return Fixture::allocatedBytes(caches_ + '/' + relative);
    }
    QObject* sheet() const { return window_->object(QStringLiteral("confirmationSheet")); }

private slots:
    void initTestCase() {
        QVERIFY(home_.isValid());
        const FilePath home = QFile::encodeName(home_.path());
        // Set before init() makes the first session and window, so both start with this
        // environment.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("HALCYRA_REDUCE_MOTION", "1");
        caches_ = home + "/Library/Caches";
        QVERIFY(Fixture::makeFile(caches_ + "/com.example.store/own", 300 << 10));
        QVERIFY(Fixture::makeFile(caches_ + "/com.example.store/pkg", 2 << 20));
        QVERIFY(Fixture::makeDir(home + "/Documents"));
        // A hard link gives the same data a second name. Documents is outside every item, so no
        // selection can remove both names and the 2 MiB stay on disk.
        QCOMPARE(::link((caches_ + "/com.example.store/pkg").constData(),
                        (home + "/Documents/pkg").constData()),
                 0);
        QVERIFY(Fixture::makeFile(caches_ + "/com.example.store/shared", 1 << 20));
        QVERIFY(Fixture::makeFile(caches_ + "/com.example.twin/own", 200 << 10));
        // Here both names lie inside items, so the 1 MiB is freed only when store and twin go
        // together.
        QCOMPARE(::link((caches_ + "/com.example.store/shared").constData(),
                        (caches_ + "/com.example.twin/shared").constData()),
                 0);
        QVERIFY(Fixture::makeFile(caches_ + "/com.example.plain/own", 500 << 10));
        // Measured after the links are made; earlier, the linked files would still have had a
        // single name.
        store_ = Fixture::measuredItem(caches_ + "/com.example.store", CleanupCategory::appCaches);
        twin_ = Fixture::measuredItem(caches_ + "/com.example.twin", CleanupCategory::appCaches);
        plain_ = Fixture::measuredItem(caches_ + "/com.example.plain", CleanupCategory::appCaches);
    }

    void init() {
        model_ = std::make_unique<Session>(context());
        UnitTable table;
        table.items[ScanUnit::appCaches] = {store_, twin_, plain_};
        model_->setUnitRunner(table.runner());
        window_ = std::make_unique<Window>(model_.get());
        QVERIFY(window_->isReady());
        // The spy must exist before the scan starts, or an early signal would be missed.
        QSignalSpy finished(model_.get(), &Session::scanFinished);
        model_->startScan();
        QVERIFY(finished.wait(10000));
        window_->settle();
    }

    void cleanup() {
        // The window goes first because it was built on a raw pointer to the session.
        window_.reset();
        model_.reset();
    }

    void everyTotalShowsWhatTheDiskGains_data() {
        QTest::addColumn<QList<int>>("chosen");
        QTest::addColumn<qint64>("reclaimable");
        QTest::addColumn<qint64>("shared");
        // Sizes are read from the disk, as allocation depends on the file system; initTestCase()
        // has already made the files.
        const qint64 storeOwn = allocated("com.example.store/own");
        const qint64 pkg = allocated("com.example.store/pkg");
        const qint64 shared = allocated("com.example.store/shared");
        const qint64 twinOwn = allocated("com.example.twin/own");
        const qint64 plainOwn = allocated("com.example.plain/own");
        const qint64 folders = allocated("com.example.store") + allocated("com.example.twin");
        // Reclaimable here is 300 + 1024 + 200 = 1524 KiB of file data, plus the blocks of both
        // folders.
        QTest::newRow("store and twin: their shared file goes, the package stays")
            << QList<int>{0, 1} << folders + storeOwn + shared + twinOwn << pkg + shared;
        // Only the 300 KiB file and the folder count; 2048 + 1024 = 3072 KiB is shared.
        QTest::newRow("store alone: neither linked file goes")
            << QList<int>{0} << allocated("com.example.store") + storeOwn << pkg + shared;
        QTest::newRow("no links: nothing to say")
            << QList<int>{2} << allocated("com.example.plain") + plainOwn << qint64(0);
    }
    void everyTotalShowsWhatTheDiskGains() {
        QFETCH(QList<int>, chosen);
        QFETCH(qint64, reclaimable);
        QFETCH(qint64, shared);
        // The numbers in the data rows index this order: 0 store, 1 twin, 2 plain.
        const QList<ScanItem> all{store_, twin_, plain_};
        QSet<QByteArray> selection;
        for (int i : chosen)
            selection.insert(all[i].id());
        model_->setSelection(selection);
        window_->settle();
        QCOMPARE(model_->selectedBytes(), reclaimable);
        // The texts and the counter may lag behind the session, so these checks poll.
        QTRY_COMPARE(window_->text(QStringLiteral("cleanButton")),
                     QStringLiteral("Clean ") + byteText(reclaimable));
        QTRY_COMPARE(window_->find(QStringLiteral("byteCounter"))->property("bytes").toDouble(),
                     double(reclaimable));
        QCOMPARE(window_->find(QStringLiteral("diskGauge"))->property("selected").toDouble(),
                 double(reclaimable));
        const QString detail = window_->text(QStringLiteral("readoutDetail"));
        if (shared > 0)
            QVERIFY2(detail.endsWith(QStringLiteral(" \u2014 ") + byteText(shared) +
                                     QStringLiteral(" shared with files you keep")),
                     qPrintable(detail));
        else
            QVERIFY2(!detail.contains(QStringLiteral("shared")), qPrintable(detail));

        QVERIFY(window_->click(window_->find(QStringLiteral("cleanButton"))));
        QTRY_VERIFY(sheet()->property("opened").toBool());
        QCOMPARE(window_->text(QStringLiteral("sheetCount")),
                 countedNoun(chosen.size(), QStringLiteral("item")) + QStringLiteral(" \u00b7 ") +
                     byteText(reclaimable));
        QVERIFY(window_->text(QStringLiteral("confirmButton")).contains(byteText(reclaimable)));
        // Escape closes the sheet without cleaning, which keeps the files for the next row.
        window_->key(Qt::Key_Escape);
        QTRY_VERIFY(!sheet()->property("opened").toBool());
    }
};

QTEST_MAIN(WindowReclaimTest)
#include "tst_window_reclaim.moc"
