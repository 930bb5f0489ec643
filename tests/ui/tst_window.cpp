/*
 * Drives the application window with simulated clicks and keys over a temporary home folder and
 * compares what the deck, cards, sheet and dialogs then say with values computed from real files.
 * Before each test init() writes four items to disk, and openWindow() puts a new Window on a new
 * Session whose scan units answer from a table. The derived-data unit waits on a semaphore, so a
 * test can inspect the window in mid-scan and then release the gate. Tests that need finished
 * results start with scanToReady(). The window holds a plain pointer to the model, so wherever
 * both are torn down or replaced the window goes first.
 */
#include "window_harness.h"

#include "core/byte_text.h"
#include "rules/rules.h"
#include "support/fixture.h"
#include "support/scripted_dialogs.h"
#include "ui/dialogs/quick_dialogs.h"

#include "words/report_text.h"

#include <QClipboard>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using WindowHarness::UnitTable;
using WindowHarness::Window;

namespace {

#ifdef Q_OS_MACOS
// The folder chooser's title names the machine differently on each platform, so the text expected
// in theWindowsOwnDialogs() is put together from this constant.
const QString thisMachine = QStringLiteral("this Mac");
#else
const QString thisMachine = QStringLiteral("this computer");
#endif

// fromUtf8() decodes the narrow literal's bytes into one character, which can then be appended to
// the QString texts expected from the deck.
const QString ellipsis = QString::fromUtf8("\u2026");

} // namespace

// The window, driven like a user would (clicks and keys) over a fixture home whose scan units
// answer from a table of real files.
class WindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir home_;

    // Built anew on each call from the one temporary folder, so the paths the fixture writes and
    // the home the Session scans agree. encodeName() turns the path into the byte form in which
    // file paths are joined here.
    Core::ScanContext context() const { return Core::ScanContext(QFile::encodeName(home_.path())); }
    // Filled again by init() for each test. The checks compute expected sizes, ids and paths from
    // these items instead of repeating literals.
    ScanItem cache_, derived_, log_, project_;
    // Holds the scripted answers and records the questions asked. It outlives the single tests, so
    // init() has to empty both lists. It is declared before model_, which has a pointer to it, and
    // is therefore destroyed after it.
    ScriptedDialogs dialogs_;
    // Declared before window_, so that even plain member destruction, which runs in reverse order,
    // takes the window down while its model still exists.
    std::unique_ptr<Session> model_;
    std::unique_ptr<Window> window_;
    // Shared with the unit table: the test releases permits here while the derived-data unit waits
    // on the same semaphore.
    std::shared_ptr<QSemaphore> derivedGate_;

    // Writes the item to disk first and then describes it, so that the item can really be trashed,
    // moved or found missing later. For a folder the bytes go into Build/product.bin below the
    // path, and the item stands for the folder as a whole.
    ScanItem makeItem(const QByteArray& relative, qint64 bytes, bool folder,
                      CleanupCategory category, Risk risk, std::optional<QString> note = {}) {
        const FilePath path = context().home() + '/' + relative;
        if (folder) {
            Fixture::makeFile(path + "/Build/product.bin", bytes);
        } else {
            Fixture::makeFile(path, bytes);
        }
        // The size is measured on the written files and not taken from the bytes argument, as the
        // space a file occupies can differ from its length. Expected texts must therefore use the
        // item's size field.
        const qint64 size = folder ? Fixture::duBytes(path) : Fixture::allocatedBytes(path);
        // 3 * 86400 + 60 is 259,260 seconds, one minute more than three full days. The margin
        // keeps the age from falling short of the "3 days ago" that the row is expected to show.
        const Timestamp threeDaysAgo = QDateTime::currentSecsSinceEpoch() - 3 * 86400 - 60;
        return ScanItem{path,
                        QString::fromUtf8(lastComponent(path)),
                        size,
                        threeDaysAgo,
                        category,
                        risk,
                        ScanItem::Kind::path,
                        note};
    }

    // A scan finds the four fixture items; the derived-data unit waits for its gate. The
    // model asks its questions from a script, or through the window's own dialogs.
    void openWindow(QuickDialogs* quick = nullptr) {
        // The old window must go before the assignment to model_ below destroys the Session it
        // points to. This matters when a test calls openWindow() a second time, after init() has
        // already opened one.
        window_.reset();
        model_ = std::make_unique<Session>(context());
        if (quick)
            model_->setDialogs(quick);
        else
            model_->setDialogs(&dialogs_);
        // Units without an entry here find nothing, so their categories end up clear. The tests
        // use the archives category as the example of that.
        UnitTable table;
        table.items[ScanUnit::appCaches] = {cache_};
        table.items[ScanUnit::derivedData] = {derived_};
        table.items[ScanUnit::logs] = {log_};
        table.items[ScanUnit::projects] = {project_};
        // Starts with no permits, so the derived-data unit blocks until a test calls release(). A
        // fresh semaphore for each window keeps permits left over from an earlier one from letting
        // a scan through.
        derivedGate_ = std::make_shared<QSemaphore>(0);
        table.gates[ScanUnit::derivedData] = derivedGate_;
        // Replaces the Session's own rules with the table. realRulesOverTheFixtureHome() leaves
        // this call out to get the real ones.
        model_->setUnitRunner(table.runner());
        // The window gets the same quick pointer as the model, or null when the answers come from
        // the script.
        window_ = std::make_unique<Window>(model_.get(), quick);
        // A failing QVERIFY returns from this helper only; the calling function carries on after
        // it, with the failure recorded.
        QVERIFY(window_->isReady());
    }

    // Finds a card by an object name made from the category's raw value. The result is null when
    // the window has no such card, which the test for a home without Xcode folders relies on.
    QQuickItem* card(CleanupCategory category) const {
        return window_->find(QStringLiteral("card_") + rawValue(category));
    }
    QString readoutLabel() const { return window_->text(QStringLiteral("readoutLabel")); }
    QString readoutDetail() const { return window_->text(QStringLiteral("readoutDetail")); }
    QString counter() const { return window_->text(QStringLiteral("byteCounter")); }
    QObject* sheet() const { return window_->object(QStringLiteral("confirmationSheet")); }

    // Starts a scan with Return and lets it run to its end.
    void scanToReady() {
        // Both spies and gate depend on order here: the spy exists before the key press so that no
        // signal is missed, and the gate stays shut until the Scanning phase has been checked.
        QSignalSpy finished(model_.get(), &Session::scanFinished);
        window_->key(Qt::Key_Return);
        QCOMPARE(model_->phase(), Session::Phase::Scanning);
        // One permit lets the single held unit report. The release comes right before wait(),
        // because wait() succeeds only on a signal that is emitted while it runs.
        derivedGate_->release();
        QVERIFY(finished.wait(10000));
        window_->settle();
    }

    // Clicks the header and returns whether the card is expanded afterwards, so the click is a
    // toggle: on a card that is already open a successful click returns false. False also comes
    // back when the click itself fails or the card refuses to open.
    bool openCard(CleanupCategory category) {
        QQuickItem* header = window_->find(QStringLiteral("cardHeader_") + rawValue(category));
        if (!window_->click(header))
            return false;
        window_->settle();
        return window_->state()->expanded().contains(category);
    }

    // The sector count while one unit of the shown categories is held.
    QString allSectorsButOne() const {
        // The total comes from the model, as the number of categories depends on the home's
        // folders. With ten categories shown and one held, the text is "SECTOR 9/10".
        const int shown = model_->categoryCount();
        return QStringLiteral("SECTOR %1/%2").arg(shown - 1).arg(shown);
    }

