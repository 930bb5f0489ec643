/*
 * Runs a Session against real files in a temporary home and checks three things: the texts it
 * shows, the counters it keeps, and the state of the disk. A case creates files and their items
 * together, gives them to a model with all of them selected, starts an operation and waits for its
 * signal in the event loop. Folder contents are compared by digests taken before and after. The
 * cases share one home folder, so the work folder and the Trash are cleared between them. An undo
 * ends in a scan, which the cases wait out before the model is destroyed.
 */
#include "clean/cleaner.h"
#include "clean/outcome_text.h"
#include "core/byte_text.h"
#include "model/session.h"
#include "rules/rule_toolkit.h"
#include "rules/rules.h"
#include "support/fixture.h"
#include "support/scripted_dialogs.h"
#include "words/clean_words.h"

#include <QDate>
#include <QFile>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/mount.h>
#include <unistd.h>

namespace {

#ifdef Q_OS_MACOS
// Goes into the folder chooser's prompt that the same-disk move expects, so the words differ by
// platform.
const QString thisMachine = QStringLiteral("this Mac");
#else
const QString thisMachine = QStringLiteral("this computer");
#endif

// What the window says after items went to the Trash.
const QString trashTail =
    QStringLiteral(" The space comes back when the Trash is emptied; Undo works until then.");
// The sentence for a run that did nothing but move items to the Trash, starting with a capital.
// When logs were emptied in the same run, the move is the second half of a longer sentence, and
// that row spells its text out itself.
QString trashedSummary(qint64 items, qint64 bytes) {
    return QStringLiteral("Moved ") + countedNoun(items, QStringLiteral("item")) +
           QStringLiteral(" (") + byteText(bytes) + QStringLiteral(") to the Trash.") + trashTail;
}

// A line of the failure list: the item's name, then the words for why it failed.
QString failureLine(const char* name, const Failure& failure) {
    return QString::fromUtf8(name) + QStringLiteral(": ") + outcomeText(failure);
}

// What the window says of the session's last run, its undo, and its list of failures.
QString summaryOf(const Session& model) {
    // The last outcome also covers an undo: after restore() this gives texts such as "Restored 2
    // items." in place of the clean's summary.
    return outcomeSummary(model.lastOutcome(), Audience::window);
}
QString undoSummaryOf(const Session& model) {
    // An empty string means that no undo outcome is held. The check also keeps the optional from
    // being read when it is empty.
    return model.lastUndo() ? restoreSummary(*model.lastUndo()) : QString();
}
QStringList failuresOf(const Session& model) {
    return failureLines(model.failures());
}

} // namespace

// The model's operations that change files, run against real files in a temporary home.
class CleanFlowTest : public QObject {
    Q_OBJECT
    QTemporaryDir home_;

    // Built anew on each call from the same path, so it may be used for a lookup as well as handed
    // to a model.
    Core::ScanContext context() const { return Core::ScanContext(QFile::encodeName(home_.path())); }
    FilePath work_; // home/work: items must lie two levels below the home folder

    // Creates the files and returns the item that a scan would have listed for them. A trailing
    // slash asks for a folder, and the slash stays in the item's url: "first/" with 65536 bytes
    // becomes inner/a.bin and b.bin of 32768 bytes each, plus a link. Folder sizes should be even,
    // since the halves are whole numbers and an odd byte would be lost.
    ScanItem make(const QByteArray& relative, qint64 bytes, CleanupCategory category,
                  Risk risk = Risk::safe) {
        const FilePath path = work_ + '/' + relative;
        if (relative.endsWith('/')) {
            Fixture::makeFile(path + "inner/a.bin", bytes / 2);
            Fixture::makeFile(path + "b.bin", bytes / 2);
            // The link's target is relative, so it still points inside the folder after the whole
            // tree has been moved.
            Fixture::makeSymlink("inner/a.bin", path + "link");
        } else {
            Fixture::makeFile(path, bytes);
        }
        // The size is the number passed in, not one measured on disk, so the cases can work out
        // expected totals from item.size.
        return ScanItem{path, QString::fromUtf8(lastComponent(path)), bytes, {}, category, risk};
    }

    // A model holding the items, all selected, whose scans find nothing (undo ends in one).
    std::unique_ptr<Session> modelWith(const QList<ScanItem>& items) {
        auto model = std::make_unique<Session>(context(), items);
        QSet<QByteArray> ids;
        for (const ScanItem& i : items)
            ids.insert(i.id());
        // The selection is a set of item ids, not of positions, so it does not depend on the order
        // in which the model keeps its results.
        model->setSelection(ids);
        model->setUnitRunner([](ScanUnit) { return QList<ScanItem>{}; });
        return model;
    }

