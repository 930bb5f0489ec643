#include "window_harness.h"

#include "rules/rules.h"
#include "support/fixture.h"
#include "ui/dialogs/folder_places.h"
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

#include <sys/mount.h>
#include <unistd.h>

using WindowHarness::UnitTable;
using WindowHarness::Window;

namespace {

const QString appCaches = rawValue(CleanupCategory::appCaches);
const QString projects = rawValue(CleanupCategory::oldProjects);

// The ring a control draws around itself, shown or not.
bool ringShown(QQuickItem* item) {
    auto* ring = item ? item->findChild<QQuickItem*>(QStringLiteral("focusRing")) : nullptr;
    return ring && ring->isVisible();
}

QString focusedName(QQuickWindow* window) {
    QQuickItem* item = window->activeFocusItem();
    return item ? item->objectName() : QString();
}

} // namespace

// The window by keyboard, and its dialogs: the folder chooser, the same-disk alert, the save
// chooser and the short notices.
class WindowKeysTest : public QObject {
    Q_OBJECT

    QTemporaryDir home_;

    Core::ScanContext context() const { return Core::ScanContext(QFile::encodeName(home_.path())); }
    ScanItem cache_, project_;
    std::unique_ptr<QuickDialogs> dialogs_;
    std::unique_ptr<Session> model_;
    std::unique_ptr<Window> window_;

    ScanItem makeItem(const QByteArray& relative, CleanupCategory category, Risk risk) {
        const FilePath path = context().home() + '/' + relative;
        Fixture::makeFile(path + "/Build/product.bin", 256 << 10);
        return ScanItem{path,
                        QString::fromUtf8(lastComponent(path)),
                        Fixture::duBytes(path),
                        QDateTime::currentSecsSinceEpoch() - 400 * 86400,
                        category,
                        risk,
                        ScanItem::Kind::path,
                        {}};
    }

    QQuickWindow* win() const { return window_->window(); }
    QQuickItem* find(const QString& name, QQuickItem* root = nullptr) const {
        return window_->find(name, root);
    }
    QQuickItem* card(const QString& raw) const { return find(QStringLiteral("card_") + raw); }
    QObject* object(const QString& name) const { return window_->object(name); }

    // Tabs forward until the named control has the focus; false after a lap without it.
    bool tabTo(const QString& name, QQuickItem* within = nullptr) {
        for (int step = 0; step < 60; ++step) {
            QQuickItem* focused = win()->activeFocusItem();
            if (focused && focused->objectName() == name &&
                (!within || within->isAncestorOf(focused)))
                return true;
            window_->key(Qt::Key_Tab);
        }
        return false;
    }

private slots:
    void initTestCase() {
        QVERIFY(home_.isValid());
        // No file manager to answer a reveal.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("HALCYRA_REDUCE_MOTION", "1");
    }