private slots:
    // Runs once, before the first init(), so the environment variable is in place before any
    // window is created.
    void initTestCase() {
        QVERIFY(home_.isValid());
        // Animations jump to their ends, so what the window says can be read at once.
        qputenv("HALCYRA_REDUCE_MOTION", "1");
    }

    void init() {
        // The requested sizes are 12 MiB, 2 MiB, 1 MiB and 512 KiB. The clear gap puts the app
        // caches first in the list, which scanningThenReady() checks together with the full share
        // bar.
        cache_ = makeItem("Library/Caches/com.example.big", 12 << 20, false,
                          CleanupCategory::appCaches, Risk::safe);
        derived_ = makeItem("Library/Developer/Xcode/DerivedData/App-abc", 2 << 20, true,
                            CleanupCategory::derivedData, Risk::safe);
        log_ = makeItem("Library/Logs/tool/huge.log", 1 << 20, false, CleanupCategory::logs,
                        Risk::safe, QStringLiteral("Written by tool"));
        // The one item with Risk::review. A scan selects the three safe items and leaves this one
        // out, so found and selected totals differ and the project tests have to select it
        // themselves.
        project_ = makeItem("Projects/old-app", 512 << 10, true, CleanupCategory::oldProjects,
                            Risk::review, QStringLiteral("Untouched for 14 months"));
        // A Mac's home (the derived data above made its Xcode folder): every category.
        QVERIFY(Fixture::makeDir(context().home() + "/Library/Application Support/MobileSync"));
        // The script and the record survive from test to test. Without clearing, the count of
        // questions in movingDormantProjects() could include those of an earlier test.
        dialogs_.script.clear();
        dialogs_.asked.clear();
        // Comes last: the table copies the items, and the folders made above decide which
        // categories the model offers.
        openWindow();
    }

    void cleanup() {
        // The check covers an init() that stopped before the gate was made. Four permits are more
        // than the one held unit needs, and spare ones do no harm because the next window gets its
        // own semaphore.
        if (derivedGate_)
            derivedGate_->release(4); // a held unit must not outlive its test
        // Same order as in openWindow(): the window first, then the model it points to.
        window_.reset();
        model_.reset();
        // The temporary home is shared by all the tests, so everything below it that a test may
        // have filled is removed, including the folder that moved projects land in and the Trash.
        // Removing a folder that does not exist changes nothing.
        for (const char* folder : {"Library", "Projects", "Archive", ".local/share/Trash"})
            QDir(home_.filePath(QString::fromLatin1(folder))).removeRecursively();
    }

    void shellWindow() {
        QQuickWindow* w = window_->window();
        QCOMPARE(w->title(), QStringLiteral("Halcyra"));
        QCOMPARE(w->minimumSize(), QSize(800, 560));
        QCOMPARE(w->size(), QSize(1240, 800));
        // The deck keeps 420 points where there is room and narrows to 300 in small windows;
        // the panel gets what the deck and the divider leave.
        for (const auto& [width, deck] : {std::pair{1240, 420.0}, {1040, 354.0}, {800, 300.0}}) {
            // Traced through the three widths, the panel is expected to be 1240 - 420 - 1 = 819,
            // then 1040 - 354 - 1 = 685, then 800 - 300 - 1 = 499. The last 1 is the divider.
            w->resize(width, 700);
            window_->settle();
            QCOMPARE(window_->find(QStringLiteral("commandDeck"))->width(), deck);
            QCOMPARE(window_->find(QStringLiteral("signalsPanel"))->width(), width - deck - 1);
        }

        // Ctrl+R scans unless a scan or clean is running.
        window_->key(Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(model_->phase(), Session::Phase::Scanning);
        // Keeps the identity of the running scan. Looking at the phase alone could not tell an
        // ignored second Ctrl+R from one that started a new scan, since both would read Scanning.
        // The closed gate keeps the first scan from ending in between.
        ScanStream* running = model_->scanTask();
        window_->key(Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(model_->scanTask(), running);
        QVERIFY(!window_->find(QStringLiteral("scanMenuItem"))->isEnabled());
    }

    void idlePhase() {
        QCOMPARE(readoutLabel(), QStringLiteral("AWAITING SCAN"));
        QCOMPARE(counter(), QStringLiteral("0 bytes"));
        QCOMPARE(readoutDetail(),
                 QStringLiteral("Sweeps your home folder for caches, build debris and forgotten "
                                "downloads. Nothing is removed without your confirmation."));
        QCOMPARE(window_->text(QStringLiteral("countLine")),
                 QStringLiteral("%1 sectors on watch").arg(model_->categoryCount()));
        // With no results there is nothing to select, so the bulk buttons are hidden and the
        // button that starts the first scan is shown instead.
        QVERIFY(!window_->find(QStringLiteral("bulkButtons"))->isVisible());
        QVERIFY(window_->find(QStringLiteral("initiateScanButton"))->isVisible());
        QCOMPARE(window_->find(QStringLiteral("radar"))->property("accessibleName").toString(),
                 QStringLiteral("Radar, 0 categories found"));
        // This category does have an item in the table, but the table is read only by a scan.
        // Until then the card shows a dash, is dimmed and has an invisible chevron.
        QQuickItem* derived = card(CleanupCategory::derivedData);
        QCOMPARE(window_->text(QStringLiteral("statusWord"), derived), QStringLiteral("\u2014"));
        QCOMPARE(derived->opacity(), 0.6);
        QCOMPARE(window_->find(QStringLiteral("chevron"), derived)->opacity(), 0.0);
        QVERIFY(!window_->find(QStringLiteral("failureLine"))->isVisible());
    }

    void scanningThenReady() {
        window_->key(Qt::Key_Return);
        QCOMPARE(model_->phase(), Session::Phase::Scanning);
        // Every unit but the held one reports: all the categories but one.
        QTRY_COMPARE(window_->text(QStringLiteral("sectorText")), allSectorsButOne());
        QCOMPARE(readoutLabel(), QStringLiteral("SIGNAL MASS DETECTED"));
        QCOMPARE(readoutDetail(), QStringLiteral("3 objects so far") + ellipsis);
        // While the scan runs the counter adds up everything found so far, the review project
        // included. The derived folder is missing from the sum because its unit is still held.
        QCOMPARE(counter(), byteText(cache_.size + log_.size + project_.size));
        QCOMPARE(window_->find(QStringLiteral("radar"))->property("accessibleName").toString(),
                 QStringLiteral("Scanning"));
        QVERIFY(window_->findVisible(QStringLiteral("statusScanning"),
                                     card(CleanupCategory::derivedData)));
        // The archives unit has reported and found nothing, which reads CLEAR even though the scan
        // as a whole is still going.
        QCOMPARE(window_->text(QStringLiteral("statusWord"), card(CleanupCategory::archives)),
                 QStringLiteral("CLEAR"));

        QSignalSpy finished(model_.get(), &Session::scanFinished);
        derivedGate_->release();
        QVERIFY(finished.wait(10000));
        window_->settle();
        // Two totals are needed from here on: the counter and the Clean button show the three safe
        // items that the scan selected, while the detail and count lines cover all four.
        const qint64 found = cache_.size + derived_.size + log_.size + project_.size;
        const qint64 safe = cache_.size + derived_.size + log_.size;
        QCOMPARE(readoutLabel(), QStringLiteral("SELECTED FOR CLEANUP"));
        QCOMPARE(counter(), byteText(safe));
        QCOMPARE(readoutDetail(),
                 QStringLiteral("of ") + byteText(found) + QStringLiteral(" found in 4 objects"));
        QCOMPARE(window_->text(QStringLiteral("countLine")),
                 QStringLiteral("4 objects \u00b7 ") + byteText(found));
        QVERIFY(window_->find(QStringLiteral("bulkButtons"))->isVisible());
        QCOMPARE(window_->text(QStringLiteral("cleanButton")),
                 QStringLiteral("Clean ") + byteText(safe));
        QCOMPARE(window_->text(QStringLiteral("rescanButton")), QStringLiteral("Rescan"));
        QCOMPARE(window_->find(QStringLiteral("radar"))->property("accessibleName").toString(),
                 QStringLiteral("Radar, 4 categories found"));
        // The largest category leads the list; its share bar is full.
        QQuickItem* first = card(CleanupCategory::appCaches);
        QCOMPARE(first->property("index").toInt(), 0);
        QCOMPARE(window_->find(QStringLiteral("shareFill"), first)->width(), 90.0);
        QCOMPARE(window_->text(QStringLiteral("statusCount"), first), QStringLiteral("1 item"));
        QVERIFY(window_->findVisible(QStringLiteral("blip_appCaches")));
        // Only categories with findings get a visible blip, so the radar's four match the four
        // items, one in each category.
        QVERIFY(!window_->findVisible(QStringLiteral("blip_archives")));
    }

    void abortKeepsWhatWasFound() {
        window_->key(Qt::Key_Return);
        QTRY_COMPARE(window_->text(QStringLiteral("sectorText")), allSectorsButOne());
        // The gate is still shut at this point, so the derived-data unit has certainly not
        // reported. The checks right after the key press show that stopping does not wait for it.
        window_->key(Qt::Key_Escape);
        QCOMPARE(model_->phase(), Session::Phase::Ready);
        // Cache, log and project had reported before the stop and are kept. cleanup() later frees
        // the unit that is still waiting.
        QCOMPARE(model_->foundCount(), 3);
        QVERIFY(!model_->hasScanTask());
        window_->settle();
        // The unit that never reported leaves its category not scanned, not clear, and the
        // deck and the panel say the results are incomplete.
        QCOMPARE(window_->text(QStringLiteral("statusWord"), card(CleanupCategory::derivedData)),
                 QStringLiteral("NOT SCANNED"));
        QCOMPARE(window_->text(QStringLiteral("statusWord"), card(CleanupCategory::archives)),
                 QStringLiteral("CLEAR"));
        // The full text is printed on failure, as endsWith() alone would not show what the deck
        // really said. The number is 1 because exactly one unit was held.
        QVERIFY2(readoutDetail().endsWith(QStringLiteral(" \u2014 scan stopped, 1 category not "
                                                         "scanned")),
                 qPrintable(readoutDetail()));
        QVERIFY(window_->text(QStringLiteral("countLine"))
                    .endsWith(QStringLiteral(" \u00b7 incomplete")));
    }

    void openCardToggleRowsAndCategories() {
        scanToReady();
        // An empty card does not open.
        QVERIFY(!openCard(CleanupCategory::archives));
        QVERIFY(openCard(CleanupCategory::appCaches));
        QQuickItem* appCard = card(CleanupCategory::appCaches);
        QQuickItem* row = window_->findVisible(QStringLiteral("itemRow_0"), appCard);
        QVERIFY(row);
        QCOMPARE(row->property("name").toString(), QStringLiteral("com.example.big"));
        QCOMPARE(window_->text(QStringLiteral("itemSize"), row), byteText(cache_.size));
        QCOMPARE(window_->text(QStringLiteral("itemDate"), row), QStringLiteral("3 days ago"));
        QCOMPARE(window_->find(QStringLiteral("chevron"), appCard)->rotation(), 90.0);

        // Tapping the row deselects it; the deck follows.
        QVERIFY(window_->click(row));
        window_->settle();
        QVERIFY(!model_->selection().contains(cache_.id()));
        // The numbers are those of Qt::CheckState: 0 is unchecked, 2 is checked. A partly selected
        // category would read 1.
        QCOMPARE(window_->find(QStringLiteral("itemCheck"), row)->property("checkState").toInt(),
                 0);
        // The cache was just deselected and the project never was selected, so the derived data
        // and the log remain.
        QCOMPARE(window_->text(QStringLiteral("cleanButton")),
                 QStringLiteral("Clean ") + byteText(derived_.size + log_.size));

        // The dormant projects' check box selects the review item; again, none.
        QQuickItem* projects = card(CleanupCategory::oldProjects);
        QVERIFY(window_->click(window_->find(QStringLiteral("cardCheckArea"), projects)));
        window_->settle();
        QVERIFY(model_->selection().contains(project_.id()));
        QCOMPARE(
            window_->find(QStringLiteral("cardCheck"), projects)->property("checkState").toInt(),
            2);
        // The check box lies inside the header area of a card, so this makes sure that a click on
        // it changes the selection without also opening the card.
        QVERIFY(!window_->state()->expanded().contains(CleanupCategory::oldProjects));
        QVERIFY(window_->click(window_->find(QStringLiteral("cardCheckArea"), projects)));
        window_->settle();
        QVERIFY(!model_->selection().contains(project_.id()));

        // Bulk: none leaves the Clean button disabled with its hint; safe restores the scan's.
        QVERIFY(window_->click(window_->find(QStringLiteral("selectNoneButton"))));
        window_->settle();
        // Looked up once and kept, since the same button is checked again after the safe items are
        // selected. With nothing selected in this phase it stays visible but disabled.
        QQuickItem* clean = window_->find(QStringLiteral("cleanButton"));
        QVERIFY(clean->isVisible());
        QVERIFY(!clean->isEnabled());
        QCOMPARE(clean->property("text").toString(), QStringLiteral("Select items to clean"));
        QVERIFY(window_->click(window_->find(QStringLiteral("selectSafeButton"))));
        window_->settle();
        // Cache, derived data and log. The project stays out because of its review risk.
        QCOMPARE(model_->selection().size(), 3);
        QVERIFY(clean->isEnabled());

        // Closing the card by its header.
        QVERIFY(!openCard(CleanupCategory::appCaches));
    }

    // The confirm button names every action the clean takes, with counts and sizes.
    void confirmationTitles_data() {
        QTest::addColumn<QList<int>>("chosen"); // 0 cache, 1 derived, 2 log
        QTest::addColumn<bool>("permanent");
        QTest::addColumn<bool>("emptyLogs");
        QTest::addColumn<QString>("title");
        // True in exactly those rows whose selection holds the log, index 2. The emptyLogs setting
        // does not matter for it, as the last row shows.
        QTest::addColumn<bool>("logSwitchShown");
        const QString cache = " (" + byteText(cache_.size) + ")";
        const QString log = " (" + byteText(log_.size) + ")";
        QTest::newRow("trash") << QList<int>{0, 1} << false << false
                               << "Move 2 Items (" + byteText(cache_.size + derived_.size) +
                                      ") to Trash"
                               << false;
        // The setting is on, but no log is chosen, so the title must read as if it were off.
        QTest::newRow("empty logs ignored without logs")
            << QList<int>{0} << false << true << "Move 1 Item" + cache + " to Trash" << false;
        QTest::newRow("only logs emptied")
            << QList<int>{2} << false << true << "Empty 1 Log" + log << true;
        // A log emptied in place is counted apart from the rest. Two chosen items give "1 Log" and
        // "1 Item", each with its own size, and the logs are named first.
        QTest::newRow("logs among others")
            << QList<int>{0, 2} << false << true
            << "Empty 1 Log" + log + " and Move 1 Item" + cache + " to Trash" << true;
        QTest::newRow("logs emptied, the rest deleted")
            << QList<int>{0, 2} << true << true
            << "Empty 1 Log" + log + " and Delete 1 Item" + cache + " Permanently" << true;
        // With emptying switched off the log is an ordinary item and is counted and deleted like
        // one.
        QTest::newRow("permanent, logs kept")
            << QList<int>{2} << true << false << "Delete 1 Item" + log + " Permanently" << true;
    }

    void confirmationTitles() {
        QFETCH(QList<int>, chosen);
        QFETCH(bool, permanent);
        QFETCH(bool, emptyLogs);
        QFETCH(QString, title);
        QFETCH(bool, logSwitchShown);
        scanToReady();
        // The order must match the indices used in the data rows: 0 cache, 1 derived data, 2 log.
        const QList<ScanItem> all{cache_, derived_, log_};
        QSet<QByteArray> selection;
        qint64 total = 0;
        for (int i : chosen) {
            selection.insert(all[i].id());
            total += all[i].size;
        }
        // Selection and both settings go straight into the model, so each row starts from a known
        // state whatever the scan selected. The settle() after them lets the window catch up
        // before the click.
        model_->setSelection(selection);
        model_->setPermanentDelete(permanent);
        model_->setEmptyLogsInPlace(emptyLogs);
        window_->settle();
        QVERIFY(window_->click(window_->find(QStringLiteral("cleanButton"))));
        window_->settle();
        QVERIFY(window_->state()->showConfirmation());
        // The flag is set by the click, but the sheet opens through the event loop, hence the
        // retrying check. Its texts are read only once it is open.
        QTRY_VERIFY(sheet()->property("opened").toBool());
        QCOMPARE(window_->text(QStringLiteral("confirmButton")), title);
        QCOMPARE(window_->text(QStringLiteral("sheetCount")),
                 QString::number(chosen.size()) + (chosen.size() == 1 ? " item" : " items") +
                     QStringLiteral(" \u00b7 ") + byteText(total));
        QCOMPARE(window_->find(QStringLiteral("emptyLogsSwitch"))->isVisible(), logSwitchShown);
        QCOMPARE(window_->find(QStringLiteral("sheetIcon"))->property("symbol").toString(),
                 permanent ? QStringLiteral("flame.fill") : QStringLiteral("trash.fill"));

        // Escape closes it without cleaning and leaves the model's flag down.
        window_->key(Qt::Key_Escape);
        QTRY_VERIFY(!sheet()->property("opened").toBool());
        QVERIFY(!window_->state()->showConfirmation());
        QCOMPARE(model_->phase(), Session::Phase::Ready);
        // Cancelling has to leave the selection as it was, so that the next click on Clean offers
        // the same items.
        QCOMPARE(model_->selection(), selection);
    }

    void sheetListsPathsFromHome() {
        scanToReady();
        window_->state()->requestClean();
        QTRY_VERIFY(sheet()->property("opened").toBool());
        window_->settle();
        QStringList texts;
        // A std::function, because the lambda calls itself and needs a name to capture. It visits
        // the parent before its children, in childItems() order, so the texts come out in the
        // order the list holds them. Hidden items are skipped but their children are still
        // visited.
        std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
            if (item->objectName() == u"sheetItemText" && item->isVisible())
                texts << item->property("text").toString();
            for (QQuickItem* child : item->childItems())
                collect(child);
        };
        collect(window_->find(QStringLiteral("sheetList")));
        // Grouped in category order: derived data before app caches before logs.
        QCOMPARE(texts,
                 (QStringList{"~/Library/Developer/Xcode/DerivedData/App-abc",
                              "~/Library/Caches/com.example.big", "~/Library/Logs/tool/huge.log"}));
        // Flipping the permanent switch restyles the sheet at once.
        QVERIFY(window_->click(window_->find(QStringLiteral("permanentSwitch"))));
        // The switch writes to the model at once, without the sheet being confirmed. The button
        // and the question are then checked in the same open sheet.
        QVERIFY(model_->permanentDelete());
        QCOMPARE(window_->text(QStringLiteral("confirmButton")),
                 "Delete 3 Items (" + byteText(model_->selectedBytes()) + ") Permanently");
        QCOMPARE(window_->text(QStringLiteral("sheetQuestion")),
                 "Delete 3 items (" + byteText(model_->selectedBytes()) + ") permanently?");
        QVERIFY(window_->click(window_->find(QStringLiteral("cancelButton"))));
        QTRY_VERIFY(!window_->state()->showConfirmation());
        QVERIFY(model_->permanentDelete()); // the switch belongs to the model, not the sheet
    }

    void cleanToFinishedAndUndo() {
        scanToReady();
        const qint64 safe = cache_.size + derived_.size + log_.size;
        QVERIFY(window_->click(window_->find(QStringLiteral("cleanButton"))));
        QTRY_VERIFY(sheet()->property("opened").toBool());

        // What the deck says while the plan runs.
        QString cleaningLabel, cleaningDetail, cleaningProgress;
        // The deck shows these texts only during the Cleaning phase, which is over by the time the
        // test sees planFinished. They are therefore read from inside the signal. The phase check
        // skips emissions outside a clean, and each further emission overwrites the one before.
        auto snapshot = connect(model_.get(), &Session::cleanTotalChanged, this, [&] {
            if (model_->phase() == Session::Phase::Cleaning) {
                cleaningLabel = readoutLabel();
                cleaningDetail = readoutDetail();
                cleaningProgress = window_->text(QStringLiteral("reclaimingText"));
            }
        });
        // The slot writes to local variables, while the model lives on until cleanup(). A failing
        // check returns early, so the connection has to be cut on every way out of this function.
        auto disconnect = qScopeGuard([&] { QObject::disconnect(snapshot); });
        QSignalSpy planned(model_.get(), &Session::planFinished);
        // Ctrl+Backspace is pressed with the sheet open and confirms it, in place of a click on
        // its button.
        window_->key(Qt::Key_Backspace, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(planned.count(), 1, 30000);
        window_->settle();
        QVERIFY(!window_->state()->showConfirmation());
        QCOMPARE(cleaningLabel, QStringLiteral("RECLAIMING"));
        QCOMPARE(cleaningDetail, QStringLiteral("Working") + ellipsis);
        QCOMPARE(cleaningProgress, QStringLiteral("RECLAIMING 0/3"));

        // Nothing is freed until the Trash is emptied, and the deck says so.
        QCOMPARE(readoutLabel(), QStringLiteral("MOVED TO TRASH"));
        QCOMPARE(readoutDetail(), "Moved 3 items (" + byteText(safe) +
                                      ") to the Trash. The space comes back when the Trash is "
                                      "emptied; Undo works until then.");
        // The counter keeps showing the size of what was moved, although the selection is now
        // empty.
        QCOMPARE(counter(), byteText(safe));
        QVERIFY(!QFile::exists(QFile::decodeName(cache_.url)));
        QVERIFY(window_->find(QStringLiteral("undoButton"))->isVisible());
        // Nothing left selected: Clean goes, Scan Again leads.
        QVERIFY(!window_->find(QStringLiteral("cleanButton"))->isVisible());
        QQuickItem* rescan = window_->find(QStringLiteral("rescanButton"));
        QCOMPARE(rescan->property("text").toString(), QStringLiteral("Scan Again"));
        QVERIFY(rescan->property("prominent").toBool());

        // Undo (Ctrl+Z) puts everything back and scans again.
        QSignalSpy restored(model_.get(), &Session::restoreFinished);
        QSignalSpy rescanned(model_.get(), &Session::scanFinished);
        // The undo ends in a new scan, whose derived-data unit stops at the same gate. The permit
        // is given beforehand, or the second scan would never finish.
        derivedGate_->release();
        window_->key(Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(restored.count(), 1, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(rescanned.count(), 1, 10000);
        QVERIFY(QFile::exists(QFile::decodeName(cache_.url)));
        // Looks inside the folder, as the folder itself could come back without its contents.
        QVERIFY(QFile::exists(QFile::decodeName(derived_.url + "/Build/product.bin")));
        QCOMPARE(window_->state()->summary(), QStringLiteral("Restored 3 items."));
        QCOMPARE(model_->phase(), Session::Phase::Ready);
    }

    void failuresInTheFooter() {
        scanToReady();
        // The file goes after the scan, so the model still lists it and the clean has to fail on
        // it.
        QVERIFY(QFile::remove(QFile::decodeName(log_.url)));
        model_->setSelection({log_.id()});
        window_->state()->requestClean();
        QTRY_VERIFY(sheet()->property("opened").toBool());
        QSignalSpy planned(model_.get(), &Session::planFinished);
        QVERIFY(window_->click(window_->find(QStringLiteral("confirmButton"))));
        QTRY_COMPARE_WITH_TIMEOUT(planned.count(), 1, 30000);
        window_->settle();
        QVERIFY(window_->find(QStringLiteral("failureLine"))->isVisible());
        QCOMPARE(window_->text(QStringLiteral("failureText")),
                 QStringLiteral("1 item could not be processed \u2014 hover for details"));
        // The reason comes from the recorded failure, so the test does not depend on the system's
        // wording. section(": ", 1) drops the text before the first ": " and keeps all the rest:
        // "huge.log: a: b" gives "a: b".
        QCOMPARE(window_->text(QStringLiteral("failureHelp")),
                 QStringLiteral("huge.log: ") +
                     window_->state()->failures().first().section(": ", 1));
        // The failed item stays listed and selected, so Clean stays on offer.
        QVERIFY(window_->find(QStringLiteral("cleanButton"))->isVisible());
        // Compare cleanToFinishedAndUndo(), where nothing is left selected and the rescan button
        // takes the lead.
        QVERIFY(!window_->find(QStringLiteral("rescanButton"))->property("prominent").toBool());
    }

    void movingDormantProjects() {
        scanToReady();
        QVERIFY(openCard(CleanupCategory::oldProjects));
        QQuickItem* projects = card(CleanupCategory::oldProjects);
        QCOMPARE(window_->text(QStringLiteral("moveText"), projects),
                 QStringLiteral("Select projects to move them to an external drive."));
        // The project was found but not selected, because of its review risk, so there is nothing
        // to move yet.
        QVERIFY(!window_->find(QStringLiteral("moveButton"), projects)->isEnabled());
        QVERIFY(window_->click(window_->findVisible(QStringLiteral("itemRow_0"), projects)));
        window_->settle();
        QCOMPARE(window_->text(QStringLiteral("moveText"), projects),
                 QStringLiteral("Move 1 project (") + byteText(project_.size) +
                     QStringLiteral(") off this computer"));
        // The chooser is asked; cancelling it changes nothing.
        dialogs_.script = {std::optional<FilePath>()};
        // The script holds one answer, an empty optional, which stands for a chooser closed
        // without a folder. It must be set before this click, since the click is what asks the
        // question.
        QVERIFY(window_->click(window_->find(QStringLiteral("moveButton"), projects)));
        QCOMPARE(dialogs_.asked.size(), 1);
        QCOMPARE(dialogs_.asked.first().kind, QStringLiteral("folder"));
        QCOMPARE(model_->phase(), Session::Phase::Ready);
    }

    void activationRereadsAccess() {
#ifdef Q_OS_MACOS
        QVERIFY(!model_->hasFullDiskAccess());
        QVERIFY(window_->find(QStringLiteral("accessButton"))->isVisible());
        // Access granted while the window was in the background shows when it comes back.
        QVERIFY(Fixture::makeDir(context().home() + "/Library/Mail"));
        // The signal is emitted by hand, as a test cannot rely on the desktop to send the window
        // to the background and back. The next line reads the model without waiting, so the access
        // must be read again within the emission.
        emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        QVERIFY(model_->hasFullDiskAccess());
        QVERIFY(window_->find(QStringLiteral("accessGranted"))->isVisible());
        QVERIFY(!window_->find(QStringLiteral("accessButton"))->isVisible());
#else
        // No such permission here: neither access line shows, whatever the probe says.
        for (bool granted : {false, true}) {
            // The folder is made only in the second round, so false has to come first: nothing in
            // the loop takes the folder away again.
            if (granted)
                QVERIFY(Fixture::makeDir(context().home() + "/Library/Mail"));
            emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
            QCOMPARE(model_->hasFullDiskAccess(), granted);
            QVERIFY(!window_->find(QStringLiteral("accessGranted"))->isVisible());
            QVERIFY(!window_->find(QStringLiteral("accessButton"))->isVisible());
        }
#endif
    }

    void linuxHomeListsWhatAppliesAndTellsWhatWasUnread() {
        // No Xcode or device backup folders: those six categories are nowhere in the window.
        window_.reset();
        // init() made both folders, so they are removed while no window is open and a new one is
        // then built over the smaller home. This also deletes the derived-data files, though the
        // table still lists that item.
        for (const char* folder : {"Library/Developer", "Library/Application Support"})
            QDir(home_.filePath(QString::fromLatin1(folder))).removeRecursively();
        openWindow();
#ifndef Q_OS_MACOS
        QCOMPARE(window_->text(QStringLiteral("countLine")), QStringLiteral("10 sectors on watch"));
        QCOMPARE(window_->text(QStringLiteral("diskLabel")), QStringLiteral("HOME DISK"));
        QVERIFY(!card(CleanupCategory::derivedData));
        QVERIFY(!card(CleanupCategory::backups));
        QVERIFY(card(CleanupCategory::appCaches));
        QVERIFY(card(CleanupCategory::buildCaches));
        QVERIFY(card(CleanupCategory::toolchains));
        QVERIFY(!window_->find(QStringLiteral("blip_derivedData")));
        QVERIFY(window_->find(QStringLiteral("blip_toolchains")));
        QVERIFY(window_->find(QStringLiteral("blip_appCaches")));
#endif

        // The footer names the folders the scan could not read, counted once each.
        QQuickItem* unreadable = window_->find(QStringLiteral("unreadableLine"));
        // The line exists from the start and is only hidden, so the same pointer serves all the
        // checks below.
        QVERIFY(unreadable && !unreadable->isVisible());
        const FilePath locked = context().home() + "/locked";
        // The escape ends at the t, which is no hex digit, so the name holds the single byte 0xE9.
        // That byte would have to begin a three-byte sequence in UTF-8, and the t cannot continue
        // it. The path is thus not valid UTF-8, and what is shown for it must go through
        // displayText().
        const FilePath odd = context().home() + "/Projects/b\xe9ta";
        // Unreadable folders are merged straight into the model, without a scan and without any
        // real folder that denies access. The list of found items is left empty.
        model_->merge({ScanUnit::appCaches, {}, {{{1, 10}, odd}}});
        window_->settle();
        QVERIFY(unreadable->isVisible());
        QCOMPARE(window_->text(QStringLiteral("unreadableLine")),
                 QStringLiteral("1 folder could not be read"));
        // A second unit reports the same folder again, with the same pair 1, 10, and adds a new
        // one. Three reports in all must count as two folders.
        model_->merge({ScanUnit::logs, {}, {{{1, 10}, odd}, {{1, 11}, locked}}});
        window_->settle();
        QCOMPARE(window_->text(QStringLiteral("unreadableLine")),
                 QStringLiteral("2 folders could not be read"));

        // Pressed (by the pointer, or Return once the keyboard is on it), the line lists them:
        // full paths in path order, to select, and to copy all at once.
        QObject* list = window_->object(QStringLiteral("unreadableDialog"));
        QVERIFY(list);
        // The pointer goes first. The second round then also shows that the list can be opened
        // again after Escape has closed it.
        for (bool byKey : {false, true}) {
            if (byKey) {
                unreadable->forceActiveFocus(Qt::TabFocusReason);
                window_->key(Qt::Key_Return);
            } else {
                QVERIFY(window_->click(unreadable));
            }
            QTRY_VERIFY(list->property("opened").toBool());
            // The odd path comes first although it was not the last one merged: below the home,
            // "Projects" sorts before "locked" because an upper-case P has a smaller byte value
            // than a lower-case l.
            const QString shown = displayText(odd) + u'\n' + QString::fromUtf8(locked);
            QCOMPARE(window_->text(QStringLiteral("unreadablePaths")), shown);
            QCOMPARE(window_->text(QStringLiteral("infoTitle")),
                     QStringLiteral("2 folders could not be read"));
            QVERIFY(window_->click(window_->findVisible(QStringLiteral("infoActionButton"))));
            QCOMPARE(QGuiApplication::clipboard()->text(), shown);
            window_->key(Qt::Key_Escape);
            // Waits for visible and not for opened, which turns false as soon as closing begins.
            // The next round needs the dialog to be gone.
            QTRY_VERIFY(!list->property("visible").toBool());
            // Otherwise the text copied in the first round would satisfy the clipboard check of
            // the second, even if its button did nothing.
            QGuiApplication::clipboard()->clear();
        }

        // A new scan starts from none; the held Xcode unit is no sector of this home. (The
        // keyboard leaves the line first: Return on it would list the folders again.)
        unreadable->setFocus(false);
        QVERIFY(!unreadable->hasActiveFocus());
        window_->key(Qt::Key_Return);
        QCOMPARE(model_->phase(), Session::Phase::Scanning);
        window_->settle();
        // Starting the scan clears the merged folders, so the line hides before any unit has
        // reported a new one.
        QVERIFY(!unreadable->isVisible());
        QTRY_COMPARE(window_->text(QStringLiteral("sectorText")), QStringLiteral("SECTOR 10/10"));
    }

    void realRulesOverTheFixtureHome() {
        // The engine's own rules this time: they find the fixture's cache and build folder.
        window_.reset();
        // The Session is built by hand here, since openWindow() would install the table. No gate
        // is involved, as no table supplies one.
        model_ = std::make_unique<Session>(context());
        model_->setDialogs(&dialogs_);
        window_ = std::make_unique<Window>(model_.get());
        QVERIFY(window_->isReady());
        QSignalSpy finished(model_.get(), &Session::scanFinished);
        window_->key(Qt::Key_Return);
        // A home this small may be scanned before the key press has been handled in full.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
        window_->settle();
        // Collects the paths found in one category in the byte form of the fixture's url fields,
        // so both can be compared directly. A category without results gives an empty list.
        const auto ids = [&](CleanupCategory c) {
            QList<QByteArray> found;
            for (const ScanItem& item : model_->results().value(c))
                found.append(trimmedPath(item));
            return found;
        };
        // contains() and not equality, as the real rules decide for themselves what else they
        // report. For the app caches the card's count is checked as well, and it must be exactly
        // one.
        QVERIFY(ids(CleanupCategory::appCaches).contains(cache_.url));
        QVERIFY(ids(CleanupCategory::derivedData).contains(derived_.url));
        QCOMPARE(window_->text(QStringLiteral("statusCount"), card(CleanupCategory::appCaches)),
                 QStringLiteral("1 item"));
        QCOMPARE(readoutLabel(), QStringLiteral("SELECTED FOR CLEANUP"));
    }

    // Here the model asks through the window's dialogs and not the script, so each question is
    // answered on the dialog object itself. quick is a local variable, which is why this test
    // tears down window and model before it returns.
    void theWindowsOwnDialogs() {
        QuickDialogs quick(context().home());
        openWindow(&quick);
        scanToReady();

        // The report: the save chooser proposes the dated name in the home folder.
        model_->exportReport();
        QObject* save = window_->object(QStringLiteral("saveDialog"));
        QVERIFY(save);
        QTRY_VERIFY(save->property("visible").toBool());
        // The name depends on the current day, so it is computed by the same function and not
        // written out.
        const QString name = reportFileName(QDate::currentDate());
        QVERIFY2(save->property("selectedFile").toUrl().toLocalFile().endsWith(u'/' + name),
                 qPrintable(save->property("selectedFile").toUrl().toString()));
        // The dialog is known only as a QObject, so accept is called by name through the
        // meta-object. This answers the chooser without any click in a file dialog.
        QVERIFY(QMetaObject::invokeMethod(save, "accept"));
        QTRY_VERIFY(QFile::exists(home_.filePath(name)));

        // Moving a project: the folder chooser, then the same-disk alert (the fixture's folders
        // are all on one disk), whose default choice asks for another folder.
        model_->setSelection({project_.id()});
        model_->moveToDrive(CleanupCategory::oldProjects);
        QObject* chooser = window_->object(QStringLiteral("folderDialog"));
        QTRY_VERIFY(chooser->property("visible").toBool());
        QCOMPARE(chooser->property("title").toString(),
                 QStringLiteral("Move 1 project (") + byteText(project_.size) +
                     QStringLiteral(") to\u2026 \u2014 pick a folder on an external drive to "
                                    "free space on ") +
                     thisMachine + QLatin1Char('.'));
        QCOMPARE(chooser->property("acceptLabel").toString(), QStringLiteral("Move Here"));
        // The folder must exist before it is chosen. As it lies in the same temporary home as the
        // project, the choice leads to the same-disk alert.
        QVERIFY(Fixture::makeDir(context().home() + "/Archive"));
        chooser->setProperty("selectedFolder",
                             QUrl::fromLocalFile(QFile::decodeName(context().home() + "/Archive")));
        QVERIFY(QMetaObject::invokeMethod(chooser, "accept"));
        QObject* alert = window_->object(QStringLiteral("sameDiskAlert"));
        QTRY_VERIFY(alert->property("opened").toBool());
        QCOMPARE(alert->property("message").toString(),
                 QStringLiteral("That folder is on the same disk"));
        QCOMPARE(alert->property("informativeText").toString(),
                 QStringLiteral("Moving there won\u2019t free any space. Choose a folder on an "
                                "external drive instead?"));
        QCOMPARE(window_->text(QStringLiteral("alertFirstButton")),
                 QStringLiteral("Choose Another Folder"));
        QCOMPARE(window_->text(QStringLiteral("alertSecondButton")), QStringLiteral("Move Anyway"));
        window_->key(Qt::Key_Return); // the default button
        QTRY_VERIFY(!alert->property("opened").toBool());
        // Return on the alert leads back to the chooser and not to a move. Rejecting the chooser
        // then ends the whole request, and the project must still be in its place.
        QTRY_VERIFY(chooser->property("visible").toBool());
        QVERIFY(QMetaObject::invokeMethod(chooser, "reject"));
        QTRY_VERIFY(!chooser->property("visible").toBool());
        QCOMPARE(model_->phase(), Session::Phase::Ready);
        QVERIFY(QFile::exists(QFile::decodeName(project_.url)));

        // Again, and this time move anyway: the project lands in the folder.
        QSignalSpy planned(model_.get(), &Session::planFinished);
        // The first round ended without a plan, so the selection still holds the project and the
        // same request can be made again. The spy above was created only now and counts this move
        // alone.
        model_->moveToDrive(CleanupCategory::oldProjects);
        QTRY_VERIFY(chooser->property("visible").toBool());
        // Chosen again for this round, so the result does not depend on what the chooser remembers
        // from the first one.
        chooser->setProperty("selectedFolder",
                             QUrl::fromLocalFile(QFile::decodeName(context().home() + "/Archive")));
        QVERIFY(QMetaObject::invokeMethod(chooser, "accept"));
        QTRY_VERIFY(alert->property("opened").toBool());
        QVERIFY(window_->click(window_->find(QStringLiteral("alertSecondButton"))));
        QTRY_COMPARE_WITH_TIMEOUT(planned.count(), 1, 30000);
        // The project keeps its own folder name below the chosen one.
        QVERIFY(QFile::exists(home_.filePath(QStringLiteral("Archive/old-app"))));
        // The window and the model go before the dialogs they use.
        window_.reset();
        model_.reset();
        // The report was saved directly in the home, outside the folders that cleanup() removes,
        // so it has to be deleted here.
        QFile::remove(home_.filePath(name));
    }
};

// Supplies main() with an application object and runs the private slots. The class with Q_OBJECT
// is defined in this source file and not in a header, so the code moc generates for it has to be
// included after the class.
QTEST_MAIN(WindowTest)
#include "tst_window.moc"
