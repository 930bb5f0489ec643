#include "core/byte_text.h"
#include "model/session.h"
#include "scan/disk_sizer.h"
#include "support/fixture.h"
#include "support/temp_home.h"
#include "words/clean_words.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <unistd.h>

namespace {

// One more name for an existing file.
bool link(const FilePath& existing, const FilePath& name) {
    if (!Fixture::makeDir(name.left(name.lastIndexOf('/'))))
        return false;
    if (::link(existing.constData(), name.constData()) != 0) {
        qWarning("link %s: %s", name.constData(), std::strerror(errno));
        return false;
    }
    return true;
}

// `du -scxB1` over several paths: du counts a file met under several of them once, so this is
// what the paths take up together.
qint64 duTogether(const QList<FilePath>& paths) {
    QStringList args{QStringLiteral("-scxB1")};
    for (const FilePath& path : paths)
        args.append(QFile::decodeName(path));
    QProcess du;
    du.start(QStringLiteral("/usr/bin/du"), args);
    if (!du.waitForFinished(60000) || du.exitCode() != 0)
        return -1;
    const QList<QByteArray> lines = du.readAllStandardOutput().trimmed().split('\n');
    bool ok = false;
    const qint64 value = lines.last().split('\t').value(0).toLongLong(&ok);
    return ok ? value : -1;
}

} // namespace

// What a clean of a selection really gives back when files have several names: shared blocks
// count once, and only when every name goes.
class TestReclaimable : public QObject, private Fixture::TempHome {
    Q_OBJECT

    FilePath canary_;

    // Two caches that share one file; one of them also holds a file twice. A package store whose
    // file is linked into a project's node_modules. A folder of the user's own that shares a
    // file with the second cache. `home` is the home folder or a folder inside it.
    void build(const FilePath& home) {
        auto file = [&](const QByteArray& relative, qint64 bytes) {
            QVERIFY(Fixture::makeFile(home + '/' + relative, bytes));
        };
        auto name = [&](const QByteArray& existing, const QByteArray& relative) {
            QVERIFY(link(home + '/' + existing, home + '/' + relative));
        };
        file("Library/Caches/one/own", 11 << 20); // large enough to be an application cache
        file("Library/Caches/one/shared", 128 << 10);
        name("Library/Caches/one/shared", "Library/Caches/two/shared");
        file("Library/Caches/one/pair", 32 << 10);
        name("Library/Caches/one/pair", "Library/Caches/one/deep/pair");
        file("Library/Caches/two/own", 96 << 10);
        file("Library/Caches/two/kept", 48 << 10);
        name("Library/Caches/two/kept", "Documents/kept");
        file("store/pkg", 256 << 10);
        file("store/solo", 16 << 10);
        name("store/pkg", "code/app/node_modules/pkg");
        file("code/app/node_modules/own", 8 << 10);
    }

private slots:
    void initTestCase() {
        QVERIFY(isValid());
        canary_ = root() + "/canary";
        build(home());
        QVERIFY(Fixture::writeFile(canary_ + "/keep.txt", "canary"));
        QVERIFY(Fixture::makeDir(home() + "/.local/share"));
    }

    // The walk that sizes an item lists each linked file once, with how many of its names lie
    // inside; the item's size still counts the file once.
    void measurementListsLinkedFilesOnce() {
        const FilePath one = at("Library/Caches/one");
        const DiskSizer::Measurement size = DiskSizer::measure(one);
        QCOMPARE(size.bytes, Fixture::duBytes(one));
        QMap<QByteArray, quint32> seen;
        for (qsizetype i = 0; i < size.links.size(); ++i) {
            const HardLinks::Record record = size.links.at(i);
            QCOMPARE(record.file.links, 2u);
            if (record.file.bytes == Fixture::allocatedBytes(one + "/pair"))
                seen["pair"] = record.seen;
            else if (record.file.bytes == Fixture::allocatedBytes(one + "/shared"))
                seen["shared"] = record.seen;
        }
        QCOMPARE(size.links.size(), 2);
        QCOMPARE(seen.value("pair"), 2u);
        QCOMPARE(seen.value("shared"), 1u);
        // Single names cost nothing: a tree without links lists none.
        QVERIFY(DiskSizer::measure(at("store/solo")).links.isEmpty());
        // A file measured on its own, with its other name elsewhere.
        const DiskSizer::Measurement alone = DiskSizer::measure(at("store/pkg"));
        QCOMPARE(alone.links.size(), 1);
        QCOMPARE(alone.links.at(0).seen, 1u);
    }

