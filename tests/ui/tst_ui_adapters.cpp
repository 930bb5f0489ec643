/*
 * Drives the C++ objects behind the window without opening one: each test builds a session over a
 * temporary home, puts adapters on it and reads back roles, counts and signals. Items reach a
 * session through its constructor or as merged batches, and the adapters then follow its changes.
 * Most item paths are mere names; tests that perform a clean create the files first. The temporary
 * home is shared by the tests, so its Library folder must be left in the shape the others expect.
 */
#include "core/byte_text.h"
#include "core/category_record.h"
#include "rules/rules.h"
#include "support/fixture.h"
#include "ui/cards/category_list_model.h"
#include "ui/cards/item_list_model.h"
#include "ui/cards/relative_date.h"
#include "ui/common/throttled_update.h"
#include "ui/dialogs/file_reveal.h"
#include "ui/dialogs/quick_dialogs.h"
#include "ui/sheet/confirm_texts.h"
#include "ui/sheet/confirmation_model.h"
#include "ui/shell/app_bridge.h"
#include "ui/shell/updater.h"
#include "ui/shell/window_setup.h"
#include "ui/shell/window_state.h"
#include "words/clean_words.h"

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <unistd.h>

// A statically linked QML plugin is kept by the linker only if something refers to it. These two
// lines do so; without them a static build could not resolve the import used in the engine test.
Q_IMPORT_QML_PLUGIN(Halcyra_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Halcyra_UIPlugin)

namespace {

// The display name is the last path component and the date stays empty, so tests that need either
// to differ build a ScanItem themselves.
ScanItem item(const QByteArray& path, qint64 size, CleanupCategory category, Risk risk = Risk::safe,
              ScanItem::Kind kind = ScanItem::Kind::path) {
    return ScanItem{path, QString::fromUtf8(lastComponent(path)), size, {}, category, risk, kind};
}

// Sizes fall by one from item to item, for example 1003, 1002 and 1001 for a count of 3. Sorting
// by size therefore gives f0, f1, f2, and an index in this list equals the position in a list
// model.
QList<ScanItem> many(const QByteArray& folder, int count, CleanupCategory category) {
    QList<ScanItem> items;
    for (int i = 0; i < count; ++i)
        items.append(item(folder + "/f" + QByteArray::number(i), 1000 + count - i, category));
    return items;
}

// Selections are sets of ids, so this is what selects a whole list of items.
QSet<QByteArray> idsOf(const QList<ScanItem>& items) {
    QSet<QByteArray> ids;
    for (const ScanItem& i : items)
        ids.insert(i.id());
    return ids;
}

} // namespace

// The C++ side of the window: list models over the model, the sheet's texts, relative dates,
// the dialogs seam and the update check.
class UiAdaptersTest : public QObject {
    Q_OBJECT
    QTemporaryDir home_;

    // Built anew on each call from the same folder, so contexts from separate calls agree on the
    // home.
    Core::ScanContext context() const { return Core::ScanContext(QFile::encodeName(home_.path())); }

    // A Mac's home unless a test says otherwise: every category applies.
    bool shapeHome(bool developer, bool mobileSync, bool asLinks = false) const {
        // Returns false on failure and leaves the check to the caller, because QVERIFY returns
        // without a value and cannot be used in a function that returns bool.
        const FilePath library = context().home() + "/Library";
        const FilePath elsewhere = context().home() + "/elsewhere";
        // Both trees are removed first, so the result depends on the arguments alone and not on
        // the shape an earlier call left. A later symlink would also fail on a name that is still
        // taken.
        QDir(QFile::decodeName(library)).removeRecursively();
        QDir(QFile::decodeName(elsewhere)).removeRecursively();
        const auto place = [&](bool wanted, const QByteArray& parent, const QByteArray& name) {
            // A folder that is not wanted counts as success; after the removal above it is already
            // absent.
            if (!wanted)
                return true;
            // With an empty parent and "Developer" this is Library/Developer; the other call gives
            // Library/Application Support/MobileSync.
            const FilePath folder = library + parent + '/' + name;
            if (!asLinks)
                return Fixture::makeDir(folder);
            const FilePath target = elsewhere + '/' + name;
            // symlink does not create missing folders, so the link's parent is made first. The &&
            // chain stops at the first step that fails.
            return Fixture::makeDir(target) && Fixture::makeDir(library + parent) &&
                   ::symlink(target.constData(), folder.constData()) == 0;
        };
        return place(developer, "", "Developer") &&
               place(mobileSync, "/Application Support", "MobileSync");
    }

private slots:
    void initTestCase() {
        QVERIFY(home_.isValid());
        // The shape the other tests start from, with both folders present so that the full list of
        // categories applies.
        QVERIFY(shapeHome(true, true));
    }