    // Starts a clean and returns once it has finished. The spy has to exist before clean() is
    // called, and the signal has to come through the event loop, because wait() looks for an
    // emission made while it waits. It gives up after 30 seconds. A failed check here returns from
    // this helper alone, and the calling case goes on to its next line.
    static void runClean(Session& model) {
        QSignalSpy done(&model, &Session::planFinished);
        model.clean();
        QVERIFY(done.wait(30000));
    }

private slots:
    void initTestCase() {
        QVERIFY(home_.isValid());
        // Taken from the context's home so that item paths begin with the same bytes as the home
        // the model works with.
        work_ = context().home() + "/work";
    }

    // Runs before each case and each data row, since cleanup() has removed the folder with all
    // that was in it.
    void init() { QVERIFY(Fixture::makeDir(work_)); }
    // Also runs after a failed case. The Trash must go too: a leftover entry would take a name
    // that a later case expects to be free, and one case compares the full list of names in it.
    // Folders made beside the work folder, such as the shelf, stay until the temporary home is
    // removed.
    void cleanup() {
        QDir(QFile::decodeName(work_)).removeRecursively();
        QDir(home_.filePath(QStringLiteral(".local/share/Trash"))).removeRecursively();
    }

    // One failing item does not stop the run. It still counts as done, hence 3 of 3, but adds
    // nothing to the space reclaimed: 65536 + 32768 = 98304 bytes. It also stays listed and
    // selected, while the two that were trashed leave the results and can be restored.
    void secondOfThreeFailsTheOthersGoToTheTrashAndComeBack() {
        const ScanItem first = make("first/", 64 * 1024, CleanupCategory::derivedData);
        const ScanItem second = make("second.log", 8192, CleanupCategory::logs);
        const ScanItem third =
            make("third-folder-with-a-long-name/", 32 * 1024, CleanupCategory::appCaches);
        const auto firstBefore = Fixture::treeDigest(first.url);
        const auto thirdBefore = Fixture::treeDigest(third.url);
        auto model = modelWith({first, second, third});
        QVERIFY(::unlink(second.url.constData()) == 0); // gone after the scan
        // Separate from the spy inside runClean(): its final count of 1 shows that the signal
        // comes once for the whole run and not once per item.
        QSignalSpy finished(model.get(), &Session::planFinished);

        runClean(*model);
        QCOMPARE(model->cleanDone(), 3);
        QCOMPARE(model->cleanTotal(), 3);
        QCOMPARE(failuresOf(*model),
                 QStringList{failureLine("second.log", {OutcomeCode::alreadyGone})});
        QCOMPARE(model->foundCount(), 1);
        QCOMPARE(model->results().value(CleanupCategory::logs).at(0).id(), second.id());
        QCOMPARE(model->selection(), QSet<QByteArray>{second.id()});
        QCOMPARE(model->reclaimed(), first.size + third.size);
        QCOMPARE(model->restorable().size(), 2);
        QCOMPARE(summaryOf(*model), QStringLiteral("2 of 3 items cleaned — 1 could not be, see the "
                                                   "list. ") +
                                        trashedSummary(2, first.size + third.size));
        QCOMPARE(model->phase(), Session::Phase::Finished);
        QCOMPARE(finished.size(), 1);
        QVERIFY(!QFile::exists(QFile::decodeName(first.url)));

        QSignalSpy restored(model.get(), &Session::restoreFinished);
        model->restore();
        QVERIFY(restored.wait(30000));
        QCOMPARE(summaryOf(*model), QStringLiteral("Restored 2 items."));
        // The undo takes the restored bytes off the session's total again: 98304 goes back to 0.
        QCOMPARE(model->reclaimed(), 0);
        QVERIFY(model->restorable().isEmpty());
        QVERIFY(failuresOf(*model).isEmpty());
        QCOMPARE(model->phase(), Session::Phase::Scanning); // undo ends by scanning again
        QCOMPARE(Fixture::treeDigest(first.url), firstBefore);
        QCOMPARE(Fixture::treeDigest(third.url), thirdBefore);
        // The phase was just seen to be Scanning and no events have been handled since, so a spy
        // made here is still in time for the end of that scan.
        QSignalSpy scanned(model.get(), &Session::scanFinished);
        QVERIFY(scanned.wait(30000));
    }