    // The selection's figure is what the selected items take up together (du of their union),
    // less every file with a name outside them.
    void selectionFreesOnlyWhatItHoldsWhole_data() {
        QTest::addColumn<QList<QByteArray>>("selected");
        QTest::addColumn<QList<QByteArray>>("keptByOthers");
        QTest::newRow("caches together")
            << QList<QByteArray>{"Library/Caches/one", "Library/Caches/two"}
            << QList<QByteArray>{"Library/Caches/two/kept"};
        QTest::newRow("first cache alone") << QList<QByteArray>{"Library/Caches/one"}
                                           << QList<QByteArray>{"Library/Caches/one/shared"};
        QTest::newRow("second cache alone")
            << QList<QByteArray>{"Library/Caches/two"}
            << QList<QByteArray>{"Library/Caches/two/shared", "Library/Caches/two/kept"};
        QTest::newRow("store without its project")
            << QList<QByteArray>{"store"} << QList<QByteArray>{"store/pkg"};
        QTest::newRow("project without its store")
            << QList<QByteArray>{"code/app/node_modules"}
            << QList<QByteArray>{"code/app/node_modules/pkg"};
        QTest::newRow("store with its project")
            << QList<QByteArray>{"store", "code/app/node_modules"} << QList<QByteArray>{};
        QTest::newRow("everything") << QList<QByteArray>{"Library/Caches/one", "Library/Caches/two",
                                                         "store", "code/app/node_modules"}
                                    << QList<QByteArray>{"Library/Caches/two/kept"};
    }
    void selectionFreesOnlyWhatItHoldsWhole() {
        QFETCH(QList<QByteArray>, selected);
        QFETCH(QList<QByteArray>, keptByOthers);
        QList<ScanItem> items;
        for (const char* path :
             {"Library/Caches/one", "Library/Caches/two", "store", "code/app/node_modules"})
            items.append(Fixture::measuredItem(at(path), CleanupCategory::appCaches));
        Session model(context(), items);
        QSet<QByteArray> selection;
        QList<FilePath> paths;
        qint64 sizes = 0;
        for (const QByteArray& relative : selected) {
            selection.insert(itemId(at(relative), CleanupCategory::appCaches));
            paths.append(at(relative));
            sizes += DiskSizer::measure(at(relative)).bytes;
        }
        model.setSelection(selection);
        const qint64 together = duTogether(paths);
        QVERIFY(together > 0);
        qint64 kept = 0;
        for (const QByteArray& relative : keptByOthers)
            kept += Fixture::allocatedBytes(at(relative));
        QCOMPARE(model.selectedBytes(), together - kept);
        // Never more than the disk holds for them, however the item sizes add up.
        QVERIFY(model.selectedBytes() <= together);
        const Session::SelectionTotals totals = model.selectedTotals();
        QCOMPARE(totals.count, int(selected.size()));
        QCOMPARE(totals.bytes, sizes);
        QCOMPARE(totals.reclaimable, model.selectedBytes());
    }

    // Items sharing a file, whatever their order, each measured on its own: the shared blocks
    // count once in the selection, though each item's size counts them.
    void sharedBlocksCountOnceHoweverItemsArrive() {
        const ScanItem one =
            Fixture::measuredItem(at("Library/Caches/one"), CleanupCategory::appCaches);
        const ScanItem two = Fixture::measuredItem(at("Library/Caches/two"), CleanupCategory::logs);
        const qint64 shared = Fixture::allocatedBytes(at("Library/Caches/one/shared"));
        Session model(context(), {two, one});
        model.setSelection({one.id(), two.id()});
        QCOMPARE(model.selectedTotals().bytes - model.selectedBytes(),
                 shared + Fixture::allocatedBytes(at("Library/Caches/two/kept")));
        model.toggle(two);
        QCOMPARE(model.selectedBytes(), one.size - shared);
    }