    // Each row says which of the two folders exist and whether as real folders or as links. The
    // counts add up: five categories depend on Xcode's folder and one on the backups' folder, so
    // both give 6.
    void categoriesListOnlyWhatAppliesHere_data() {
        QTest::addColumn<bool>("developer");
        QTest::addColumn<bool>("mobileSync");
        QTest::addColumn<bool>("asLinks");
        // How many of the categories that need a folder of their own are listed.
        QTest::addColumn<int>("needingFolder");
        QTest::newRow("a Linux home") << false << false << false << 0;
        QTest::newRow("Xcode's folder") << true << false << false << 5;
        QTest::newRow("device backups' folder") << false << true << false << 1;
        QTest::newRow("a Mac's home") << true << true << false << 6;
        QTest::newRow("links are not folders") << true << true << true << 0;
    }
    void categoriesListOnlyWhatAppliesHere() {
        QFETCH(bool, developer);
        QFETCH(bool, mobileSync);
        QFETCH(bool, asLinks);
        QFETCH(int, needingFolder);
        int count = needingFolder;
        // Categories without a required folder are listed in any home, so they are added to the
        // number from the row.
        for (const CategoryRecord& record : categoryRecords())
            count += record.requiredFolder ? 0 : 1;
        // A failed check returns early, so restoring at the end of the function could be skipped.
        // The guard runs on each way out and gives later tests the full home back.
        const auto restore = qScopeGuard([this] { shapeHome(true, true); });
        QVERIFY(shapeHome(developer, mobileSync, asLinks));
        // The session is created only after the folders have their final shape for this row.
        Session model(context());
        AppBridge bridge(&model);
        const CategoryListModel& list = *bridge.categories();
        QCOMPARE(list.rowCount(), count);
        QCOMPARE(model.categoryCount(), count);
        QCOMPARE(bridge.categoryOrder().size(), count);
        QCOMPARE(model.categoryBytes().size(), count);
        // A link does not count as Xcode's folder, so the last row expects these categories to be
        // absent although both flags are set.
        const bool xcode = developer && !asLinks;
        QCOMPARE(list.order().contains(CleanupCategory::derivedData), xcode);
        QCOMPARE(bridge.categoryOrder().contains(QStringLiteral("archives")), xcode);
        QCOMPARE(list.order().contains(CleanupCategory::backups), mobileSync && !asLinks);
        QVERIFY(list.order().contains(CleanupCategory::appCaches));
        // Every unit reports: the progress counts only what is listed.
        for (ScanUnit unit : allScanUnits())
            model.merge({unit, {}});
        QCOMPARE(model.completedCount(), count);
    }

    // The ll suffix matters: Qt Test compares a cell's type with its column's, and qint64 is a
    // long long, so a plain int would be rejected.
    void relativeDates_data() {
        QTest::addColumn<qint64>("ago");
        QTest::addColumn<QString>("text");
        QTest::newRow("now") << 0ll << "now";
        QTest::newRow("seconds") << 42ll << "42 seconds ago";
        QTest::newRow("one minute") << 60ll << "1 minute ago";
        QTest::newRow("hours") << 5 * 3600ll << "5 hours ago";
        QTest::newRow("yesterday") << 86400 + 3600ll << "yesterday";
        QTest::newRow("days") << 3 * 86400ll << "3 days ago";
        QTest::newRow("last week") << 8 * 86400ll << "last week";
        // Units are cut and not rounded: 20 days are 2.86 weeks and read as 2.
        QTest::newRow("weeks") << 20 * 86400ll << "2 weeks ago";
        QTest::newRow("last month") << 40 * 86400ll << "last month";
        QTest::newRow("months") << 200 * 86400ll << "6 months ago";
        QTest::newRow("last year") << 400 * 86400ll << "last year";
        QTest::newRow("years") << 3 * 366 * 86400ll << "3 years ago";
        // At the cards' thresholds the date never reads younger than the card says.
        QTest::newRow("just idle (182 days)") << 182 * 86400 + 1ll << "6 months ago";
        QTest::newRow("just dormant (365 days)") << 365 * 86400 + 1ll << "last year";
        // 364 / 30 is 12.1, and a year starts at 365 days, so "12 months" is the last text before
        // "last year".
        QTest::newRow("a day short of dormant") << 364 * 86400ll << "12 months ago";
        QTest::newRow("two years") << 730 * 86400ll << "2 years ago";
        // A negative `ago` puts the date after now.
        QTest::newRow("future") << -2 * 3600ll << "in 2 hours";
        QTest::newRow("tomorrow") << -86400ll << "tomorrow";
    }
    void relativeDates() {
        QFETCH(qint64, ago);
        QFETCH(QString, text);
        // The present is passed in as a fixed value, so the result does not depend on the clock of
        // the machine.
        const Timestamp now = 1800000000;
        QCOMPARE(relativeDateText(now - ago, now), text);
    }