    // One of the two trashed files is deleted behind the model's back. The undo reports that one
    // as a failure and still brings the other one back.
    void undoReportsItemsTakenOutOfTheTrash() {
        const ScanItem a = make("a.bin", 4096, CleanupCategory::installers);
        const ScanItem b = make("b.bin", 4096, CleanupCategory::installers);
        auto model = modelWith({a, b});
        runClean(*model);
        QCOMPARE(model->restorable().size(), 2);
        const Restorable lost = model->restorable().at(0);
        // The case does not rely on the order of restorable(): it finds out which item lost its
        // trashed copy by comparing the original paths.
        const ScanItem& kept = lost.original == a.url ? b : a;
        QVERIFY(::unlink(lost.current.constData()) == 0);
        QSignalSpy restored(model.get(), &Session::restoreFinished);
        model->restore();
        QVERIFY(restored.wait(30000));
        QCOMPARE(summaryOf(*model), QStringLiteral("Some items could not be restored."));
        QCOMPARE(failuresOf(*model).size(), 1);
        QVERIFY(failuresOf(*model).at(0).startsWith(
            QString::fromUtf8(lastComponent(lost.original)) + QStringLiteral(": ")));
        // The entry that failed is dropped together with the one that came back, so a second undo
        // has nothing to work on.
        QVERIFY(model->restorable().isEmpty());
        // 8192 bytes were counted and 4096 of them came back, which leaves 4096 for the lost item.
        // Both items have the same size, so the kept item's size serves for the comparison.
        QCOMPARE(model->reclaimed(), kept.size);
        QVERIFY(QFile::exists(QFile::decodeName(kept.url)));
        QSignalSpy scanned(model.get(), &Session::scanFinished);
        QVERIFY(scanned.wait(30000));
    }

    // Undo after the Trash was emptied by hand and another item went in under the same name:
    // that item is not ours and stays where it is, with its info file.
    void undoLeavesAnotherItemUnderTheSameNameInTheTrash() {
        const ScanItem ours = make("mine/cache/", 8192, CleanupCategory::appCaches);
        auto model = modelWith({ours});
        runClean(*model);
        QCOMPARE(model->restorable().size(), 1);
        const Restorable entry = model->restorable().at(0);
        // A trashed item has two halves, the data and its info file. Both must go before the name
        // is free for the other item.
        QVERIFY(Fixture::removeTree(entry.current));
        QCOMPARE(::unlink(entry.placed.infoFile.constData()), 0);

        // Another program trashes an item of the same name under the name that is free again.
        const ScanItem theirs = make("theirs/cache/", 4096, CleanupCategory::appCaches);
        const auto theirsBefore = Fixture::treeDigest(theirs.url);
        // The trailing slash is cut off, so ".../theirs/cache/" is renamed from
        // ".../theirs/cache". The target name must be free by now: a rename onto a folder that
        // still has contents would fail.
        QCOMPARE(
            ::rename(theirs.url.left(theirs.url.size() - 1).constData(), entry.current.constData()),
            0);
        // This info file has the same name as the one removed, but its Path leads back to the
        // other folder.
        QVERIFY(Fixture::writeFile(entry.placed.infoFile,
                                   "[Trash Info]\nPath=" + theirs.url.chopped(1) +
                                       "\nDeletionDate=2024-01-02T03:04:05\n"));
        // For a single file the digest has its entry under ".", so this value stands for the info
        // file itself.
        const QByteArray theirInfo = Fixture::treeDigest(entry.placed.infoFile).value(".");

        QSignalSpy restored(model.get(), &Session::restoreFinished);
        model->restore();
        QVERIFY(restored.wait(30000));
        QCOMPARE(summaryOf(*model), QStringLiteral("Some items could not be restored."));
        // Something does lie under the expected name, yet the code is notThere: an item that is
        // not the one trashed counts as absent.
        QCOMPARE(
            failuresOf(*model),
            QStringList{failureLine("cache", {.code = OutcomeCode::notThere, .fromTrash = true})});
        QVERIFY(!QFileInfo::exists(QFile::decodeName(ours.url)));
        QCOMPARE(Fixture::treeDigest(entry.current), theirsBefore);
        QCOMPARE(Fixture::treeDigest(entry.placed.infoFile).value("."), theirInfo);
        QSignalSpy scanned(model.get(), &Session::scanFinished);
        QVERIFY(scanned.wait(30000));
    }

    // A folder on the way back replaced by a link to somewhere outside the home: undo does not
    // follow it, and the item waits in the Trash.
    void undoDoesNotFollowAFolderSwappedForALink() {
        const ScanItem item = make("q/r/node_modules/", 8192, CleanupCategory::oldProjects);
        auto model = modelWith({item});
        runClean(*model);
        QCOMPARE(model->restorable().size(), 1);
        const Restorable entry = model->restorable().at(0);
        const auto trashed = Fixture::treeDigest(entry.current);

        QTemporaryDir outside;
        const FilePath elsewhere = QFile::encodeName(outside.path());
        // The outside folder has an r of its own, so work/q/r still exists when the link is
        // followed. An undo that went through the link would find its way back intact and put
        // node_modules there, which the digest of the outside folder would show.
        QVERIFY(Fixture::writeFile(elsewhere + "/r/canary.txt", "canary\n"));
        const auto elsewhereBefore = Fixture::treeDigest(elsewhere);
        // The real folder is moved aside so that its name is free for the link.
        QCOMPARE(::rename((work_ + "/q").constData(), (work_ + "/q-away").constData()), 0);
        QVERIFY(Fixture::makeSymlink(elsewhere, work_ + "/q"));

        QSignalSpy restored(model.get(), &Session::restoreFinished);
        model->restore();
        QVERIFY(restored.wait(30000));
        QCOMPARE(summaryOf(*model), QStringLiteral("Some items could not be restored."));
        QCOMPARE(failuresOf(*model),
                 QStringList{failureLine(
                     "node_modules", {.code = OutcomeCode::wayBackReplaced, .fromTrash = true})});
        QCOMPARE(Fixture::treeDigest(elsewhere), elsewhereBefore);
        // The failed undo has left the trashed copy complete, so nothing is lost by the refusal.
        QCOMPARE(Fixture::treeDigest(entry.current), trashed);
        QSignalSpy scanned(model.get(), &Session::scanFinished);
        QVERIFY(scanned.wait(30000));
    }

