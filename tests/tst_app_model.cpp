/*
 * Exercises Session without real scan rules: items come in through the constructor, through direct
 * merges, or through a runner that answers for each scan unit. Scans run their units on other
 * threads and report through the event loop, so the tests start a scan, check what must hold at
 * once, then wait on a signal or a polled condition. Selection is checked against a slow,
 * independent calculation as well as fixed tables. All tests share one temporary home, so a test
 * that creates folders there removes them again.
 */
#include "core/category_record.h"
#include "core/disk_status.h"
#include "model/session.h"
#include "rules/rules.h"
#include "scan/cancellation.h"
#include "support/fixture.h"
#include "words/clean_words.h"

#include <QDir>
#include <QPointer>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Builds an item with no modification time. Its id joins path and category, so "/h/a/1" under logs
// becomes "/h/a/1#logs", the form the selection checks below spell out by hand.
ScanItem item(const QByteArray& path, qint64 size, CleanupCategory category, Risk risk = Risk::safe,
              ScanItem::Kind kind = ScanItem::Kind::path) {
    ScanItem i{path, QString::fromUtf8(lastComponent(path)), size, {}, category, risk};
    i.kind = kind;
    return i;
}

// What a clean of `selection` takes on, worked out from scratch: each selected item that no
// selected folder item of any category holds.
QSet<QByteArray> keptFromScratch(const Session::Results& results,
                                 const QSet<QByteArray>& selection) {
    // Ids that match no result drop out here, so a stale id in the selection can neither be kept
    // nor hide anything.
    QList<ScanItem> selected;
    for (const auto& list : results)
        for (const ScanItem& i : list)
            if (selection.contains(i.id()))
                selected.append(i);
    QSet<QByteArray> kept;
    for (const ScanItem& i : selected) {
        // An item with the same trimmed path does not count as a holder, so one path in two
        // categories keeps both. The added slash makes "/u/a" hold "/u/a/x" but not "/u/ab"; the
        // root already ends in one, and "//" would match nothing. Only items of kind path can hold
        // others, though an item of any kind can be held.
        const bool inside = std::any_of(selected.cbegin(), selected.cend(), [&](const auto& o) {
            const QByteArray folder = trimmedPath(o);
            return o.kind == ScanItem::Kind::path && folder != trimmedPath(i) &&
                   trimmedPath(i).startsWith(folder == "/" ? folder : folder + '/');
        });
        if (!inside)
            kept.insert(i.id());
    }
    return kept;
}