    void homeRelativePaths_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("text");
        // The trailing slash goes along with the home's prefix.
        QTest::newRow("inside") << QByteArray("/home/ann/Library/Caches/x/")
                                << "~/Library/Caches/x";
        QTest::newRow("the home itself") << QByteArray("/home/ann") << "~";
        // /home/anna begins with the same characters as /home/ann, so the match must end at a path
        // separator.
        QTest::newRow("a sibling") << QByteArray("/home/anna/x") << "/home/anna/x";
        QTest::newRow("outside") << QByteArray("/opt/homebrew/var/x") << "/opt/homebrew/var/x";
        // Only the leading home is shortened; the same text further down the path stays.
        QTest::newRow("home repeated deeper")
            << QByteArray("/home/ann/backup/home/ann/x") << "~/backup/home/ann/x";
    }
    void homeRelativePaths() {
        QFETCH(QByteArray, path);
        QFETCH(QString, text);
        QCOMPARE(homeRelativeText(path, "/home/ann"), text);
    }

    void revealUrisKeepTheBytes() {
        // Each byte outside the plain set is percent-encoded by itself. That is how 0xff, which is
        // not valid UTF-8, still gives a URI that leads to the right file.
        QCOMPARE(FileReveal::fileUri("/home/a b/caf\xc3\xa9"),
                 QStringLiteral("file:///home/a%20b/caf%C3%A9"));
        QCOMPARE(FileReveal::fileUri("/tmp/bad\xff"), QStringLiteral("file:///tmp/bad%FF"));
        // The trailing slash has to go before the parent is taken; otherwise the result would be
        // the app folder itself.
        QCOMPARE(FileReveal::containingFolderUri("/home/a/Projects/app/"),
                 QStringLiteral("file:///home/a/Projects"));
        // The parent of a top-level entry is the root, which keeps its slash.
        QCOMPARE(FileReveal::containingFolderUri("/top"), QStringLiteral("file:///"));
    }

    // Each QML engine reaches the model of the bridge it was given, so two windows of one
    // process can show two models.
    void eachEngineHasTheAppItWasGiven() {
        // Order of declaration is order of lifetime: locals are destroyed in reverse, so the
        // engines go first, then the bridges they were given, then the sessions behind the
        // bridges.
        Session first(context());
        Session second(context());
        AppBridge firstBridge(&first);
        AppBridge secondBridge(&second);
        QQmlEngine firstEngine;
        QQmlEngine secondEngine;
        // Both engines are given their bridge before either loads any QML, so a bridge shared by
        // the whole process would show up as the wrong model in one of them.
        firstBridge.provideTo(firstEngine);
        secondBridge.provideTo(secondEngine);
        const QList<QPair<QQmlEngine*, Session*>> engines{{&firstEngine, &first},
                                                          {&secondEngine, &second}};
        for (const auto& [engine, model] : engines) {
            WindowSetup::prepareEngine(*engine);
            QQmlComponent component(engine);
            // The small object reads App and the AppModel enum by name, so it also proves that the
            // module's import and its types resolve in this engine.
            component.setData("import QtQml\nimport Halcyra.UI\n"
                              "QtObject { property QtObject model: App.model;"
                              " property bool ready: App.model.phase === AppModel.Idle }",
                              QUrl());
            // create returns an object that the caller owns. The unique_ptr deletes it at the end
            // of each round, while its engine still exists.
            std::unique_ptr<QObject> object(component.create());
            QVERIFY2(object, qPrintable(component.errorString()));
            // Compares addresses, since two fresh sessions could look alike in their values.
            QCOMPARE(object->property("model").value<QObject*>(), model);
            QVERIFY(object->property("ready").toBool());
        }
    }

    void bridgeTotalsAndCounterText() {
        Session model(context());
        AppBridge bridge(&model);
        // Created before the merge so that the change caused by the merge is recorded.
        QSignalSpy selected(&bridge, &AppBridge::selectedChanged);
        ScanBatch batch{ScanUnit::projects,
                        {item("/u/p", 5000, CleanupCategory::oldProjects),
                         item("/u/p/node_modules", 3000, CleanupCategory::nodeModules)}};
        model.merge(batch);
        // The nested folder is not counted twice.
        QCOMPARE(bridge.selectedBytes(), 5000.0);
        QCOMPARE(bridge.selectedCount(), 1);
        // Found bytes count each item, 5000 + 3000, while the selection leaves out the folder
        // nested in a selected one and stays at 5000.
        QCOMPARE(model.foundBytes(), 8000);
        QCOMPARE(model.categoriesFound(), 2);
        // The enum's value serves as an index here, which works because the home is shaped so that
        // all categories are listed.
        QCOMPARE(model.categoryBytes().at(int(CleanupCategory::nodeModules)), 3000.0);
        QVERIFY(selected.count() >= 1);
        model.selectNone();
        QCOMPARE(bridge.selectedCount(), 0);

        // The animated counter passes fractions: 0.99 is cut to 0 and not rounded up to a byte,
        // and a value below zero shows as zero.
        QCOMPARE(bridge.counterText(0.99), QStringLiteral("0 bytes"));
        QCOMPARE(bridge.counterText(-5), QStringLiteral("0 bytes"));
        QCOMPARE(bridge.counterText(1234567890.9), byteText(1234567890));
    }

    // While deferring, an update runs at most once per interval and then with the change that
    // comes after it, in the same call (so in the frame that change is drawn in), not on a timer
    // of its own; a change left pending runs when the deferring ends. Outside it runs each time.
    void throttledUpdatesRunWithTheNextChange() {
        int runs = 0;
        bool defer = true;
        // The interval is far longer than the test takes, so no timer run can disturb the counts.
        // `defer` is captured by reference, so changing it later changes what the throttle is
        // told.
        ThrottledUpdate slow([&runs] { ++runs; }, [&defer] { return defer; }, 600000);
        slow.request(); // nothing ran yet: the first change runs at once
        QCOMPARE(runs, 1);
        // Two requests inside the interval merge into one pending run, so the flush brings the
        // count from 1 to 2 and not to 3.
        slow.request();
        slow.request();
        QCOMPARE(runs, 1);
        slow.flush();
        QCOMPARE(runs, 2);
        slow.flush(); // nothing pending
        QCOMPARE(runs, 2);
        defer = false;
        // Without deferring each request runs at once, which takes the count from 2 to 4.
        slow.request();
        slow.request();
        QCOMPARE(runs, 4);

        int quickRuns = 0;
        // A second throttle with a short interval, so that here the timer can run out within the
        // test.
        ThrottledUpdate quick([&quickRuns] { ++quickRuns; }, [] { return true; }, 50);
        quick.request();
        QTest::qWait(100);
        quick.request(); // the interval is over: at once
        QCOMPARE(quickRuns, 2);
        // This comes directly after a run and stays pending. QTRY_COMPARE keeps the event loop
        // going, without which the timer could not fire.
        quick.request();
        QTRY_COMPARE(quickRuns, 3); // no change follows: the timer runs the last one
    }

    void categoriesMoveAsTotalsChange() {
        Session model(context());
        WindowState window(&model);
        CategoryListModel list(&model, &window);
        // Nothing is found yet, so all categories tie at zero and stand in declaration order.
        QCOMPARE(list.order(),
                 QList<CleanupCategory>(allCategories().begin(), allCategories().end()));
        QSignalSpy moved(&list, &QAbstractItemModel::rowsMoved);
        QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
        // Merged inside a batchMerged transaction, which is what gives the move its animation
        // values. The plain merge further down moves a row as well but leaves the response at 0.
        model.during(Session::Event::batchMerged, [&] {
            model.merge({ScanUnit::logs, {item("/u/big.log", 9000, CleanupCategory::logs)}});
        });
        QCOMPARE(list.order().first(), CleanupCategory::logs);
        // One move signal and no reset: a view can slide the existing card, where a reset would
        // make it rebuild them all.
        QCOMPARE(moved.count(), 1);
        QVERIFY(list.jumped(QStringLiteral("logs")));
        QVERIFY(!list.jumped(QStringLiteral("derivedData")));
        QCOMPARE(reset.count(), 0);
        QCOMPARE(list.moveResponse(), 0.6);
        QCOMPARE(list.moveDampingFraction(), 0.8);
        model.merge({ScanUnit::backups, {item("/u/b", 9000, CleanupCategory::backups)}});
        // A tie keeps declaration order; outside a transaction the move does not animate.
        QCOMPARE(list.order().mid(0, 2),
                 (QList<CleanupCategory>{CleanupCategory::logs, CleanupCategory::backups}));
        QCOMPARE(list.moveResponse(), 0.0);
        QCOMPARE(list.order(), model.sortedCategories());

        // The index stands for row 0 and not for the category, so it means logs only as long as no
        // row moves.
        const QModelIndex logs = list.index(0);
        // Logs and backups hold 9000 bytes each, yet the share is 1.0. It is measured against the
        // largest category; a share of the total would be 0.5.
        QCOMPARE(logs.data(CategoryListModel::ShareRole).toDouble(), 1.0);
        // The numbers are those of Qt::CheckState: 2 is checked, 0 is unchecked.
        QCOMPARE(logs.data(CategoryListModel::CheckStateRole).toInt(), 2);
        // Connected only now, so the signals of the two merges are not counted with the toggle's.
        QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
        model.toggleCategory(CleanupCategory::logs);
        QCOMPARE(logs.data(CategoryListModel::CheckStateRole).toInt(), 0);
        QCOMPARE(changed.count(), 1);
    }

    void requestCleanNeedsASelectionAndQuiet() {
        Session empty(context());
        WindowState emptyWindow(&empty);
        // With nothing selected the request is dropped and the sheet stays closed.
        emptyWindow.requestClean();
        QVERIFY(!emptyWindow.showConfirmation());
        const ScanItem log = item("/u/a.log", 4096, CleanupCategory::logs);
        Session model(context(), {log});
        // Items handed to the constructor start unselected, so the selection is set by hand.
        model.setSelection({log.id()});
        WindowState window(&model);
        window.requestClean();
        QVERIFY(window.showConfirmation());
    }

    // A category cleaned out falls back among the empty ones: it is the card that jumped, not
    // the ones it passed (which the rows' moves shift one by one).
    void cleanedOutCategoryIsTheOneThatJumped() {
        const ScanItem log = item(context().home() + "/work/fall.log", 9000, CleanupCategory::logs);
        // The clean works on the disk and needs this file. Its 10 bytes do not matter for the
        // order, which uses the 9000 given in the item. The other two items are not cleaned and
        // need no file.
        QVERIFY(Fixture::makeFile(log.url, 10));
        Session model(context(), {log, item("/u/setup.dmg", 5000, CleanupCategory::installers),
                                  item("/u/app.xcarchive", 3000, CleanupCategory::archives)});
        WindowState window(&model);
        CategoryListModel list(&model, &window);
        QVERIFY(!window.burst());
        QSignalSpy burst(&window, &WindowState::burstChanged);
        QCOMPARE(list.order().mid(0, 3),
                 (QList<CleanupCategory>{CleanupCategory::logs, CleanupCategory::installers,
                                         CleanupCategory::archives}));
        // The spies are connected before the clean starts, so no signal of it can be missed.
        QSignalSpy moved(&list, &QAbstractItemModel::rowsMoved);
        QSignalSpy planned(&model, &Session::planFinished);
        model.perform({{log, CleanAction::trash()}});
        // The clean finishes later, so the wait runs the event loop, for ten seconds at most.
        QVERIFY(planned.wait(10000));
        // Comparing the lines with an empty list prints the reasons when something could not be
        // cleaned.
        QCOMPARE(failureLines(model.failures()), QStringList());
        QCOMPARE(burst.size(), 1); // one burst for the clean
        QCOMPARE(list.order(), model.sortedCategories());
        // Logs drops past several categories and each shift is a row move of its own, which is why
        // the moves alone cannot tell which card jumped.
        QVERIFY(moved.count() > 1);
        for (CleanupCategory c : list.order())
            QCOMPARE(list.jumped(rawValue(c)), c == CleanupCategory::logs);
    }

    // Every item is listed, however many; the rows are only the window's (150 until the view
    // sets it), and a clean removes rows in place.
    void itemRowsListEveryItemAndUpdateInPlace_data() {
        // The counts lie on, just above and far below the 150 rows a model holds before its window
        // is set.
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("rows");
        QTest::newRow("150") << 150 << 150;
        QTest::newRow("151") << 151 << 150;
        QTest::newRow("3") << 3 << 3;
    }
    void itemRowsListEveryItemAndUpdateInPlace() {
        QFETCH(int, count);
        QFETCH(int, rows);
        // The home is not emptied between rows, so the count in the folder's name gives each row
        // files of its own.
        const FilePath folder = context().home() + "/work/cache" + QByteArray::number(count);
        const QList<ScanItem> items = many(folder, count, CleanupCategory::appCaches);
        for (const ScanItem& i : items)
            QVERIFY(Fixture::makeFile(i.url, 10));
        Session model(context(), items);
        ItemListModel list(&model);
        list.setCategory(QStringLiteral("appCaches"));
        QCOMPARE(list.rowCount(), rows);
        // The listed and total counts cover all items; only the rows stop at 150.
        QCOMPARE(list.listedCount(), count);
        QCOMPARE(list.totalCount(), count);
        QCOMPARE(list.index(0).data(ItemListModel::NameRole).toString(), QStringLiteral("f0"));
        QCOMPARE(list.index(0).data(ItemListModel::SelectedRole).toBool(), false);

        QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
        QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
        // Item 1 is toggled and must change a single row in place.
        list.toggle(1);
        QVERIFY(model.selection().contains(items[1].id()));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(list.index(1).data(ItemListModel::SelectedRole).toBool(), true);

        // A clean that removes the first item removes one row (and brings in the next one).
        model.setSelection({items[0].id()});
        QSignalSpy planned(&model, &Session::planFinished);
        model.perform({{items[0], CleanAction::trash()}});
        QVERIFY(planned.wait(10000));
        QCOMPARE(failureLines(model.failures()), QStringList());
        QCOMPARE(reset.count(), 0);
        QCOMPARE(removed.count(), 1);
        // From 151 items 150 remain: one row goes and the item outside the window moves in, so the
        // row count stays at 150. From 150 it falls to 149 and from 3 to 2.
        QCOMPARE(list.rowCount(), std::min(count - 1, 150));
        QCOMPARE(list.listedCount(), count - 1);
        QCOMPARE(list.index(0).data(ItemListModel::NameRole).toString(), QStringLiteral("f1"));
    }

    void itemRowsFollowTheWindow() {
        const QList<ScanItem> items = many("/u/logs", 120, CleanupCategory::logs);
        Session model(context(), items);
        ItemListModel list(&model);
        list.setCategory(QStringLiteral("logs"));
        // The start is included and the end is not, so 10 to 20 gives the ten rows of positions 10
        // to 19. PositionRole carries the place in the whole list, while the row number starts at
        // 0.
        list.setWindowStart(10);
        list.setWindowEnd(20);
        QCOMPARE(list.rowCount(), 10);
        QCOMPARE(list.index(0).data(ItemListModel::PositionRole).toInt(), 10);
        QCOMPARE(list.listedCount(), 120);

        QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
        QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
        // The window moves in two steps. Raising the start leaves 15 to 19 and removes five rows
        // in front; raising the end then adds five behind.
        list.setWindowStart(15);
        list.setWindowEnd(25);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(removed.count(), 1);  // rows 10..14 in one run
        QCOMPARE(inserted.count(), 1); // rows 20..24 in one run
        QCOMPARE(list.index(0).data(ItemListModel::NameRole).toString(), QStringLiteral("f15"));
        QCOMPARE(list.index(9).data(ItemListModel::PositionRole).toInt(), 24);
        // Toggling goes by position among the listed items, not by row.
        list.toggle(24);
        // Position 24 is items[24] because the sizes fall with the index. The same item sits in
        // row 9, since 24 - 15 is 9.
        QVERIFY(model.selection().contains(items[24].id()));
        QVERIFY(list.index(9).data(ItemListModel::SelectedRole).toBool());
        // A window past the end holds what there is.
        list.setWindowEnd(500);
        // Of 120 items those from 15 on remain, which makes 105 rows.
        QCOMPARE(list.rowCount(), 105);
    }

    // The filter keeps the items whose path (home shown as "~") holds the text, in any letter
    // case; the order is by size, age (oldest first, undated last), name or folder.
    void filterAndSortChooseTheListedItems_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QStringList>("listed"); // names, in order
        const QStringList all{"b/node_modules", "a/node_modules", "Zed", "c/node_modules"};
        QTest::newRow("everything, largest first") << ""
                                                   << "size" << all;
        // Zed comes last although a capital sorts before small letters in byte order, so names are
        // compared without regard to case.
        QTest::newRow("by name") << ""
                                 << "name"
                                 << QStringList{"a/node_modules", "b/node_modules",
                                                "c/node_modules", "Zed"};
        // Dates 100, 200 and 300 in rising order, then the item without a date, which must not
        // count as the oldest.
        QTest::newRow("oldest first, undated last")
            << ""
            << "age" << QStringList{"c/node_modules", "a/node_modules", "b/node_modules", "Zed"};
        // The sort goes by path and not by name: Desk, old, work/a, work/b.
        QTest::newRow("by folder")
            << ""
            << "folder" << QStringList{"Zed", "c/node_modules", "a/node_modules", "b/node_modules"};
        QTest::newRow("part of a path, any case")
            << "WORK/"
            << "size" << QStringList{"b/node_modules", "a/node_modules"};
        // Matches only if the filter sees the home as "~"; the full path does not contain this
        // text.
        QTest::newRow("home as tilde") << "~/old"
                                       << "name" << QStringList{"c/node_modules"};
        // An unknown key leaves the order by size in place and does not empty or shuffle the list.
        QTest::newRow("unknown order kept") << ""
                                            << "colour" << all;
        QTest::newRow("nothing matches") << "nowhere"
                                         << "size" << QStringList{};
    }
    void filterAndSortChooseTheListedItems() {
        QFETCH(QString, filter);
        QFETCH(QString, sort);
        QFETCH(QStringList, listed);
        const FilePath home = context().home();
        // Name, size and date are chosen separately, so that each sort key gives a different order
        // of the same four items.
        const auto at = [&](const QByteArray& path, const QString& name, qint64 size,
                            std::optional<Timestamp> date) {
            return ScanItem{home + path, name, size, date, CleanupCategory::nodeModules,
                            Risk::safe};
        };
        Session model(context(), {at("/work/b/node_modules", "b/node_modules", 900, 300),
                                  at("/work/a/node_modules", "a/node_modules", 500, 200),
                                  at("/Desk/Zed", "Zed", 400, {}),
                                  at("/old/c/node_modules", "c/node_modules", 100, 100)});
        ItemListModel list(&model);
        list.setCategory(QStringLiteral("nodeModules"));
        QSignalSpy counts(&list, &ItemListModel::totalCountChanged);
        list.setFilterText(filter);
        list.setSortKey(sort);
        // The total ignores the filter, while the listed count and the rows follow it.
        QCOMPARE(list.totalCount(), 4);
        QCOMPARE(list.listedCount(), int(listed.size()));
        QCOMPARE(list.rowCount(), int(listed.size()));
        QStringList names;
        for (int i = 0; i < list.rowCount(); ++i) {
            // Positions count within the filtered and sorted list, so they run from 0 without
            // gaps.
            QCOMPARE(list.index(i).data(ItemListModel::PositionRole).toInt(), i);
            names << list.index(i).data(ItemListModel::NameRole).toString();
        }
        QCOMPARE(names, listed);
        // Toggling goes by the position in the list as shown.
        if (!listed.isEmpty()) {
            // Nothing was selected before, so the one selected item must be the first one shown.
            // An empty list is skipped, as it has no first entry to compare.
            list.toggle(0);
            QCOMPARE(model.selectedItems().value(0).displayName, listed.first());
        }
    }

    // The row names the folder an item lies in, home as "~".
    void rowsNameTheirFolder() {
        const FilePath home = context().home();
        Session model(context(), {ScanItem{home + "/code/app/node_modules",
                                           "app/node_modules",
                                           10,
                                           {},
                                           CleanupCategory::nodeModules,
                                           Risk::safe,
                                           ScanItem::Kind::path,
                                           QStringLiteral("n")}});
        ItemListModel list(&model);
        list.setCategory(QStringLiteral("nodeModules"));
        // The folder comes from the path. The display name already contains "app" and is not used
        // for it.
        QCOMPARE(list.index(0).data(ItemListModel::FolderRole).toString(),
                 QStringLiteral("~/code/app"));
    }

    // Rows come and go as the list scrolls; one that comes back shows the selection as it is
    // now, whether it changed on screen or off it.
    void rowsScrolledBackShowTheSelection() {
        const QList<ScanItem> items = many("/u/logs", 120, CleanupCategory::logs);
        Session model(context(), items);
        ItemListModel list(&model);
        list.setCategory(QStringLiteral("logs"));
        // The start is set before the end, so a jump from 0 to 100 passes through a window that
        // starts at 100 and still ends at 10, and the way back through one of 110 rows. The model
        // has to cope with both.
        const auto scrollTo = [&](int start) {
            list.setWindowStart(start);
            list.setWindowEnd(start + 10);
        };
        // Reads the ticks through the role, as a view would, and not from the session.
        const auto shown = [&] {
            QList<bool> ticks;
            for (int row = 0; row < list.rowCount(); ++row)
                ticks.append(list.index(row).data(ItemListModel::SelectedRole).toBool());
            return ticks;
        };
        model.setSelection({});
        scrollTo(0);
        list.toggle(3);
        scrollTo(100);
        // Rows 100 to 109 must not inherit the tick from the row number where item 3 was shown
        // before.
        QCOMPARE(shown(), QList<bool>(10, false));
        scrollTo(0);
        QList<bool> one(10, false);
        one[3] = true;
        QCOMPARE(shown(), one);

        // The whole category selected while these rows are away.
        scrollTo(100);
        // Changed in the session directly and not through the list, while other rows are in the
        // window.
        model.setSelection(idsOf(items));
        scrollTo(50);
        QCOMPARE(shown(), QList<bool>(10, true));
    }

    void itemRowTexts() {
        Session model(context(), {ScanItem{"/u/app/Backup/", "My iPhone", 5000000, 1700000000,
                                           CleanupCategory::backups, Risk::review,
                                           ScanItem::Kind::path, QStringLiteral("iOS 17 backup")},
                                  ScanItem{"/u/Sim", "3 unavailable simulators", 0, std::nullopt,
                                           CleanupCategory::simulators, Risk::safe,
                                           ScanItem::Kind::unavailableSimulators}});
        ItemListModel backups(&model);
        backups.setCategory(QStringLiteral("backups"));
        const QModelIndex b = backups.index(0);
        // The detail is the note where there is one; the simulators item further down has none and
        // shows its path.
        QCOMPARE(b.data(ItemListModel::DetailRole).toString(), QStringLiteral("iOS 17 backup"));
        QCOMPARE(b.data(ItemListModel::PathRole).toString(), QStringLiteral("/u/app/Backup"));
        QCOMPARE(b.data(ItemListModel::SizeTextRole).toString(), byteText(5000000));
        QVERIFY(b.data(ItemListModel::ReviewRole).toBool());
        QVERIFY(b.data(ItemListModel::CanRevealRole).toBool());
        // Only checked to be present, since no fixed time is passed in here and the wording
        // changes as time goes by.
        QVERIFY(!b.data(ItemListModel::RelativeDateRole).toString().isEmpty());
        ItemListModel sims(&model);
        sims.setCategory(QStringLiteral("simulators"));
        // This item stands for a group of simulators and not for one path, so it offers nothing to
        // reveal.
        QVERIFY(!sims.index(0).data(ItemListModel::CanRevealRole).toBool());
        QVERIFY(sims.index(0).data(ItemListModel::RelativeDateRole).toString().isEmpty());
        QCOMPARE(sims.index(0).data(ItemListModel::DetailRole).toString(),
                 QStringLiteral("/u/Sim"));
    }

    void sheetGroupsTheSelection() {
        const FilePath home = context().home();
        // One item of each treatment: a log to empty, folders to trash, a folder nested in another
        // selected one, and simulators, which can only be deleted.
        const QList<ScanItem> items{
            item(home + "/Library/Logs/a.log", 100, CleanupCategory::logs),
            item(home + "/Projects/p", 5000, CleanupCategory::oldProjects),
            item(home + "/Projects/p/node_modules", 3000, CleanupCategory::nodeModules),
            item(home + "/Library/Developer/Xcode/DerivedData/X", 700,
                 CleanupCategory::derivedData),
            ScanItem{"/u/sims",
                     "2 unavailable simulators",
                     0,
                     {},
                     CleanupCategory::simulators,
                     Risk::safe,
                     ScanItem::Kind::unavailableSimulators},
        };
        Session model(context(), items);
        model.setSelection(idsOf(items));
        ConfirmationModel sheet(&model);
        sheet.setActive(true);
        // The nested node_modules is left out; groups follow the category order.
        QCOMPARE(sheet.itemCount(), 4);
        // 100 + 5000 + 700 + 0. The nested 3000 bytes are already part of the project's 5000.
        QCOMPARE(sheet.totalBytes(), 5800.0);
        QVERIFY(sheet.hasLogs());
        // Logs are only a part of this selection, so the sheet has logs but is not all logs.
        QVERIFY(!sheet.allLogs());
        QVERIFY(sheet.hasSimulators());
        QStringList rows;
        // Flattens the list into text, with "# " before a heading, so that grouping, order, names
        // and sizes are compared in one step.
        for (int i = 0; i < sheet.rowCount(); ++i) {
            const QModelIndex row = sheet.index(i);
            rows << (row.data(ConfirmationModel::HeadingRole).toBool()
                         ? QStringLiteral("# ") +
                               row.data(ConfirmationModel::TitleRole).toString() +
                               QStringLiteral(" ") +
                               row.data(ConfirmationModel::SizeTextRole).toString()
                         : row.data(ConfirmationModel::TextRole).toString());
        }
        QCOMPARE(rows,
                 (QStringList{"# Xcode DerivedData " + byteText(700),
                              "~/Library/Developer/Xcode/DerivedData/X",
                              "# Unavailable Simulators " + byteText(0), "2 unavailable simulators",
                              "# Oversized Logs " + byteText(100), "~/Library/Logs/a.log",
                              "# Dormant Projects " + byteText(5000), "~/Projects/p"}));
        // Every action is named: the log emptied, the folders trashed, the simulators deleted.
        QCOMPARE(sheet.confirmTitle(false, true),
                 "Empty 1 Log (" + byteText(100) + "), Move 2 Items (" + byteText(5700) +
                     ") to Trash and Delete 1 Item (" + byteText(0) + ") Permanently");
        QCOMPARE(sheet.question(true, true), "Empty 1 log (" + byteText(100) +
                                                 ") and delete 3 items (" + byteText(5700) +
                                                 ") permanently?");
    }

    // Each category's items are listed largest first, whatever order they were chosen in.
    void sheetListsLargestFirst() {
        const FilePath home = context().home();
        const QList<ScanItem> logs{item(home + "/l/a.log", 100, CleanupCategory::logs),
                                   item(home + "/l/b.log", 900, CleanupCategory::logs),
                                   item(home + "/l/c.log", 300, CleanupCategory::logs)};
        Session model(context(), logs);
        model.setSelection(idsOf(logs));
        ConfirmationModel sheet(&model);
        sheet.setActive(true);
        QStringList rows;
        // Starts at 1 because row 0 is the heading of the only group.
        for (int i = 1; i < sheet.rowCount(); ++i)
            rows << sheet.index(i).data(ConfirmationModel::TextRole).toString();
        QCOMPARE(rows, (QStringList{"~/l/b.log", "~/l/c.log", "~/l/a.log"}));
    }

    void dialogsAnswerLaterOrCancel() {
        QuickDialogs dialogs(context().home());
        // Nobody to show it: cancelled at once.
        std::optional<std::optional<FilePath>> answer;
        // The outer optional tells whether the callback ran, the inner one whether a folder was
        // chosen. Cancelling therefore gives a set answer without a path, which differs from no
        // answer yet.
        dialogs.chooseFolder("m", "Move Here", [&](std::optional<FilePath> p) { answer = p; });
        QVERIFY(answer.has_value());
        QVERIFY(!answer->has_value());

        // The spy is the first receiver of this signal. With it connected somebody can show the
        // dialog, so the next question stays open and is not cancelled at once.
        QSignalSpy asked(&dialogs, &QuickDialogs::folderRequested);
        answer.reset();
        dialogs.chooseFolder("Move 1 project", "Move Here",
                             [&](std::optional<FilePath> p) { answer = p; });
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.first().at(1).toString(), QStringLiteral("Move Here"));
        QVERIFY(!answer.has_value()); // waits for the dialog
        // The dialog answers with a URL, and the callback receives the plain local path.
        dialogs.answerFolder(QUrl::fromLocalFile(QStringLiteral("/media/disk/Old")));
        QVERIFY(answer && *answer == FilePath("/media/disk/Old"));
        // A second answer to the same question is ignored.
        answer.reset();
        dialogs.answerFolder(QUrl::fromLocalFile(QStringLiteral("/elsewhere")));
        QVERIFY(!answer.has_value());

        // A new question cancels one left open.
        QSignalSpy saves(&dialogs, &QuickDialogs::saveRequested);
        std::optional<std::optional<FilePath>> first, second;
        // The first callback must run before its question is replaced, or its caller would wait
        // for an answer that can no longer come.
        dialogs.chooseSaveFile("a.csv", [&](std::optional<FilePath> p) { first = p; });
        dialogs.chooseSaveFile("b.csv", [&](std::optional<FilePath> p) { second = p; });
        QVERIFY(first && !first->has_value());
        // An empty URL is how the dialog reports a cancel.
        dialogs.answerSave(QUrl());
        QVERIFY(second && !second->has_value());

        QSignalSpy alerts(&dialogs, &QuickDialogs::alertRequested);
        std::optional<Dialogs::SameDiskChoice> choice;
        dialogs.sameDiskAlert("m", "i", "Choose Another Folder", "Move Anyway",
                              [&](Dialogs::SameDiskChoice c) { choice = c; });
        QCOMPARE(alerts.first().at(2).toString(), QStringLiteral("Choose Another Folder"));
        // Answers are button numbers from 0 in the order the labels were given, so 1 is "Move
        // Anyway".
        dialogs.answerAlert(1);
        QCOMPARE(choice, Dialogs::SameDiskChoice::moveAnyway);
    }

    void appcastReading() {
        // Covers both places for a version: an attribute of the enclosure in 0.2.0 and an element
        // of its own in 0.10.1. The third entry has none and is passed over.
        const QByteArray feed =
            "<?xml version=\"1.0\"?>\n"
            "<rss version=\"2.0\" xmlns:u=\"urn:updates\"><channel><title>Halcyra</title>\n"
            "<item><title>Halcyra 0.2.0</title><link>https://example.org/0.2.0</link>\n"
            "  <enclosure url=\"https://example.org/h-0.2.0.tar.gz\" u:version=\"0.2.0\"/></item>\n"
            "<item><title>Halcyra 0.10.1</title><u:version>0.10.1</u:version>\n"
            "  <enclosure url=\"https://example.org/h-0.10.1.tar.gz\"/></item>\n"
            "<item><title>No version</title></item>\n"
            "</channel></rss>";
        const auto newest = Updater::newestRelease(feed);
        QVERIFY(newest);
        // Versions are compared number by number: 10 is greater than 2, although as text "0.10.1"
        // sorts before "0.2.0".
        QCOMPARE(newest->version, QStringLiteral("0.10.1"));
        // This entry has no link element, so the address of its enclosure is used.
        QCOMPARE(newest->link, QUrl(QStringLiteral("https://example.org/h-0.10.1.tar.gz")));
        // XML that breaks off and a feed without entries both give no release, so callers need to
        // handle only one kind of absence.
        QVERIFY(!Updater::newestRelease("<rss><channel>"));
        QVERIFY(!Updater::newestRelease("<rss><channel></channel></rss>"));
    }

    void updaterAvailability() {
        // No feed: never available, started or not.
        Updater none(QUrl(), QStringLiteral("0.1.0"));
        none.start();
        QVERIFY(!none.canCheckForUpdates());

        // The feed is a local file, so the whole check runs without a network. The folder is
        // removed when this object is destroyed and therefore has to outlive both updaters below.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("appcast.xml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<rss xmlns:u=\"urn:u\"><channel><item><title>T</title>"
                   "<enclosure url=\"https://example.org/x\" u:version=\"0.3\"/></item>"
                   "</channel></rss>");
        // Closing writes out what is still buffered; the updater opens the file by its path and
        // would otherwise find it empty.
        file.close();
        Updater updater(QUrl::fromLocalFile(path), QStringLiteral("0.1.0"));
        QVERIFY(!updater.canCheckForUpdates()); // until started
        QSignalSpy availability(&updater, &Updater::canCheckForUpdatesChanged);
        updater.start();
        QVERIFY(updater.canCheckForUpdates());
        QSignalSpy found(&updater, &Updater::updateAvailable);
        updater.checkForUpdates();
        // Unavailable while a check runs, which keeps a second one from being started beside it.
        // It becomes available again once the result has been reported.
        QVERIFY(!updater.canCheckForUpdates()); // while checking
        QVERIFY(found.wait(10000));
        QCOMPARE(found.first().at(0).toString(), QStringLiteral("0.3"));
        QVERIFY(updater.canCheckForUpdates());
        // Three changes at least: on with the start, off with the check, on again with its end.
        QVERIFY(availability.count() >= 3);

        // The version equals the one in the feed, so the outcome must be upToDate and not an offer
        // of the same release.
        Updater current(QUrl::fromLocalFile(path), QStringLiteral("0.3"));
        current.start();
        QSignalSpy upToDate(&current, &Updater::upToDate);
        current.checkForUpdates();
        QVERIFY(upToDate.wait(10000));
    }

    void testHarnessKeepsTheUpdaterStopped() {
        // Cleared first because the process may have inherited the variable, and cleared again at
        // the end so that code running later in this process does not see it.
        qunsetenv("XCTestConfigurationFilePath");
        QVERIFY(Updater::startsAutomatically());
        qputenv("XCTestConfigurationFilePath", "");
        QVERIFY(!Updater::startsAutomatically());
        qunsetenv("XCTestConfigurationFilePath");
    }
};

// The QML engines and window adapters need a GUI application object, so the guiless variant would
// not do here.
QTEST_MAIN(UiAdaptersTest)
#include "tst_ui_adapters.moc"