    // A permanent clean reports what the disk gained: the selection's figure, taken item by item
    // (a shared file counts when its last name goes). Nothing outside the items changes.
    void permanentDeleteReportsWhatTheDiskGained_data() {
        QTest::addColumn<QList<QByteArray>>("selected");
        QTest::addColumn<QList<QByteArray>>("keptByOthers");
        QTest::addColumn<bool>("permanent");
        QTest::newRow("two caches sharing a file")
            << QList<QByteArray>{"Library/Caches/one", "Library/Caches/two"}
            << QList<QByteArray>{"Library/Caches/two/kept"} << true;
        QTest::newRow("a store linked into a project")
            << QList<QByteArray>{"store"} << QList<QByteArray>{"store/pkg"} << true;
        QTest::newRow("to the Trash") << QList<QByteArray>{"Library/Caches/one"}
                                      << QList<QByteArray>{"Library/Caches/one/shared"} << false;
    }
    void permanentDeleteReportsWhatTheDiskGained() {
        QFETCH(QList<QByteArray>, selected);
        QFETCH(QList<QByteArray>, keptByOthers);
        QFETCH(bool, permanent);
        // A fresh copy of the layout, deep enough inside the home to be cleaned.
        const FilePath home = at("Projects/" + QByteArray(QTest::currentDataTag()));
        build(home);
        const auto documents = Fixture::treeDigest(home + "/Documents");
        const auto canary = Fixture::treeDigest(canary_);

        QList<ScanItem> items;
        QSet<QByteArray> selection;
        QList<FilePath> paths;
        for (const QByteArray& relative : selected) {
            paths.append(home + '/' + relative);
            items.append(Fixture::measuredItem(paths.last(), CleanupCategory::appCaches));
            selection.insert(items.last().id());
        }
        qint64 gain = duTogether(paths);
        for (const QByteArray& relative : keptByOthers)
            gain -= Fixture::allocatedBytes(home + '/' + relative);
        Session model(context(), items);
        model.setSelection(selection);
        const qint64 figure = model.selectedBytes();
        QVERIFY(figure > 0);
        model.setPermanentDelete(permanent);
        QSignalSpy finished(&model, &Session::planFinished);
        model.clean();
        QVERIFY(finished.wait(20000));
        QVERIFY2(model.failures().isEmpty(),
                 qPrintable(failureLines(model.failures()).join(u'\n')));
        QCOMPARE(figure, gain);
        QCOMPARE(model.reclaimed(), gain);
        for (const QByteArray& relative : selected)
            QVERIFY(!QFile::exists(QFile::decodeName(home + '/' + relative)));
        QCOMPARE(Fixture::treeDigest(home + "/Documents"), documents);
        QCOMPARE(Fixture::treeDigest(canary_), canary);
    }

    // A log with a second name cannot be emptied without emptying that name too: emptying frees
    // nothing of it, even when both names are chosen, while removing both names frees it whole.
    void emptyingALinkedLogFreesNothing_data() {
        QTest::addColumn<bool>("emptying");
        QTest::newRow("emptied in place") << true;
        QTest::newRow("moved to the Trash") << false;
    }
    void emptyingALinkedLogFreesNothing() {
        QFETCH(bool, emptying);
        const FilePath logs = home() + "/Logs/" + QTest::currentDataTag();
        QVERIFY(Fixture::makeFile(logs + "/tool/run.log", 256 << 10));
        QVERIFY(link(logs + "/tool/run.log", logs + "/other/run.log"));
        const qint64 bytes = Fixture::allocatedBytes(logs + "/tool/run.log");
        const ScanItem first = Fixture::measuredItem(logs + "/tool/run.log", CleanupCategory::logs);
        const ScanItem second =
            Fixture::measuredItem(logs + "/other/run.log", CleanupCategory::logs);
        Session model(context(), {first, second});
        model.setSelection({first.id(), second.id()});
        QCOMPARE(model.selectedBytes(), bytes);
        model.setEmptyLogsInPlace(emptying);
        const qint64 figure = model.selectedBytes();
        QCOMPARE(figure, emptying ? 0 : bytes);
        QSignalSpy finished(&model, &Session::planFinished);
        model.clean();
        QVERIFY(finished.wait(20000));
        QCOMPARE(model.reclaimed(), figure);
        QCOMPARE(model.failures().size(), emptying ? 2 : 0);
        QCOMPARE(Fixture::allocatedBytes(logs + "/tool/run.log"), emptying ? bytes : -1);
    }

    // The terminal clean's plan totals what the disk would gain, and says how much of the items
    // is shared with files that stay.
    void terminalPlanShowsTheReclaimableFigure() {
        const QString binary = qEnvironmentVariable("HALCYRA_BINARY");
        if (binary.isEmpty() || !QFile::exists(binary))
            QSKIP("HALCYRA_BINARY does not name the built halcyra");
        const FilePath one = at("Library/Caches/one");
        const qint64 shared = Fixture::allocatedBytes(one + "/shared");
        const qint64 figure = Fixture::duBytes(one) - shared;
        QProcess p;
        p.start(binary,
                {QStringLiteral("clean"), QStringLiteral("--home"), QFile::decodeName(home()),
                 QStringLiteral("--dry-run"), QStringLiteral("--path"), QFile::decodeName(one)});
        QVERIFY(p.waitForFinished(120000));
        const QByteArray out = p.readAllStandardOutput();
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        const QByteArray line = "Total: " + byteText(figure).toUtf8() + " in 1 item \u2014 " +
                                byteText(shared).toUtf8() + " shared with files you keep\n";
        QVERIFY2(out.contains(line), out.constData());
    }
};

QTEST_GUILESS_MAIN(TestReclaimable)
#include "tst_reclaimable.moc"