// Fixed answers per unit, like rules would give them.
UnitRunner fixedUnits(QHash<ScanUnit, QList<ScanItem>> answers) {
    // The answers are captured by value, so the runner can be called from the scan's threads after
    // the caller's table is gone. A unit missing from the table answers with an empty list and
    // still counts as done.
    return [answers](ScanUnit unit) { return answers.value(unit); };
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot of the same name. One object serves them all, so home_ outlives
// each single test.
class AppModelTest : public QObject {
    Q_OBJECT
    QTemporaryDir home_;

    Core::ScanContext context() const { return Core::ScanContext(QFile::encodeName(home_.path())); }

private slots:
    void initTestCase() { QVERIFY(home_.isValid()); }

    void newModelHasDefaultsAndGroupsGivenItems() {
        const QList<ScanItem> given = {item("/h/a/1", 5, CleanupCategory::logs),
                                       item("/h/a/2", 9, CleanupCategory::installers),
                                       item("/h/a/3", 7, CleanupCategory::logs)};
        // Items handed to the constructor are grouped but not selected, and the phase stays Idle,
        // since no scan has taken place. The total of 21 bytes is 5 + 9 + 7 over two categories.
        Session model(context(), given);
        QCOMPARE(model.phase(), Session::Phase::Idle);
        QVERIFY(model.selection().isEmpty());
        QVERIFY(model.completed().isEmpty());
        QVERIFY(model.restorable().isEmpty());
        QCOMPARE(outcomeSummary(model.lastOutcome(), Audience::window), QString());
        // Free space moves with whatever else writes to the disk meanwhile; capacity does not.
        QCOMPARE(model.disk().total, readDiskStatus(context()).total);
        QVERIFY(model.disk().total > 0);
        QVERIFY(model.disk().available > 0 && model.disk().available <= model.disk().total);
        QCOMPARE(model.results().value(CleanupCategory::logs).size(), 2);
        QCOMPARE(model.results().value(CleanupCategory::logs).at(0).url, QByteArray("/h/a/1"));
        QCOMPARE(model.foundBytes(), 21);
        QCOMPARE(model.foundCount(), 3);
        QCOMPARE(model.bytes(CleanupCategory::backups), 0);
    }

    void sortedCategoriesKeepDeclarationOrderOnTies() {
        Session empty(context());
        const auto all = allCategories();
        QCOMPARE(empty.sortedCategories(), QList<CleanupCategory>(all.begin(), all.end()));
        // Backups lead with 9 bytes. Installers and logs tie at 5 and fall back to declaration
        // order, although the log was given first; derivedData then heads the categories with 0
        // bytes.
        Session model(context(), {item("/h/a/1", 5, CleanupCategory::logs),
                                  item("/h/a/2", 5, CleanupCategory::installers),
                                  item("/h/a/3", 9, CleanupCategory::backups)});
        const auto sorted = model.sortedCategories();
        QCOMPARE(sorted.mid(0, 4), (QList{CleanupCategory::backups, CleanupCategory::installers,
                                          CleanupCategory::logs, CleanupCategory::derivedData}));
    }

    void scanMergesBatchesSelectsSafeAndSettlesReady() {
        Session model(context());
        // The small log is listed before the big one so that the later check proves a sort by
        // size. The projects unit answers for two categories at once, one of them with a review
        // item that must stay unselected.
        model.setUnitRunner(fixedUnits({
            {ScanUnit::logs,
             {item("/h/a/small.log", 2, CleanupCategory::logs),
              item("/h/a/big.log", 8, CleanupCategory::logs)}},
            {ScanUnit::projects,
             {item("/h/p/old", 50, CleanupCategory::oldProjects, Risk::review),
              item("/h/p/x/node_modules", 20, CleanupCategory::nodeModules)}},
        }));
        QList<Session::Event> mergeChanges;
        // The event is read inside the handler because it describes the change being announced;
        // read after the scan it would no longer tell the merges apart.
        connect(&model, &Session::resultsChanged, this,
                [&] { mergeChanges.append(model.event()); });
        QSignalSpy finished(&model, &Session::scanFinished);
        model.startScan();
        QCOMPARE(model.phase(), Session::Phase::Scanning);
        QVERIFY(model.results().isEmpty()); // the task starts after startScan returns
        QVERIFY(finished.wait(20000));

        QCOMPARE(model.phase(), Session::Phase::Ready);
        // Every category is completed, although only two units found something: an empty answer
        // completes its categories too.
        QCOMPARE(model.completed().size(), cleanupCategoryCount);
        QCOMPARE(model.results().size(), 3);
        const auto logs = model.results().value(CleanupCategory::logs);
        QCOMPARE(logs.at(0).url, QByteArray("/h/a/big.log")); // largest first after the scan
        QVERIFY(model.selection().contains(logs.at(0).id()));
        QVERIFY(model.selection().contains("/h/p/x/node_modules#nodeModules"));
        QVERIFY(!model.selection().contains("/h/p/old#oldProjects"));
        // Merges say what they are, so views can animate them; the final sort is no change of
        // that kind.
        QVERIFY(mergeChanges.size() >= 3);
        QCOMPARE(mergeChanges.at(0), Session::Event::batchMerged);
        QCOMPARE(mergeChanges.at(1), Session::Event::batchMerged);
        QCOMPARE(mergeChanges.last(), Session::Event::none);
        QVERIFY(model.hasScanTask()); // a scan that ended on its own stays the last task
    }

    void shownCategoriesFollowTheHomeAtEachScanAndNeverHideResults() {
        const FilePath developer = context().home() + "/Library/Developer";
        // Later tests use the same home, so the folder has to go even when a check fails and
        // returns early.
        const auto tidy =
            qScopeGuard([&] { QDir(QFile::decodeName(developer)).removeRecursively(); });
        const QList<CleanupCategory> xcode{
            CleanupCategory::derivedData, CleanupCategory::deviceSupport,
            CleanupCategory::simulators, CleanupCategory::xcodeExtras, CleanupCategory::archives};
        // The categories that apply on any system: the records that need no folder.
        qsizetype everywhere = 0;
        // The expected number is counted from the records, so adding a category does not break
        // this test.
        for (const CategoryRecord& record : categoryRecords())
            everywhere += record.requiredFolder ? 0 : 1;
        Session model(context());
        model.setUnitRunner(fixedUnits({}));
        QCOMPARE(model.shownCategories().size(), everywhere);
        for (CleanupCategory c : xcode)
            QVERIFY(!model.isShown(c));

        // Found items are never out of sight, whatever the home looks like.
        QSignalSpy shown(&model, &Session::shownCategoriesChanged);
        // A merge outside a scan is enough to bring a hidden category into view, because it now
        // has an item. The other categories tied to the same folder stay hidden.
        model.merge({ScanUnit::derivedData, {item("/h/d", 5, CleanupCategory::derivedData)}});
        QCOMPARE(shown.count(), 1);
        QVERIFY(model.isShown(CleanupCategory::derivedData));
        QCOMPARE(model.shownCategories().first(), CleanupCategory::derivedData);

        // The folder appearing changes nothing until the next scan decides again.
        QVERIFY(Fixture::makeDir(developer));
        QVERIFY(!model.isShown(CleanupCategory::archives));
        QSignalSpy finished(&model, &Session::scanFinished);
        model.startScan();
        // The home is looked at within startScan itself, so the new categories show before any
        // unit has reported. The same count after the scan proves that the end of it does not
        // decide again.
        QCOMPARE(model.shownCategories().size(), everywhere + xcode.size());
        QVERIFY(finished.wait(20000));
        QCOMPARE(model.shownCategories().size(), everywhere + xcode.size());
        QVERIFY(!model.isShown(CleanupCategory::backups));
    }

    void unreadableFoldersJoinAcrossBatchesUntilTheNextScan() {
        Session model(context());
        model.setUnitRunner(fixedUnits({}));
        QSignalSpy changed(&model, &Session::unreadableFoldersChanged);
        const auto refused = [](std::initializer_list<std::pair<DiskSizer::Inode, FilePath>> l) {
            UnreadableFolders folders;
            for (const auto& [inode, path] : l)
                folders.insert(inode, path);
            return folders;
        };
        // Folders are told apart by the pair of numbers, not by the second one alone: {1, 10} and
        // {2, 10} are two folders. The batches name five entries but only three different folders,
        // and the paths come back sorted.
        model.merge({ScanUnit::appCaches, {}, refused({{{1, 10}, "/h/b"}, {{1, 11}, "/h/a"}})});
        model.merge({ScanUnit::devCaches, {}, refused({{{1, 11}, "/h/a"}, {{2, 10}, "/h/c"}})});
        model.merge({ScanUnit::logs, {}, refused({{{1, 10}, "/h/b"}})});
        QCOMPARE(model.unreadableFolders(), 3);
        QCOMPARE(model.unreadablePaths(), (QList<FilePath>{"/h/a", "/h/b", "/h/c"}));
        // Three merges give two signals, because the last batch repeats a folder already known.
        QCOMPARE(changed.count(), 2);
        // Starting a scan clears the list before returning, which accounts for the third signal.
        model.startScan();
        QCOMPARE(model.unreadableFolders(), 0);
        QCOMPARE(changed.count(), 3);
        // The spy can be made after startScan because the end of the scan is delivered through the
        // event loop, which does not run until the wait below.
        QSignalSpy finished(&model, &Session::scanFinished);
        QVERIFY(finished.wait(20000));
    }

    void scanThatFindsNothingEndsReady() {
        Session model(context());
        model.setUnitRunner(fixedUnits({}));
        QSignalSpy finished(&model, &Session::scanFinished);
        model.startScan();
        QVERIFY(finished.wait(20000));
        QCOMPARE(model.phase(), Session::Phase::Ready);
        QVERIFY(model.results().isEmpty());
        QCOMPARE(model.completed().size(), cleanupCategoryCount);
    }

    void abortKeepsWhatArrived_data() {
        QTest::addColumn<bool>("withItems");
        QTest::addColumn<Session::Phase>("settled");
        QTest::newRow("after batches with items") << true << Session::Phase::Ready;
        QTest::newRow("before any item") << false << Session::Phase::Idle;
    }
    void abortKeepsWhatArrived() {
        QFETCH(bool, withItems);
        QFETCH(Session::Phase, settled);
        Session model(context());
        std::atomic<bool> leave{false};
        // Three units answer at once and the others spin until the scan is cancelled or leave is
        // set. That fixes the point of the abort: exactly three categories are completed, however
        // the threads are scheduled.
        model.setUnitRunner([&](ScanUnit unit) -> QList<ScanItem> {
            const bool fast =
                unit == ScanUnit::logs || unit == ScanUnit::installers || unit == ScanUnit::backups;
            if (!fast) {
                while (!isCancelled() && !leave)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                // Returning an item even after the stop is deliberate: it gives the model
                // something late that it must refuse.
                return {
                    item("/h/late/" + unitName(unit).toUtf8(), 1, categories(unit).constFirst())};
            }
            if (!withItems)
                return {};
            return {item("/h/a/" + unitName(unit).toUtf8(), 10, categories(unit).constFirst())};
        });
        model.startScan();
        QTRY_COMPARE_WITH_TIMEOUT(model.completed().size(), 3, 20000);
        model.cancelScan();
        // An abort settles as Ready when some items have arrived and as Idle when none have, even
        // though three units have completed in both rows.
        QCOMPARE(model.phase(), settled);
        QVERIFY(!model.hasScanTask());
        QTest::qWait(100); // cancelled units return items; none may be merged now
        QCOMPARE(model.foundCount(), withItems ? 3 : 0);
        QCOMPARE(model.selection().size(), withItems ? 3 : 0);
        QCOMPARE(model.completed().size(), 3);
        // The categories of the units that never reported are not scanned, and say so.
        QVERIFY(model.scanStopped());
        QCOMPARE(model.notScanned().size(), model.categoryCount() - model.completedCount());
        QVERIFY(model.notScanned().contains(CleanupCategory::appCaches));
        QVERIFY(!model.notScanned().contains(CleanupCategory::logs));
        // Without this the slow units of the second scan would spin until cancelled, and its end
        // would never come.
        leave = true;
        QSignalSpy finished(&model, &Session::scanFinished);
        model.startScan();
        QVERIFY(!model.scanStopped());
        QVERIFY(model.notScanned().isEmpty());
        QVERIFY(finished.wait(20000));
        QVERIFY(!model.scanStopped());
    }

    // A unit that does not look at the stop (held at a gate, as one stuck in a slow system call
    // would be) keeps nobody waiting: the abort, a scan started right after it and the end of
    // the model all return while it is held; released, it sees the stop and changes nothing.
    void aHeldUnitKeepsNobodyWaiting_data() {
        QTest::addColumn<QString>("then");
        QTest::newRow("abort") << QStringLiteral("abort");
        QTest::newRow("abort and scan again") << QStringLiteral("rescan");
        QTest::newRow("end the model") << QStringLiteral("destroy");
    }
    void aHeldUnitKeepsNobodyWaiting() {
        QFETCH(QString, then);
        // The held unit can outlive the model, so everything it touches is shared and captured by
        // value rather than by reference.
        auto gate = std::make_shared<QSemaphore>();
        auto held = std::make_shared<std::atomic<bool>>(false);
        auto sawStop = std::make_shared<std::atomic<bool>>(false);
        // A failed check returns from the function at once, and the held thread would then wait
        // for ever. When the test passes this is a second release, which nobody is waiting for.
        const auto releaseOnFailure = qScopeGuard([gate] { gate->release(); });
        auto model = std::make_unique<Session>(context());
        // Only the first scan's projects unit is held.
        model->setUnitRunner([gate, held, sawStop](ScanUnit unit) -> QList<ScanItem> {
            // The exchange lets just one call through to the gate, so the projects unit of a
            // second scan answers normally while the first one is still held.
            if (unit == ScanUnit::projects && !held->exchange(true)) {
                gate->acquire();
                *sawStop = isCancelled();
                return {item("/h/held", 99, CleanupCategory::nodeModules)};
            }
            return {item("/h/a/" + unitName(unit).toUtf8(), 10, categories(unit).constFirst())};
        });
        model->startScan();
        QPointer<ScanStream> first = model->scanTask();
        // One delivery fewer than the number of units means that everything but the held unit has
        // arrived.
        QTRY_COMPARE_WITH_TIMEOUT(first->deliveredCount(), scanUnitCount - 1, 20000);
        // The other units may all deliver before the held one's thread has even started.
        QTRY_VERIFY_WITH_TIMEOUT(held->load(), 20000);

        if (then == "destroy") {
            model.reset();
            // Ending the model deletes the stream straight away, without waiting for the thread
            // that is still at the gate.
            QVERIFY(first.isNull());
        } else {
            model->cancelScan();
            QCOMPARE(model->phase(), Session::Phase::Ready);
            QVERIFY(!model->hasScanTask());
            QVERIFY(first); // released only once its held unit ends
            if (then == "rescan") {
                QSignalSpy finished(model.get(), &Session::scanFinished);
                model->startScan();
                QVERIFY(finished.wait(20000));
                QVERIFY(first);
            }
        }
        const int found = model ? model->foundCount() : 0;
        // Each unit gives one item. An abort keeps those of all units but the held one, a second
        // scan starts afresh and gets the full number, and an ended model counts as 0.
        QCOMPARE(found, then == "destroy" ? 0
                        : then == "abort" ? scanUnitCount - 1
                                          : scanUnitCount);

        gate->release();
        // The check is static, so it also works once the model and its stream are gone. Only after
        // the unit has ended is sawStop certain to be written.
        QTRY_VERIFY_WITH_TIMEOUT(!ScanStream::anyUnitRunning(), 20000);
        QVERIFY(sawStop->load());
        QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), 20000);
        if (model)
            QCOMPARE(model->foundCount(), found); // the held unit's item was not taken
    }

    void startScanIsRefusedWhileScanning() {
        Session model(context());
        std::atomic<bool> leave{false};
        model.setUnitRunner([&](ScanUnit) {
            while (!leave && !isCancelled())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return QList<ScanItem>{};
        });
        model.startScan();
        ScanStream* first = model.scanTask();
        // The spy is made after the first start, so it would catch only a phase change caused by
        // the second call. Together with the unchanged stream pointer, it shows that the call did
        // nothing.
        QSignalSpy phase(&model, &Session::phaseChanged);
        model.startScan();
        QCOMPARE(model.scanTask(), first);
        QCOMPARE(phase.size(), 0);
        leave = true;
        QSignalSpy finished(&model, &Session::scanFinished);
        QVERIFY(finished.wait(20000));
    }

    void equalValuesNotifyNobody() {
        Session model(context());
        QSignalSpy disk(&model, &Session::diskChanged);
        QSignalSpy access(&model, &Session::hasFullDiskAccessChanged);
        // Free space moves whenever anything else writes, so count only the reads that differ.
        const DiskStatus first = model.disk();
        model.refreshStatus();
        const DiskStatus second = model.disk();
        model.refreshStatus();
        QCOMPARE(access.size(), 0);
        // Each comparison adds 1 when a refresh read something new. If the first refresh differs
        // and the second does not, exactly one signal is due; if neither differs, none.
        QCOMPARE(disk.size(), int(second != first) + int(model.disk() != second));
        QSignalSpy option(&model, &Session::permanentDeleteChanged);
        model.setPermanentDelete(true);
        model.setPermanentDelete(true);
        QCOMPARE(option.size(), 1);
    }

    void accessProbeStopsAtTheFirstReadableFolder() {
        QVERIFY(!probeFullDiskAccess(context()));
        // One readable folder is enough to turn the answer from no to yes. The whole Library
        // folder is removed at the end because the home is shared.
        QVERIFY(Fixture::makeDir(context().inHome("Library/Mail")));
        QVERIFY(probeFullDiskAccess(context()));
        QVERIFY(QDir(home_.filePath(QStringLiteral("Library"))).removeRecursively());
    }

    void checkStateAndToggleCategory() {
        Session model(context(), {item("/h/a/1", 1, CleanupCategory::logs),
                                  item("/h/a/2", 1, CleanupCategory::logs),
                                  item("/h/a/3", 1, CleanupCategory::logs)});
        const auto logs = model.results().value(CleanupCategory::logs);
        QCOMPARE(model.checkState(CleanupCategory::logs), Session::CheckState::none);
        model.toggle(logs[0]);
        model.toggle(logs[1]);
        QCOMPARE(model.checkState(CleanupCategory::logs), Session::CheckState::some);
        // Toggling a partly selected category selects the rest instead of swapping each item, so
        // the states run from some to all, and the next toggle clears them.
        model.toggleCategory(CleanupCategory::logs);
        QCOMPARE(model.checkState(CleanupCategory::logs), Session::CheckState::all);
        model.toggleCategory(CleanupCategory::logs);
        QCOMPARE(model.checkState(CleanupCategory::logs), Session::CheckState::none);
        QSignalSpy selection(&model, &Session::selectionChanged);
        model.toggleCategory(CleanupCategory::backups); // no items: nothing happens
        QCOMPARE(model.checkState(CleanupCategory::backups), Session::CheckState::none);
        QCOMPARE(selection.size(), 0);
        // A stale identity counts nowhere.
        model.setSelection({"/h/gone#logs"});
        QCOMPARE(model.checkState(CleanupCategory::logs), Session::CheckState::none);
        QVERIFY(model.selectedItems().isEmpty());
    }

    void selectSafeDropsReviewItems() {
        Session model(context(), {item("/h/a/1", 1, CleanupCategory::logs),
                                  item("/h/a/2", 1, CleanupCategory::oldProjects, Risk::review)});
        // The review item is selected first, so the test can tell replacing the selection from
        // merely adding the safe items to it.
        model.toggle(model.results().value(CleanupCategory::oldProjects).at(0));
        model.selectSafe();
        QCOMPARE(model.selection(), QSet<QByteArray>{"/h/a/1#logs"});
    }

    // Toggles, whole categories, replaced selections and arriving batches, in a random mix over
    // nested paths: after every step the selection answers as if worked out from scratch.
    void selectionFollowsEveryKindOfChange() {
        // The fixed seed gives the same steps on each run, so a failure can be repeated.
        QRandomGenerator random(7);
        const QList<CleanupCategory> kinds{CleanupCategory::logs, CleanupCategory::nodeModules,
                                           CleanupCategory::oldProjects};
        QSet<QByteArray> made; // a scan lists each item once
        auto randomItem = [&] {
            for (;;) {
                QByteArray path = "/h";
                // Paths have one to five parts below /h, each one of three names, so many items
                // lie inside others. Some get a trailing slash, and about one in ten is of the
                // kind that hides nothing, to reach those cases as well.
                for (int depth = random.bounded(1, 6); depth > 0; --depth)
                    path += '/' + QByteArray::number(random.bounded(3));
                if (random.bounded(6) == 0)
                    path += '/';
                const ScanItem candidate = item(
                    path, random.bounded(1, 100), kinds[random.bounded(kinds.size())], Risk::safe,
                    random.bounded(10) == 0 ? ScanItem::Kind::unavailableSimulators
                                            : ScanItem::Kind::path);
                if (!made.contains(candidate.id())) {
                    made.insert(candidate.id());
                    return candidate;
                }
            }
        };
        QList<ScanItem> first;
        for (int i = 0; i < 60; ++i)
            first.append(randomItem());
        Session model(context(), first);
        for (int step = 0; step < 400; ++step) {
            // The list is built anew at each step because merges add items. It starts with 60 and
            // nothing removes any, so picking at random from it always finds one.
            QList<ScanItem> all;
            for (const auto& list : model.results())
                all.append(list);
            switch (random.bounded(5)) {
            case 0:
            case 1:
                model.toggle(all[random.bounded(all.size())]);
                break;
            case 2:
                model.toggleCategory(kinds[random.bounded(kinds.size())]);
                break;
            case 3: {
                // One id that matches no item is always included, so the counts must ignore it.
                QSet<QByteArray> chosen{"/h/gone#logs"};
                for (const ScanItem& i : all)
                    if (random.bounded(3) == 0)
                        chosen.insert(i.id());
                model.setSelection(chosen);
                break;
            }
            default:
                // The merge is made outside a scan and brings safe items into folders that may
                // already be selected. Whatever it does to the selection, the plan below must
                // agree with it.
                model.merge({ScanUnit::logs, {randomItem(), randomItem()}, {}});
            }
            const QList<ScanItem> plan = model.selectedItems();
            QSet<QByteArray> planned;
            // Shorter paths must come first, which puts a folder ahead of anything longer.
            for (qsizetype i = 0; i < plan.size(); ++i) {
                planned.insert(plan[i].id());
                if (i > 0)
                    QVERIFY(trimmedPath(plan[i - 1]).size() <= trimmedPath(plan[i]).size());
            }
            // A repeated item would shrink the set but not the list, so equal sizes mean that each
            // item is planned once.
            QCOMPARE(planned.size(), plan.size());
            QCOMPARE(planned, keptFromScratch(model.results(), model.selection()));
            for (CleanupCategory c : kinds) {
                const auto list = model.results().value(c);
                const auto selected = std::count_if(list.cbegin(), list.cend(), [&](const auto& i) {
                    return model.selection().contains(i.id());
                });
                const auto expected = selected == 0             ? Session::CheckState::none
                                      : selected == list.size() ? Session::CheckState::all
                                                                : Session::CheckState::some;
                QCOMPARE(model.checkState(c), expected);
            }
        }
    }

    void selectedItemsLeaveOutNestedOnes_data() {
        QTest::addColumn<QList<ScanItem>>("selected");
        QTest::addColumn<QList<QByteArray>>("kept");
        QTest::addColumn<qint64>("bytes");
        const auto simulators = item("/h/L/Devices", 7, CleanupCategory::simulators, Risk::safe,
                                     ScanItem::Kind::unavailableSimulators);
        // The inner folder is listed first to show that the order given does not matter. Its 30
        // bytes are part of the 100, so the total is 100 and not 130.
        QTest::newRow("folder hides inside, across categories")
            << QList{item("/u/p/node_modules", 30, CleanupCategory::nodeModules),
                     item("/u/p", 100, CleanupCategory::oldProjects)}
            << QList<QByteArray>{"/u/p"} << qint64(100);
        QTest::newRow("trailing slash still hides")
            << QList{item("/u/p/", 100, CleanupCategory::oldProjects),
                     item("/u/p/x", 5, CleanupCategory::logs)}
            << QList<QByteArray>{"/u/p/"} << qint64(100);
        // "/u/ab" starts with the letters of "/u/a" but is its neighbour, so both stay and 1 + 2
        // gives 3. The shorter path comes out first.
        QTest::newRow("whole components only")
            << QList{item("/u/ab", 1, CleanupCategory::logs),
                     item("/u/a", 2, CleanupCategory::installers)}
            << QList<QByteArray>{"/u/a", "/u/ab"} << qint64(3);
        // Neither entry lies inside the other, so both are kept and the bytes count twice, 4 + 4.
        QTest::newRow("same path in two categories")
            << QList{item("/u/p", 4, CleanupCategory::logs),
                     item("/u/p", 4, CleanupCategory::installers)}
            << QList<QByteArray>{"/u/p", "/u/p"} << qint64(8);
        QTest::newRow("simulators item hides nothing")
            << QList{simulators, item("/h/L/Devices/x", 3, CleanupCategory::xcodeExtras)}
            << QList<QByteArray>{"/h/L/Devices", "/h/L/Devices/x"} << qint64(10);
        // The folder two levels up hides "/u/a/b/c/d" with no selected item in between, while
        // "/u/a/bc" stays: 10 + 2 gives 12.
        QTest::newRow("deep nesting") << QList{item("/u/a/b/c/d", 1, CleanupCategory::logs),
                                               item("/u/a/b", 10, CleanupCategory::oldProjects),
                                               item("/u/a/bc", 2, CleanupCategory::installers)}
                                      << QList<QByteArray>{"/u/a/b", "/u/a/bc"} << qint64(12);
    }
    void selectedItemsLeaveOutNestedOnes() {
        QFETCH(QList<ScanItem>, selected);
        QFETCH(QList<QByteArray>, kept);
        QFETCH(qint64, bytes);
        Session model(context(), selected);
        QSet<QByteArray> ids;
        for (const ScanItem& i : selected)
            ids.insert(i.id());
        model.setSelection(ids);
        QList<QByteArray> paths;
        for (const ScanItem& i : model.selectedItems())
            paths.append(i.url);
        // Lists are compared, not sets, so the order of the plan is checked too, and a trailing
        // slash must survive in the path as it was given.
        QCOMPARE(paths, kept);
        QCOMPARE(model.selectedBytes(), bytes);
    }
};

// The application object made here has an event loop but needs no display; the waits above depend
// on that loop.
QTEST_GUILESS_MAIN(AppModelTest)
#include "tst_app_model.moc"