    // A scanned window with one app cache and one dormant project.
    void init() {
        cache_ = makeItem("Library/Caches/com.example.big", CleanupCategory::appCaches, Risk::safe);
        project_ = makeItem("Projects/old-app", CleanupCategory::oldProjects, Risk::review);
        dialogs_ = std::make_unique<QuickDialogs>(context().home());
        model_ = std::make_unique<Session>(context());
        model_->setDialogs(dialogs_.get());
        UnitTable table;
        table.items[ScanUnit::appCaches] = {cache_};
        table.items[ScanUnit::projects] = {project_};
        model_->setUnitRunner(table.runner());
        window_ = std::make_unique<Window>(model_.get(), dialogs_.get());
        QVERIFY(window_->isReady());
        QSignalSpy finished(model_.get(), &Session::scanFinished);
        model_->startScan();
        QVERIFY(finished.wait(10000));
        window_->settle();
        win()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(win()));
    }

    void cleanup() {
        window_.reset();
        model_.reset();
        dialogs_.reset();
        for (const char* folder : {"Library", "Projects", "Archive", ".local/share/Trash"})
            QDir(home_.filePath(QString::fromLatin1(folder))).removeRecursively();
    }

    // Tab reaches every control of the panel, each showing its ring while it has the focus.
    void tabReachesTheControls_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("within"); // the card it lies in, if any
        QTest::newRow("select safe") << "selectSafeButton"
                                     << "";
        QTest::newRow("select none") << "selectNoneButton"
                                     << "";
        QTest::newRow("export") << "exportButton"
                                << "";
        QTest::newRow("app caches card") << "cardHeader_" + appCaches << "";
        QTest::newRow("projects card") << "cardHeader_" + projects << "";
        QTest::newRow("project row") << "itemRow_0" << projects;
        QTest::newRow("its reveal button") << "revealButton" << projects;
        QTest::newRow("move footer") << "moveButton" << projects;
        QTest::newRow("menu") << "menuButton"
                              << "";
    }
    void tabReachesTheControls() {
        QFETCH(QString, control);
        QFETCH(QString, within);
        model_->setSelection({project_.id()});
        AppBridge* app = window_->bridge();
        app->toggleExpanded(projects);
        window_->settle();
        QQuickItem* root = within.isEmpty() ? nullptr : card(within);
        QVERIFY2(tabTo(control, root), qPrintable(focusedName(win())));
        QQuickItem* focused = win()->activeFocusItem();
        QVERIFY(focused->isVisible());
        QVERIFY(ringShown(focused));
        // One Tab further the ring goes with the focus.
        window_->key(Qt::Key_Tab);
        QVERIFY(win()->activeFocusItem() != focused);
        QVERIFY(!ringShown(focused));
    }

    // A card reached by the keyboard while it lies out of sight is scrolled into view.
    void focusBringsTheCardIntoView() {
        // Thirty large logs, listed first and open: a list taller than the view.
        QList<ScanItem> logs;
        for (int i = 0; i < 30; ++i) {
            const FilePath path = context().home() + "/Library/Logs/l" + QByteArray::number(i);
            logs.append(ScanItem(path, QString::fromUtf8(lastComponent(path)), qint64(60 + i) << 20,
                                 std::nullopt, CleanupCategory::logs, Risk::safe));
        }
        model_->merge({ScanUnit::logs, logs});
        const QString logsRaw = rawValue(CleanupCategory::logs);
        window_->bridge()->toggleExpanded(logsRaw);
        window_->settle();
        QQuickItem* list = find(QStringLiteral("cardList"));
        QTRY_VERIFY(list->property("contentHeight").toReal() > 2 * list->height());
        QQuickItem* header = find(QStringLiteral("cardHeader_") + logsRaw);
        QVERIFY(header);
        // Just past the header: the card's own rows still fill the view, so the list keeps the
        // card (scrolled further, it may let the card go, and its header with it).
        const auto content = list->property("contentItem").value<QQuickItem*>();
        QVERIFY(content);
        list->setProperty("contentY",
                          header->mapToItem(content, QPointF(0, header->height())).y() + 40);
        window_->settle();
        const auto inView = [&] {
            const qreal top = header->mapToItem(list, QPointF(0, 0)).y();
            return top >= 0 && top + header->height() <= list->height();
        };
        QVERIFY(!inView());
        header->forceActiveFocus(Qt::TabFocusReason);
        window_->settle();
        QVERIFY(inView());
    }

    // Keys on a focused card header, from a closed, unselected card: Space selects the whole
    // category, Return opens or closes (and starts no cleanup), Right opens, Left closes.
    void cardKeys_data() {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("selected");
        const int space = Qt::Key_Space, ret = Qt::Key_Return, right = Qt::Key_Right,
                  left = Qt::Key_Left;
        QTest::newRow("space selects") << QList<int>{space} << false << true;
        QTest::newRow("space twice clears") << QList<int>{space, space} << false << false;
        QTest::newRow("return opens") << QList<int>{ret} << true << false;
        QTest::newRow("return twice closes") << QList<int>{ret, ret} << false << false;
        QTest::newRow("right opens and stays") << QList<int>{right, right} << true << false;
        QTest::newRow("left closes") << QList<int>{right, left} << false << false;
        QTest::newRow("left on a closed card") << QList<int>{left} << false << false;
        QTest::newRow("select then open") << QList<int>{space, ret} << true << true;
    }
    void cardKeys() {
        QFETCH(QList<int>, keys);
        QFETCH(bool, open);
        QFETCH(bool, selected);
        model_->setSelection({});
        window_->settle();
        QQuickItem* header = find(QStringLiteral("cardHeader_") + appCaches);
        header->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(ringShown(header));
        for (int key : keys) {
            window_->key(key);
            window_->settle();
        }
        QCOMPARE(window_->state()->expanded().contains(CleanupCategory::appCaches), open);
        QCOMPARE(model_->selection().contains(cache_.id()), selected);
        QVERIFY(!window_->state()->showConfirmation());
        QVERIFY(header->hasActiveFocus());
    }

    // Where a key takes the keyboard, and what it does, from a focused control: cards open
    // and close, Up and Down walk through headers and rows, and Return presses a focused
    // button as Space does. Places are "card:objectName" or an objectName outside the cards.
    void keyboardTable_data() {
        QTest::addColumn<QStringList>("open"); // cards opened first
        QTest::addColumn<QString>("from");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("openAfter");
        const QString apps = "appCaches:cardHeader_" + appCaches;
        const QString projectsHeader = "oldProjects:cardHeader_" + projects;
        const int up = Qt::Key_Up, down = Qt::Key_Down, esc = Qt::Key_Escape, home = Qt::Key_Home,
                  end = Qt::Key_End;
        QTest::newRow("down from a closed card to the next")
            << QStringList{} << apps << QList<int>{down} << projectsHeader << QStringList{};
        QTest::newRow("down into an open card")
            << QStringList{appCaches} << apps << QList<int>{down} << "appCaches:itemRow_0"
            << QStringList{appCaches};
        QTest::newRow("down past the last row to the next card")
            << QStringList{appCaches} << apps << QList<int>{down, down} << projectsHeader
            << QStringList{appCaches};
        QTest::newRow("up from a row to its header")
            << QStringList{appCaches} << "appCaches:itemRow_0" << QList<int>{up} << apps
            << QStringList{appCaches};
        QTest::newRow("up into the open card above, at its end")
            << QStringList{appCaches} << projectsHeader << QList<int>{up} << "appCaches:itemRow_0"
            << QStringList{appCaches};
        QTest::newRow("home and end stay within the list")
            << QStringList{projects} << "oldProjects:itemRow_0" << QList<int>{end, home}
            << "oldProjects:itemRow_0" << QStringList{projects};
        QTest::newRow("escape on a row closes its card")
            << QStringList{projects} << "oldProjects:itemRow_0" << QList<int>{esc} << projectsHeader
            << QStringList{};
        QTest::newRow("escape on an open card's header closes it")
            << QStringList{appCaches, projects} << apps << QList<int>{esc} << apps
            << QStringList{projects};
        QTest::newRow("escape on a closed card does nothing")
            << QStringList{} << apps << QList<int>{esc} << apps << QStringList{};
    }
    void keyboardTable() {
        QFETCH(QStringList, open);
        QFETCH(QString, from);
        QFETCH(QList<int>, keys);
        QFETCH(QString, to);
        QFETCH(QStringList, openAfter);
        for (const QString& raw : open)
            window_->bridge()->toggleExpanded(raw);
        window_->settle();
        const auto place = [&](const QString& where) -> QQuickItem* {
            const qsizetype colon = where.indexOf(u':');
            QQuickItem* root = colon < 0 ? nullptr : card(where.left(colon));
            return window_->findVisible(where.mid(colon + 1), root);
        };
        QQuickItem* start = place(from);
        QVERIFY2(start, qPrintable(from));
        start->forceActiveFocus(Qt::TabFocusReason);
        for (int key : keys) {
            window_->key(key);
            window_->settle();
        }
        QQuickItem* expected = place(to);
        QVERIFY2(expected, qPrintable(to));
        QVERIFY2(expected->hasActiveFocus(), qPrintable(focusedName(win())));
        QVERIFY(ringShown(expected));
        QStringList opened;
        for (const QString& raw : {appCaches, projects}) {
            if (window_->state()->expanded().contains(*categoryFromRawValue(raw)))
                opened << raw;
        }
        QCOMPARE(opened, openAfter);
        QVERIFY(!window_->state()->showConfirmation());
    }

    // Return presses the focused button wherever it is, as Space does, before the window's
    // own Return (which would ask to clean).
    void returnPressesTheFocusedButton() {
        model_->setSelection({cache_.id(), project_.id()});
        window_->settle();
        QQuickItem* none = find(QStringLiteral("selectNoneButton"));
        none->forceActiveFocus(Qt::TabFocusReason);
        window_->key(Qt::Key_Return);
        QVERIFY(model_->selection().isEmpty());
        QVERIFY(!window_->state()->showConfirmation());

        // In the sheet: Return on the switch turns it, on Cancel closes without a clean; the
        // confirm button's key is written beside the buttons.
        model_->setSelection({cache_.id()});
        window_->state()->requestClean();
        QObject* sheet = object(QStringLiteral("confirmationSheet"));
        QTRY_VERIFY(sheet->property("opened").toBool());
        QVERIFY(find(QStringLiteral("confirmShortcut"))->isVisible());
        QVERIFY(window_->text(QStringLiteral("confirmShortcut")).contains(u"Ctrl+Backspace"));
        QVERIFY(tabTo(QStringLiteral("permanentSwitch")));
        window_->key(Qt::Key_Return);
        QVERIFY(model_->permanentDelete());
        window_->key(Qt::Key_Return);
        QVERIFY(!model_->permanentDelete());
        QVERIFY(tabTo(QStringLiteral("cancelButton")));
        window_->key(Qt::Key_Return);
        QTRY_VERIFY(!sheet->property("opened").toBool());
        QCOMPARE(model_->phase(), Session::Phase::Ready);
        QVERIFY(QFile::exists(QFile::decodeName(cache_.url)));
    }

    // A focused row: Space toggles it; its reveal button, with no file manager to answer, says
    // in one line where the item lies.
    void rowKeysAndAnUnansweredReveal() {
        model_->setSelection({});
        window_->bridge()->toggleExpanded(appCaches);
        window_->settle();
        QQuickItem* row = window_->findVisible(QStringLiteral("itemRow_0"), card(appCaches));
        QVERIFY(row);
        row->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(ringShown(row));
        window_->key(Qt::Key_Space);
        QVERIFY(model_->selection().contains(cache_.id()));
        window_->key(Qt::Key_Space);
        QVERIFY(!model_->selection().contains(cache_.id()));

        window_->key(Qt::Key_Tab);
        QCOMPARE(focusedName(win()), QStringLiteral("revealButton"));
        QObject* notice = object(QStringLiteral("noticeLine"));
        QVERIFY(notice);
        window_->key(Qt::Key_Space);
        QTRY_VERIFY(notice->property("opened").toBool());
        QCOMPARE(window_->text(QStringLiteral("noticeText")),
                 QStringLiteral("No file manager opened \u2014 it is in ") +
                     QString::fromUtf8(context().home() + "/Library/Caches"));
        // The notice offers the item's path to copy, and goes once it is copied.
        QQuickItem* copy = window_->findVisible(QStringLiteral("noticeCopyButton"));
        QVERIFY(copy);
        // Clicked where it rests once the notice has slid in (a loaded machine is slow to).
        QPointF at(-1, -1);
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const QPointF now = copy->mapToScene(QPointF());
                const bool still = now == at;
                at = now;
                window_->settle();
                return still;
            }(),
            30000);
        QVERIFY(window_->click(copy));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf8(cache_.url));
        QTRY_VERIFY(!notice->property("opened").toBool());
    }

    // The sheet starts on Cancel: Space there closes it and removes nothing.
    void sheetOpensOnCancel() {
        model_->setSelection({cache_.id(), project_.id()});
        window_->state()->requestClean();
        QObject* sheet = object(QStringLiteral("confirmationSheet"));
        QTRY_VERIFY(sheet->property("opened").toBool());
        QCOMPARE(focusedName(win()), QStringLiteral("cancelButton"));
        QVERIFY(ringShown(win()->activeFocusItem()));
        // Tab goes on through the sheet's switches and buttons, each with its ring.
        QStringList order;
        for (int step = 0; step < 4; ++step) {
            window_->key(Qt::Key_Tab);
            QVERIFY(ringShown(win()->activeFocusItem()));
            order << focusedName(win());
        }
        QVERIFY2(order.contains(QStringLiteral("permanentSwitch")), qPrintable(order.join(',')));
        QVERIFY2(order.contains(QStringLiteral("confirmButton")), qPrintable(order.join(',')));
        QVERIFY(tabTo(QStringLiteral("cancelButton")));
        window_->key(Qt::Key_Space);
        QTRY_VERIFY(!sheet->property("opened").toBool());
        QCOMPARE(model_->phase(), Session::Phase::Ready);
        QVERIFY(QFile::exists(QFile::decodeName(cache_.url)));
        QVERIFY(QFile::exists(QFile::decodeName(project_.url)));
    }

    // Move Here takes the folder shown, also a new and empty one; the same-disk alert that
    // follows has room for both its buttons.
    void moveHereChoosesTheShownFolder() {
        QVERIFY(Fixture::makeDir(context().home() + "/Archive/Older/Inside"));
        const auto before = Fixture::treeDigest(context().home() + "/Archive/Older");
        model_->setSelection({project_.id()});
        model_->moveToDrive(CleanupCategory::oldProjects);
        QObject* chooser = object(QStringLiteral("folderDialog"));
        QTRY_VERIFY(chooser->property("opened").toBool());
        QVERIFY(window_->text(QStringLiteral("chooserMessage")).endsWith("this computer."));
        QCOMPARE(window_->text(QStringLiteral("chooserAcceptButton")), QStringLiteral("Move Here"));

        // Into Archive by a click; its one child is listed but not taken.
        const auto openListed = [&](const QString& name) {
            for (int i = 0; QQuickItem* entry = find(QStringLiteral("folder_%1").arg(i)); ++i) {
                if (entry->property("text").toString() == name)
                    return window_->click(entry);
            }
            return false;
        };
        QVERIFY(openListed(QStringLiteral("Archive")));
        window_->settle();
        QVERIFY(find(QStringLiteral("folder_0"))->isVisible());
        QCOMPARE(find(QStringLiteral("folder_0"))->property("text").toString(),
                 QStringLiteral("Older"));

        // A new folder, shown at once and empty.
        QVERIFY(window_->click(find(QStringLiteral("newFolderButton"))));
        window_->settle();
        for (const char c : QByteArray("Fresh"))
            QTest::keyClick(win(), c);
        QVERIFY(window_->click(find(QStringLiteral("createFolderButton"))));
        window_->settle();
        QCOMPARE(window_->text(QStringLiteral("shownFolder")),
                 QString::fromUtf8(context().home() + "/Archive/Fresh"));
        QVERIFY(find(QStringLiteral("emptyFolderNote"))->isVisible());
        QVERIFY(window_->click(find(QStringLiteral("chooserAcceptButton"))));

        QObject* alert = object(QStringLiteral("sameDiskAlert"));
        QTRY_VERIFY(alert->property("opened").toBool());
        window_->settle();
        auto* buttons = find(QStringLiteral("alertButtons"));
        auto* content = qvariant_cast<QQuickItem*>(alert->property("contentItem"));
        QVERIFY(buttons->implicitWidth() <= content->width());
        QVERIFY(buttons->mapToItem(content, QPointF(buttons->width(), 0)).x() <=
                content->width() + 0.5);

        QSignalSpy planned(model_.get(), &Session::planFinished);
        QVERIFY(window_->click(find(QStringLiteral("alertSecondButton"))));
        QTRY_COMPARE_WITH_TIMEOUT(planned.count(), 1, 30000);
        QVERIFY(QFile::exists(home_.filePath(QStringLiteral("Archive/Fresh/old-app"))));
        QCOMPARE(Fixture::treeDigest(context().home() + "/Archive/Older"), before);
    }

    // A drive mounted a moment ago is in the side list, ahead of the home; choosing it shows
    // its empty top, and Move Here puts the project there.
    void aFreshDriveIsListedAndChosen() {
        if (geteuid() != 0)
            QSKIP("Mounting needs root.");
        QTemporaryDir mounts;
        const FilePath drive = QFile::encodeName(mounts.path()) + "/HalcyraSpare";
        QVERIFY(Fixture::makeDir(drive));
        QVERIFY(::mount("tmpfs", drive.constData(), "tmpfs", 0, "size=16m") == 0);
        const auto unmount = qScopeGuard([&] { ::umount2(drive.constData(), MNT_DETACH); });

        const QList<FolderPlaces::Drive> drives = FolderPlaces::drives(context().home());
        QVERIFY(!drives.isEmpty());
        QVERIFY(drives.last().home);
        QCOMPARE(drives.last().path, context().home());
        QVERIFY(std::any_of(drives.begin(), drives.end(),
                            [&](const auto& d) { return d.path == drive && !d.home; }));

        model_->setSelection({project_.id()});
        model_->moveToDrive(CleanupCategory::oldProjects);
        QObject* chooser = object(QStringLiteral("folderDialog"));
        QTRY_VERIFY(chooser->property("opened").toBool());
        window_->settle();
        QVERIFY(window_->click(find(QStringLiteral("drive_HalcyraSpare"))));
        window_->settle();
        QCOMPARE(window_->text(QStringLiteral("shownFolder")), QString::fromUtf8(drive));
        QSignalSpy planned(model_.get(), &Session::planFinished);
        QVERIFY(window_->click(find(QStringLiteral("chooserAcceptButton"))));
        QTRY_COMPARE_WITH_TIMEOUT(planned.count(), 1, 30000);
        QVERIFY(QFile::exists(QFile::decodeName(drive + "/old-app/Build/product.bin")));
        QVERIFY(!QFile::exists(QFile::decodeName(project_.url)));
        window_.reset(); // nothing of the window holds the mount when it goes
    }

    void driveOrder_data() {
        QTest::addColumn<QStringList>("kinds"); // name:kind, kind r(emovable) o(ther) h(ome)
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("home last, removable first")
            << QStringList{"Home:h", "Data:o", "Stick:r"} << QStringList{"Stick", "Data", "Home"};
        QTest::newRow("by name within a group") << QStringList{"b:r", "Home:h", "a:r", "z:o", "c:o"}
                                                << QStringList{"a", "b", "c", "z", "Home"};
    }
    void driveOrder() {
        QFETCH(QStringList, kinds);
        QFETCH(QStringList, expected);
        QList<FolderPlaces::Drive> drives;
        for (const QString& entry : kinds) {
            const QString kind = entry.section(u':', 1);
            drives.append({entry.section(u':', 0, 0), FilePath("/x"), kind == u"r", kind == u"h"});
        }
        FolderPlaces::order(drives);
        QStringList names;
        for (const auto& drive : drives)
            names << drive.name;
        QCOMPARE(names, expected);
    }

    // The save chooser is the report's own; once saved, a notice says where the report went.
    void exportTellsWhereTheReportWent() {
        // A file already there is listed with its size written as the window writes sizes.
        const QString earlier = home_.filePath(QStringLiteral("earlier.csv"));
        QVERIFY(Fixture::makeFile(QFile::encodeName(earlier), 1500000));
        const auto removeEarlier = qScopeGuard([&] { QFile::remove(earlier); });
        model_->exportReport();
        QObject* save = object(QStringLiteral("saveDialog"));
        QTRY_VERIFY(save->property("visible").toBool());
        QCOMPARE(save->property("title").toString(), QStringLiteral("Export Report"));
        QCOMPARE(save->property("acceptLabel").toString(), QStringLiteral("Save"));
        QCOMPARE(save->property("fileName").toString(), reportFileName(QDate::currentDate()));
        QVERIFY(!save->property("fileName").toString().contains(u' '));
        window_->settle();
        QQuickItem* listed = nullptr;
        for (int i = 0; QQuickItem* file = find(QStringLiteral("file_%1").arg(i)); ++i) {
            if (file->property("text").toString() == u"earlier.csv")
                listed = file;
        }
        QVERIFY(listed);
        QCOMPARE(listed->property("detail").toString(), QStringLiteral("1.5 MB"));
        QVERIFY(QMetaObject::invokeMethod(save, "accept"));
        const QString path = home_.filePath(reportFileName(QDate::currentDate()));
        const auto remove = qScopeGuard([&] { QFile::remove(path); });
        QTRY_VERIFY(QFile::exists(path));
        QObject* notice = object(QStringLiteral("noticeLine"));
        QTRY_VERIFY(notice->property("opened").toBool());
        QCOMPARE(window_->text(QStringLiteral("noticeText")),
                 QStringLiteral("Report saved to ") + path);
    }

    // The commands menu: no help text over it while open, and a command that cannot run now
    // is drawn faded.
    void commandsMenu() {
        QQuickItem* button = find(QStringLiteral("menuButton"));
        QCOMPARE(button->property("help").toString(), QStringLiteral("Commands"));
        QVERIFY(window_->click(button));
        QObject* menu = object(QStringLiteral("shellMenu"));
        QTRY_VERIFY(menu->property("opened").toBool());
        QCOMPARE(button->property("help").toString(), QString());
        // No update feed in the tests: that command cannot run, Scan can.
        QQuickItem* scan = find(QStringLiteral("scanMenuItem"));
        QQuickItem* updates = find(QStringLiteral("updatesMenuItem"));
        QVERIFY(scan && updates);
        QVERIFY(!updates->isEnabled());
        const auto contentOpacity = [&](QQuickItem* item) {
            return find(QStringLiteral("commandContent"), item)->opacity();
        };
        QCOMPARE(contentOpacity(scan), 1.0);
        QVERIFY(contentOpacity(updates) < 0.5);
        window_->key(Qt::Key_Escape);
        QTRY_VERIFY(!menu->property("opened").toBool());
    }
};

QTEST_MAIN(WindowKeysTest)
#include "tst_window_keys.moc"