    // Cleaning and undoing leave the project folder's times alone, so an idle project found by
    // a scan is still idle, and still offered, by the next one.
    void undoKeepsAnIdleProjectIdle() {
        const ScanItem item = make("idle/node_modules/", 8192, CleanupCategory::oldProjects);
        const FilePath project = work_ + "/idle";
        // Set after make(), because creating node_modules inside the project changes the project's
        // own time.
        QVERIFY(Fixture::setModified(project, 1'500'000'000));
        const auto modified = [&] { return Rules::modificationDate(project); };
        auto model = modelWith({item});
        runClean(*model);
        QCOMPARE(model->restorable().size(), 1);
        // Taking an entry out of a folder updates that folder's modification time, so this holds
        // only if the clean puts the old time back. The undo adds the entry again and has to do
        // the same.
        QCOMPARE(modified(), std::optional<Timestamp>(1'500'000'000));

        QSignalSpy restored(model.get(), &Session::restoreFinished);
        model->restore();
        QVERIFY(restored.wait(30000));
        QCOMPARE(summaryOf(*model), QStringLiteral("Restored 1 item."));
        QVERIFY(QFileInfo::exists(QFile::decodeName(item.url)));
        QCOMPARE(modified(), std::optional<Timestamp>(1'500'000'000));
        QSignalSpy scanned(model.get(), &Session::scanFinished);
        QVERIFY(scanned.wait(30000));
    }

    // While items are on their way back no scan may start: it would find them missing. The
    // undo's outcome outlives the scan the undo ends with, and goes with the user's next one.
    void undoHoldsOffScansAndItsOutcomeOutlivesItsRescan() {
        const ScanItem a = make("a/", 8192, CleanupCategory::appCaches);
        const ScanItem b = make("b/", 8192, CleanupCategory::appCaches);
        auto model = modelWith({a, b});
        runClean(*model);
        // Shared with the callback by value, so the semaphore lives as long as either the case or
        // the model still holds it. The gate is set after runClean(), which would otherwise wait
        // at it for permits that nobody gives.
        auto gate = std::make_shared<QSemaphore>(0);
        model->setStepGate([gate] { gate->acquire(); });
        // If a check fails and the case returns early, the steps still waiting at the gate get
        // their permits. The guard is declared after the model, so it runs before the model is
        // destroyed.
        const auto release = qScopeGuard([&] { gate->release(100); });

        model->restore();
        QCOMPARE(model->phase(), Session::Phase::Restoring);
        QVERIFY(model->isBusy());
        // The gate is shut, so the undo cannot move on. The same pointer and phase after the two
        // calls below show that neither call started anything.
        const ScanStream* before = model->scanTask();
        model->startScan();
        model->restore();
        QCOMPARE(model->phase(), Session::Phase::Restoring);
        QCOMPARE(model->scanTask(), before);

        QSignalSpy scanned(model.get(), &Session::scanFinished);
        // One permit for each of the two items. The spy for the closing scan is already in place,
        // since that scan can follow at once.
        gate->release(2);
        QVERIFY(scanned.wait(30000));
        QCOMPARE(undoSummaryOf(*model), QStringLiteral("Restored 2 items."));
        QVERIFY(QFileInfo::exists(QFile::decodeName(a.url)));
        QVERIFY(QFileInfo::exists(QFile::decodeName(b.url)));
        // A scan the user starts clears the undo's outcome right away, before the scan has found
        // anything. The spy can be used again because wait() needs a new emission, not the one it
        // has already recorded.
        model->startScan();
        QVERIFY(undoSummaryOf(*model).isEmpty());
        QVERIFY(scanned.wait(30000));
    }

    void permanentOptionsEmptyLogsAndDeleteTheRest() {
        const ScanItem log = make("big.log", 16384, CleanupCategory::logs);
        const ScanItem folder = make("cache/", 16384, CleanupCategory::appCaches);
        auto model = modelWith({log, folder});
        model->setPermanentDelete(true);
        model->setEmptyLogsInPlace(true);
        runClean(*model);
        QCOMPARE(summaryOf(*model), "Emptied 1 log (" + byteText(log.size) +
                                        ") and deleted 1 item (" + byteText(folder.size) +
                                        ") permanently.");
        // Both options apply to one run: they are off again afterwards, so the next clean goes to
        // the Trash unless they are set anew.
        QVERIFY(!model->permanentDelete());
        QVERIFY(!model->emptyLogsInPlace());
        QVERIFY(model->restorable().isEmpty());
        // The log is still there with length 0, while the folder is gone altogether.
        QCOMPARE(QFileInfo(QFile::decodeName(log.url)).size(), 0);
        QVERIFY(!QFileInfo::exists(QFile::decodeName(folder.url)));
        QCOMPARE(model->reclaimed(), log.size + folder.size);
        QVERIFY(model->results().isEmpty()); // emptied categories lose their key
    }

    // The summary counts what each action really did and what failed; it names only the bytes
    // of what succeeded and never calls a failure done. Only files named as logs are emptied:
    // a database among the logs goes the way of every other item.
    void summaryCountsWhatReallyHappened_data() {
        QTest::addColumn<bool>("permanent");
        QTest::addColumn<bool>("emptyLogs");
        QTest::addColumn<QByteArrayList>("gone"); // removed after the scan
        QTest::addColumn<QString>("summary");
        QTest::addColumn<qint64>("trashed");
        QTest::addColumn<qint64>("freed");
        // The three files are app.log and index.db with 8192 bytes each and c.bin with 4096. The
        // second text is for the two that are not emptied in place: 8192 + 4096 = 12288.
        const QString kb8 = byteText(8192), kb12 = byteText(12288);
        // Only app.log is left to clean. Its 8192 bytes count as trashed and not as freed, because
        // they still take up space in the Trash.
        QTest::newRow("trash, two gone")
            << false << false << QByteArrayList{"index.db", "c.bin"}
            << "1 of 3 items cleaned — 2 could not be, see the list. " + trashedSummary(1, 8192)
            << qint64(8192) << qint64(0);
        // With no success there are no bytes to name, and the text does not mention deleting
        // although that option was on.
        QTest::newRow("delete, all gone")
            << true << false << QByteArrayList{"app.log", "index.db", "c.bin"}
            << QStringLiteral("Nothing was cleaned — 3 items could not be, see the list.")
            << qint64(0) << qint64(0);
        // Emptying and deleting both free space at once, so the two add up: 8192 + 12288 = 20480.
        QTest::newRow("log emptied, the rest deleted")
            << true << true << QByteArrayList{}
            << "Emptied 1 log (" + kb8 + ") and deleted 2 items (" + kb12 + ") permanently."
            << qint64(0) << qint64(8192 + 12288);
        // The two counters split here: 8192 bytes are freed by emptying the log, and 12288 wait in
        // the Trash.
        QTest::newRow("log emptied, the rest trashed")
            << false << true << QByteArrayList{}
            << "Emptied 1 log (" + kb8 + ") and moved 2 items (" + kb12 + ") to the Trash." +
                   trashTail
            << qint64(12288) << qint64(8192);
    }
    void summaryCountsWhatReallyHappened() {
        QFETCH(bool, permanent);
        QFETCH(bool, emptyLogs);
        QFETCH(QByteArrayList, gone);
        QFETCH(QString, summary);
        QFETCH(qint64, trashed);
        QFETCH(qint64, freed);
        const ScanItem log = make("app.log", 8192, CleanupCategory::logs);
        const ScanItem db = make("index.db", 8192, CleanupCategory::logs);
        const ScanItem other = make("c.bin", 4096, CleanupCategory::installers);
        auto model = modelWith({log, db, other});
        // The files go after the items were listed, as if they had vanished between scan and
        // clean. A name must be one of the three made above, or unlink fails the row.
        for (const QByteArray& name : gone)
            QCOMPARE(::unlink((work_ + '/' + name).constData()), 0);
        model->setPermanentDelete(permanent);
        model->setEmptyLogsInPlace(emptyLogs);
        runClean(*model);
        QCOMPARE(summaryOf(*model), summary);
        QCOMPARE(model->lastTrashed(), trashed);
        QCOMPARE(model->lastFreed(), freed);
        QCOMPARE(failuresOf(*model).size(), gone.size());
        // The rows that empty logs remove nothing beforehand, so app.log is there to be looked at.
        if (emptyLogs) {
            QCOMPARE(QFileInfo(QFile::decodeName(log.url)).size(), 0);
            QVERIFY(!QFileInfo::exists(QFile::decodeName(db.url))); // never cut in place
        }
    }

    void cleaningAFolderDropsItsListedContents() {
        const ScanItem outer = make("proj/", 8192, CleanupCategory::oldProjects, Risk::review);
        // Built by hand and not with make(), because the outer folder already brought inner/ and
        // inner/a.bin with it. The outer url ends in a slash, so adding a name gives a path inside
        // it.
        const ScanItem inner{outer.url + "inner",          "inner",     4096, {},
                             CleanupCategory::oldProjects, Risk::review};
        const ScanItem elsewhere{outer.url + "inner/a.bin", "a.bin",   4096, {},
                                 CleanupCategory::logs,     Risk::safe};
        auto model = modelWith({outer, inner, elsewhere});
        runClean(*model);
        // All three were selected, but the outer folder covers the other two, so one step does the
        // work.
        QCOMPARE(model->cleanTotal(), 1); // nested items are not planned
        QVERIFY(!model->results().contains(CleanupCategory::oldProjects));
        // Another category's entry inside the removed folder stays listed until the next scan.
        QCOMPARE(model->results().value(CleanupCategory::logs).size(), 1);
    }

    // The deck counts what the running clean frees while the session's total keeps adding up;
    // the count starts from nothing before anyone sees the new phase.
    void aCleanCountsWhatItFreesFromItsStart() {
        const ScanItem first = make("one.bin", 4096, CleanupCategory::installers);
        const ScanItem second = make("two.bin", 8192, CleanupCategory::installers);
        auto model = modelWith({first, second});
        model->setSelection({first.id()});
        runClean(*model);
        QCOMPARE(model->cleanReclaimed(), first.size);

        model->setSelection({second.id()});
        // Starts at -1 so that a phase change that never comes is not mistaken for a count of 0.
        qint64 atStart = -1;
        // Connected after the first clean, so what it records belongs to the second one.
        connect(model.get(), &Session::phaseChanged, this, [&] {
            if (model->phase() == Session::Phase::Cleaning)
                atStart = model->cleanReclaimed();
        });
        runClean(*model);
        QCOMPARE(atStart, 0);
        // The run's own count is 8192, while the session's total has grown from 4096 to 12288.
        QCOMPARE(model->cleanReclaimed(), second.size);
        QCOMPARE(model->reclaimed(), first.size + second.size);
    }

    // The scan finds nothing, yet the clean's summary, its undo and the total are kept. An undo's
    // outcome behaves differently: it goes when the user starts the next scan.
    void rescanKeepsTheOutcomeOfTheLastClean() {
        auto model = modelWith({make("x.bin", 4096, CleanupCategory::installers)});
        runClean(*model);
        const qint64 reclaimed = model->reclaimed();
        QSignalSpy scanned(model.get(), &Session::scanFinished);
        model->startScan();
        QVERIFY(scanned.wait(30000));
        QCOMPARE(summaryOf(*model), trashedSummary(1, 4096));
        QCOMPARE(model->restorable().size(), 1);
        QCOMPARE(model->reclaimed(), reclaimed);
    }

    void moveOnTheSameDiskAsksFirstThenMovesAndUndoes() {
        const ScanItem project =
            make("Old/", 32 * 1024, CleanupCategory::oldProjects, Risk::review);
        const auto before = Fixture::treeDigest(project.url);
        const FilePath shelf = context().home() + "/shelf";
        QVERIFY(Fixture::makeDir(shelf + "/Old")); // the name is taken there
        auto model = modelWith({project});
        ScriptedDialogs dialogs;
        model->setDialogs(&dialogs);
        // The answers are used in order. The first folder is on the same disk, so a question
        // follows. Choosing another folder opens the chooser again, and the same folder brings the
        // same question, now answered with moving anyway. That makes four dialogs.
        dialogs.script = {std::optional<FilePath>(shelf),
                          Dialogs::SameDiskChoice::chooseAnotherFolder,
                          std::optional<FilePath>(shelf), Dialogs::SameDiskChoice::moveAnyway};
        QSignalSpy done(model.get(), &Session::planFinished);
        model->moveToDrive(CleanupCategory::oldProjects);
        QVERIFY(done.wait(30000));

        QCOMPARE(dialogs.asked.size(), 4);
        QCOMPARE(dialogs.asked.at(0).texts,
                 (QStringList{QString::fromUtf8("Move 1 project (") + byteText(project.size) +
                                  QString::fromUtf8(") to\u2026 \u2014 pick a folder on an "
                                                    "external drive to free space on ") +
                                  thisMachine + QLatin1Char('.'),
                              QStringLiteral("Move Here")}));
        QCOMPARE(
            dialogs.asked.at(1).texts,
            (QStringList{QStringLiteral("That folder is on the same disk"),
                         QString::fromUtf8("Moving there won\u2019t free any space. Choose a "
                                           "folder on an external drive instead?"),
                         QStringLiteral("Choose Another Folder"), QStringLiteral("Move Anyway")}));
        QCOMPARE(dialogs.asked.at(2).kind, QStringLiteral("folder"));
        // A move within one disk frees nothing, so the total stays at 0, but the move can still be
        // undone.
        QCOMPARE(model->reclaimed(), 0);
        QCOMPARE(model->restorable().size(), 1);
        // The shelf already had an "Old", which is left alone, and the project arrives under the
        // next free name.
        QCOMPARE(model->restorable().at(0).current, shelf + "/Old 2");
        QCOMPARE(summaryOf(*model), "Moved 1 project (" + byteText(project.size) + ") to " +
                                        QFile::decodeName(shelf) + '.');
        QCOMPARE(Fixture::treeDigest(shelf + "/Old 2"), before);

        QSignalSpy restored(model.get(), &Session::restoreFinished);
        model->restore();
        QVERIFY(restored.wait(30000));
        QCOMPARE(summaryOf(*model), QStringLiteral("Restored 1 item."));
        QCOMPARE(Fixture::treeDigest(project.url), before);
        QSignalSpy scanned(model.get(), &Session::scanFinished);
        QVERIFY(scanned.wait(30000));
    }

    // A tmpfs is a file system of its own, so a plain rename cannot carry the project there and
    // its bytes really leave the home's disk. Where mounting is not possible the case is skipped,
    // not failed.
    void moveToAnotherVolumeFreesTheSpace() {
        if (!Fixture::isRoot())
            QSKIP("mounting a tmpfs needs root");
        const FilePath mountPoint = context().home() + "/drive";
        QVERIFY(Fixture::makeDir(mountPoint));
        if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=8m") != 0)
            QSKIP("tmpfs could not be mounted here");
        // Declared before the model and so run after the model is gone. MNT_DETACH takes the mount
        // out of the tree even if something still has it open.
        const auto unmount = qScopeGuard([&] { ::umount2(mountPoint.constData(), MNT_DETACH); });
        const ScanItem project =
            make("Far/", 64 * 1024, CleanupCategory::oldProjects, Risk::review);
        const auto before = Fixture::treeDigest(project.url);
        auto model = modelWith({project});
        ScriptedDialogs dialogs;
        model->setDialogs(&dialogs);
        dialogs.script = {std::optional<FilePath>(mountPoint)};
        QSignalSpy done(model.get(), &Session::planFinished);
        model->moveToDrive(CleanupCategory::oldProjects);
        QVERIFY(done.wait(30000));
        QCOMPARE(dialogs.asked.size(), 1); // another disk: no alert
        QCOMPARE(model->reclaimed(), project.size);
        QVERIFY(!QFileInfo::exists(QFile::decodeName(project.url)));
        QCOMPARE(Fixture::treeDigest(mountPoint + "/Far"), before);

        QSignalSpy restored(model.get(), &Session::restoreFinished);
        model->restore();
        QVERIFY(restored.wait(30000));
        QCOMPARE(Fixture::treeDigest(project.url), before);
        QCOMPARE(model->reclaimed(), 0);
        QSignalSpy scanned(model.get(), &Session::scanFinished);
        QVERIFY(scanned.wait(30000));
    }

    void cancelledChooserChangesNothing() {
        auto model = modelWith({make("P/", 8192, CleanupCategory::oldProjects, Risk::review)});
        ScriptedDialogs dialogs;
        model->setDialogs(&dialogs);
        // An empty optional stands for a chooser closed without a folder. The checks follow
        // without any waiting, since the dialog is answered inside the call itself.
        dialogs.script = {std::optional<FilePath>()};
        model->moveToDrive(CleanupCategory::oldProjects);
        QCOMPARE(dialogs.asked.size(), 1);
        QCOMPARE(model->phase(), Session::Phase::Idle);
        QCOMPARE(model->foundCount(), 1);
        model->moveToDrive(CleanupCategory::logs); // nothing selected there: no chooser
        QCOMPARE(dialogs.asked.size(), 1);
    }

    // After a clean to the Trash, emptying takes exactly what that clean put there: an entry
    // that took one of its names since (the Trash emptied by hand, then something else trashed
    // under the same name) survives, and what was emptied can no longer be put back.
    void emptyingTakesOnlyWhatThisCleanTrashed() {
        const ScanItem kept = make("one/kept/", 64 * 1024, CleanupCategory::appCaches);
        const ScanItem replaced = make("two/replaced.bin", 8192, CleanupCategory::installers);
        auto model = modelWith({kept, replaced});
        runClean(*model);
        QCOMPARE(model->restorable().size(), 2);
        QCOMPARE(model->trashedCount(), 2);
        const FilePath trash = context().home() + "/.local/share/Trash";
        // A directory is read in no fixed order, so the names are sorted before they are compared.
        QList<QByteArray> names = Fixture::readdirNames(trash + "/files");
        std::sort(names.begin(), names.end());
        QCOMPARE(names, (QList<QByteArray>{"kept", "replaced.bin"}));
        // This file of the Trash keeps a line for a trashed folder. Here that is "kept", and it is
        // empty once that folder has been emptied out.
        QVERIFY(QFile(QFile::decodeName(trash + "/directorysizes")).exists());

        // The second entry emptied by hand, and a foreign one of the same name in its place.
        QVERIFY(Fixture::removeTree(trash + "/files/replaced.bin"));
        QVERIFY(Fixture::writeFile(trash + "/files/replaced.bin", "someone else's\n"));
        QVERIFY(Fixture::writeFile(trash + "/info/replaced.bin.trashinfo",
                                   "[Trash Info]\nPath=/elsewhere/replaced.bin\n"
                                   "DeletionDate=2024-01-02T03:04:05\n"));
        const qint64 reclaimed = model->reclaimed();

        QSignalSpy emptied(model.get(), &Session::trashEmptied);
        model->emptyTrashed();
        QVERIFY(emptied.wait(30000));
        QCOMPARE(Fixture::readdirNames(trash + "/files"), QList<QByteArray>{"replaced.bin"});
        QCOMPARE(Fixture::readdirNames(trash + "/info"),
                 QList<QByteArray>{"replaced.bin.trashinfo"});
        QFile sizes(QFile::decodeName(trash + "/directorysizes"));
        QVERIFY(sizes.open(QIODevice::ReadOnly));
        QCOMPARE(sizes.readAll(), QByteArray()); // the emptied folder's line is gone
        QCOMPARE(failuresOf(*model),
                 QStringList{failureLine(
                     "replaced.bin", Failure{.code = OutcomeCode::notThere, .fromTrash = true})});
        // Unlike a failed undo, a failed emptying keeps its entry: the replaced file stays
        // restorable and counted, while "kept" is dropped.
        QCOMPARE(model->restorable().size(), 1);
        QCOMPARE(model->restorable().at(0).original, replaced.url);
        QCOMPARE(model->trashedCount(), 1);
        // The bytes were counted when the items went to the Trash, so emptying does not add them a
        // second time.
        QCOMPARE(model->reclaimed(), reclaimed);
        QCOMPARE(model->phase(), Session::Phase::Finished);
    }

    // The readout counts an emptying up as it goes, as it does a clean.
    void emptyingCountsWhatItFreesAsItGoes() {
        const ScanItem first = make("one/first/", 64 * 1024, CleanupCategory::appCaches);
        const ScanItem second = make("two/second/", 64 * 1024, CleanupCategory::appCaches);
        auto model = modelWith({first, second});
        runClean(*model);
        // Above zero first, so that the 0 seen after emptyTrashed() shows a real reset.
        QVERIFY(model->cleanReclaimed() > 0); // what went to the Trash
        auto gate = std::make_shared<QSemaphore>(0);
        model->setStepGate([gate] { gate->acquire(); });
        const auto release = qScopeGuard([&] { gate->release(100); });

        QSignalSpy emptied(model.get(), &Session::trashEmptied);
        model->emptyTrashed();
        // The gate is shut, so no step has finished yet. The count is reset inside the call and
        // not at the first result.
        QCOMPARE(model->cleanReclaimed(), 0);
        gate->release(1);
        // Runs the event loop until the first step is reported. The second step has no permit yet,
        // so the count cannot run ahead.
        QTRY_COMPARE(model->cleanDone(), 1);
        // Both items are 65536 bytes, so it makes no difference which was emptied first or which
        // one the list holds at its head.
        QCOMPARE(model->cleanReclaimed(), model->restorable().at(0).size);
        gate->release(1);
        QVERIFY(emptied.wait(30000));
        QCOMPARE(model->lastFreed(), model->cleanReclaimed());
    }

    void exportWritesTheReportWhereChosen() {
        auto model = modelWith({make("r.log", 4096, CleanupCategory::logs)});
        ScriptedDialogs dialogs;
        model->setDialogs(&dialogs);
        const FilePath target = context().home() + "/report.csv";
        dialogs.script = {std::optional<FilePath>(target)};
        model->exportReport();
        // The name offered to the chooser carries the current day in ISO form, as in 2024-01-02.
        // The file itself goes wherever the answer says.
        QCOMPARE(dialogs.asked.at(0).texts.at(0), QStringLiteral("halcyra-report-") +
                                                      QDate::currentDate().toString(Qt::ISODate) +
                                                      QStringLiteral(".csv"));
        QFile file(QFile::decodeName(target));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        // A header, one row for the single item, and the empty piece that split() leaves after the
        // last line break.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines.at(1).startsWith("\"Oversized Logs\",safe,yes,4096,"));
    }
};

// Gives the cases an event loop, which their waits need, without needing a display.
QTEST_GUILESS_MAIN(CleanFlowTest)
#include "tst_clean_flow.moc"
