#include "window_harness.h"

#include "support/fixture.h"
#include "ui/cards/category_list_model.h"
#include "ui/cards/item_list_model.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

using WindowHarness::UnitTable;
using WindowHarness::Window;

namespace {

constexpr qint64 MB = 1000 * 1000;

// A large developer's home as its scan units answer it: 10,000 app caches, 3,000 idle
// node_modules folders and 400 dormant projects (the largest named "outer"), with smaller
// shares elsewhere. Sizes fall along each list, so the lists arrive in their display order.
struct LargeHome {
    ScanUnit unit;
    CleanupCategory category;
    int count;
    qint64 largest;
};

const LargeHome shares[] = {
    {ScanUnit::logs, CleanupCategory::logs, 3000, 40 * MB},
    {ScanUnit::installers, CleanupCategory::installers, 500, 900 * MB},
    {ScanUnit::devCaches, CleanupCategory::devCaches, 2500, 200 * MB},
    {ScanUnit::buildCaches, CleanupCategory::buildCaches, 1000, 500 * MB},
    {ScanUnit::toolchains, CleanupCategory::toolchains, 60, 3000 * MB},
    {ScanUnit::projects, CleanupCategory::nodeModules, 3000, 400 * MB},
    {ScanUnit::projects, CleanupCategory::oldProjects, 400, 2000 * MB},
    {ScanUnit::appCaches, CleanupCategory::appCaches, 10000, 40 * MB},
};

UnitTable largeHome(const FilePath& home) {
    const Timestamp now = QDateTime::currentSecsSinceEpoch();
    UnitTable table;
    for (const LargeHome& share : shares) {
        QList<ScanItem>& items = table.items[share.unit];
        const bool dormant = share.category == CleanupCategory::oldProjects;
        const Timestamp modified = now - (dormant ? 400 : 200) * 86400;
        for (int i = 0; i < share.count; ++i) {
            const QString name = dormant && i == 0
                                     ? QStringLiteral("outer")
                                     : QStringLiteral("%1-%2").arg(rawValue(share.category)).arg(i);
            const FilePath path = home + "/large/" + rawValue(share.category).toUtf8() + "/" +
                                  QByteArray::number(i / 100) + "/" + name.toUtf8();
            ScanItem item{
                path,     name,           share.largest - i * (share.largest / share.count / 2),
                modified, share.category, dormant ? Risk::review : Risk::safe};
            if (share.category == CleanupCategory::nodeModules)
                item.note =
                    QStringLiteral("Project idle since May 1 \u2014 `npm install` restores it");
            items.append(item);
        }
    }
    return table;
}

QString overlapOf(const QList<std::pair<QRectF, QString>>& drawn) {
    for (qsizetype i = 0; i < drawn.size(); ++i) {
        for (qsizetype j = i + 1; j < drawn.size(); ++j) {
            const QRectF both = drawn[i].first.intersected(drawn[j].first);
            if (both.height() > 0.5 && both.width() > 0.5)
                return QStringLiteral("%1 (x %2, y %3, %4×%5) over %6 (x %7, y %8, %9×%10)")
                    .arg(drawn[i].second)
                    .arg(drawn[i].first.x())
                    .arg(drawn[i].first.y())
                    .arg(drawn[i].first.width())
                    .arg(drawn[i].first.height())
                    .arg(drawn[j].second)
                    .arg(drawn[j].first.x())
                    .arg(drawn[j].first.y())
                    .arg(drawn[j].first.width())
                    .arg(drawn[j].first.height());
        }
    }
    return {};
}

} // namespace

// The window over a large home: rows that scroll in and out, cards that reorder while a scan
// fills them, the rest of a long card, the disk gauge and the radar's labels.
class WindowListsTest : public QObject {
    Q_OBJECT

    QTemporaryDir root_;
    FilePath home_;

    Core::ScanContext context() const { return Core::ScanContext(home_); }
    std::unique_ptr<Session> model_;
    std::unique_ptr<Window> window_;
    QHash<ScanUnit, std::shared_ptr<QSemaphore>> gates_;

    void openWindow(bool gated, const QHash<ScanUnit, QList<ScanItem>>& extra = {}) {
        window_.reset();
        model_ = std::make_unique<Session>(context());
        UnitTable table = largeHome(home_);
        table.items.insert(extra);
        gates_.clear();
        if (gated) {
            for (const LargeHome& share : shares) {
                if (!gates_.contains(share.unit))
                    gates_.insert(share.unit, std::make_shared<QSemaphore>(0));
            }
            table.gates = gates_;
        }
        model_->setUnitRunner(table.runner());
        window_ = std::make_unique<Window>(model_.get());
        QVERIFY(window_->isReady());
    }

    void scanToReady() {
        QSignalSpy finished(model_.get(), &Session::scanFinished);
        model_->startScan();
        QVERIFY(finished.wait(60000));
        window_->settle();
    }

    QQuickItem* list() const { return window_->find(QStringLiteral("cardList")); }
    QQuickItem* card(CleanupCategory category) const {
        return window_->find(QStringLiteral("card_") + rawValue(category));
    }
    ItemListModel* rowsOf(CleanupCategory category) const {
        QQuickItem* body = window_->find(QStringLiteral("cardBody"), card(category));
        QQuickItem* loaded = body ? body->property("item").value<QQuickItem*>() : nullptr;
        return loaded ? loaded->property("items").value<ItemListModel*>() : nullptr;
    }

    bool openCard(CleanupCategory category) {
        // The card to the top of the list first, as a user would scroll to it.
        QMetaObject::invokeMethod(
            list(), "positionViewAtIndex",
            Q_ARG(int, int(window_->bridge()->categories()->order().indexOf(category))),
            Q_ARG(int, 0 /* ListView.Beginning */));
        window_->settle();
        if (!window_->click(
                window_->find(QStringLiteral("cardHeader_") + rawValue(category), card(category))))
            return false;
        window_->settle();
        return window_->state()->expanded().contains(category) && rowsOf(category);
    }

    // Notches of a mouse wheel over the card list, downwards for positive counts; returns when
    // the list has stopped moving.
    void scroll(int notches) {
        QQuickItem* cards = list();
        const QPointF at = cards->mapToScene(QPointF(cards->width() / 2, cards->height() / 2));
        for (int i = 0; i < std::abs(notches); ++i) {
            QWheelEvent wheel(at, window_->window()->mapToGlobal(at), QPoint(),
                              QPoint(0, notches > 0 ? -120 : 120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QGuiApplication::sendEvent(window_->window(), &wheel);
            window_->settle();
        }
        QTRY_VERIFY(!cards->property("moving").toBool());
        window_->settle();
    }

    // Rows of the card whose check differs from the model's selection, by position.
    QList<int> rowsDisagreeing(CleanupCategory category) const {
        const QList<ScanItem> items = model_->results().value(category);
        QList<int> wrong;
        std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
            if (item->objectName().startsWith(u"itemRow_") && item->isVisible()) {
                const int position = item->property("position").toInt();
                const bool ticked =
                    window_->find(QStringLiteral("itemCheck"), item)->property("checkState") == 2;
                if (ticked != model_->selection().contains(items.at(position).id()))
                    wrong.append(position);
                return;
            }
            for (QQuickItem* child : item->childItems())
                visit(child);
        };
        visit(card(category));
        std::sort(wrong.begin(), wrong.end());
        return wrong;
    }
    int rowsShown(CleanupCategory category) const { return rowsOf(category)->rowCount(); }

    // The cards the list lays out now, as drawn (any transform included), in the list's
    // coordinates. Delegates the list has let go of (culled, awaiting deletion) are not asked.
    QList<QQuickItem*> laidOutCards() const {
        QList<QQuickItem*> cards;
        for (int i = 0; i < list()->property("count").toInt(); ++i) {
            QQuickItem* c = nullptr;
            QMetaObject::invokeMethod(list(), "itemAtIndex", Q_RETURN_ARG(QQuickItem*, c),
                                      Q_ARG(int, i));
            if (c && c->isVisible() && c->height() > 0)
                cards.append(c);
        }
        return cards;
    }
    QList<std::pair<QRectF, QString>> drawnCards() const {
        QList<std::pair<QRectF, QString>> drawn;
        for (QQuickItem* c : laidOutCards())
            drawn.append(
                {c->mapRectToItem(list(), QRectF(0, 0, c->width(), c->height())), c->objectName()});
        return drawn;
    }
    // No card is sliding or springing its height.
    bool cardsSettled() const {
        QQuickItem* content = list()->property("contentItem").value<QQuickItem*>();
        for (QQuickItem* c : laidOutCards()) {
            if (std::abs(c->mapToItem(content, QPointF()).y() - c->y()) > 0.5 ||
                std::abs(c->height() - c->implicitHeight()) > 0.5)
                return false;
        }
        return true;
    }

private slots:
    void initTestCase() {
        QVERIFY(root_.isValid());
        home_ = QFile::encodeName(root_.path()) + "/home";
        QVERIFY(Fixture::makeDir(home_));
    }

    void init() {
        // Animations run here: what is checked is what each frame draws.
        qputenv("HALCYRA_REDUCE_MOTION", "0");
    }

    void cleanup() {
        for (const auto& gate : std::as_const(gates_))
            gate->release(4); // a held unit must not outlive its test
        window_.reset();
        model_.reset();
    }

    // Rows are made and dropped as the list scrolls; each shows the model's state whenever it
    // is on screen.
    void rowsShowTheSelectionAfterScrolling() {
        openWindow(false);
        scanToReady();
        QVERIFY(openCard(CleanupCategory::oldProjects));
        QQuickItem* outer =
            window_->findVisible(QStringLiteral("itemRow_0"), card(CleanupCategory::oldProjects));
        QCOMPARE(outer->property("name").toString(), QStringLiteral("outer"));
        QVERIFY(window_->click(outer));
        window_->settle();
        const QByteArray outerId = model_->results().value(CleanupCategory::oldProjects)[0].id();
        QVERIFY(model_->selection().contains(outerId));

        scroll(12);
        QVERIFY(
            !window_->findVisible(QStringLiteral("itemRow_0"), card(CleanupCategory::oldProjects)));
        scroll(-12);
        outer =
            window_->findVisible(QStringLiteral("itemRow_0"), card(CleanupCategory::oldProjects));
        for (int i = 0; i < 20 && !outer; ++i) { // wheel flicks do not retrace exactly
            scroll(-1);
            outer = window_->findVisible(QStringLiteral("itemRow_0"),
                                         card(CleanupCategory::oldProjects));
        }
        QVERIFY(outer);
        QCOMPARE(window_->find(QStringLiteral("itemCheck"), outer)->property("checkState"), 2);
        QCOMPARE(rowsDisagreeing(CleanupCategory::oldProjects), QList<int>());
        // And a click on it deselects it (the card's top brought into view, as the row may be
        // built just outside it).
        QMetaObject::invokeMethod(list(), "positionViewAtIndex",
                                  Q_ARG(int, int(window_->bridge()->categories()->order().indexOf(
                                                 CleanupCategory::oldProjects))),
                                  Q_ARG(int, 0 /* ListView.Beginning */));
        window_->settle();
        QVERIFY(window_->click(outer));
        window_->settle();
        QVERIFY(!model_->selection().contains(outerId));

        // The app caches, all selected by the scan, scrolled through: every row ticked.
        QVERIFY(openCard(CleanupCategory::appCaches));
        QCOMPARE(card(CleanupCategory::appCaches)->property("checkState"), 2);
        for (int step = 0; step < 4; ++step) {
            scroll(10);
            QVERIFY(rowsShown(CleanupCategory::appCaches) > 0);
            QCOMPARE(rowsDisagreeing(CleanupCategory::appCaches), QList<int>());
        }
    }

    // Sampled every frame while a large scan fills and reorders the cards, and once it is over.
    void cardsNeverOverlapDuringALargeScan() {
        openWindow(true);
        QString overlap;
        int frames = 0;
        const auto sample = connect(window_->window(), &QQuickWindow::afterAnimating, this, [&] {
            ++frames;
            if (overlap.isEmpty())
                overlap = overlapOf(drawnCards());
        });
        auto disconnect = qScopeGuard([&] { QObject::disconnect(sample); });

        QSignalSpy finished(model_.get(), &Session::scanFinished);
        model_->startScan();
        QCOMPARE(model_->phase(), Session::Phase::Scanning);
        // Smallest totals first, so nearly every batch moves the cards; the dormant projects
        // open while the scan goes on.
        const ScanUnit order[] = {ScanUnit::logs,       ScanUnit::devCaches, ScanUnit::buildCaches,
                                  ScanUnit::installers, ScanUnit::projects,  ScanUnit::toolchains,
                                  ScanUnit::appCaches};
        for (ScanUnit unit : order) {
            const int before = frames;
            QSignalSpy merged(model_.get(), &Session::resultsChanged);
            gates_.value(unit)->release();
            QTRY_VERIFY(merged.count() > 0);
            if (unit == ScanUnit::projects)
                QVERIFY(openCard(CleanupCategory::oldProjects));
            QTRY_VERIFY_WITH_TIMEOUT(cardsSettled(), 10000);
            window_->settle();
            QVERIFY2(overlap.isEmpty(), qPrintable(overlap));
            QVERIFY(frames > before);
        }
        QVERIFY(finished.count() > 0 || finished.wait(60000));
        QTRY_VERIFY_WITH_TIMEOUT(cardsSettled(), 10000);
        window_->settle();
        QVERIFY2(overlap.isEmpty(), qPrintable(overlap));

        // Settled, the cards follow one another in the list's order, 10 points apart: with
        // the long card open, and closed again.
        const auto laidOut = [&](int atLeast) {
            QList<std::pair<QRectF, QString>> drawn = drawnCards();
            std::sort(drawn.begin(), drawn.end(),
                      [](const auto& a, const auto& b) { return a.first.y() < b.first.y(); });
            QStringList order;
            for (CleanupCategory c : window_->bridge()->categories()->order())
                order.append(QStringLiteral("card_") + rawValue(c));
            QVERIFY(drawn.size() >= atLeast);
            const qsizetype first = order.indexOf(drawn[0].second);
            for (qsizetype i = 0; i < drawn.size(); ++i) {
                QCOMPARE(drawn[i].second, order.value(first + i));
                if (i > 0)
                    QCOMPARE(drawn[i].first.y(), drawn[i - 1].first.bottom() + 10);
            }
        };
        laidOut(2);
        if (QTest::currentTestFailed())
            return;
        openCard(CleanupCategory::oldProjects);
        QVERIFY(!window_->state()->expanded().contains(CleanupCategory::oldProjects));
        QTRY_VERIFY_WITH_TIMEOUT(cardsSettled(), 10000);
        window_->settle();
        QVERIFY2(overlap.isEmpty(), qPrintable(overlap));
        laidOut(8);
    }

    // A card of 10,000 items lists them all in one windowed list: filtered by part of the path,
    // sorted, and walked to its end by the keyboard, with only a screenful of rows ever built.
    void everyRowOfALongCardIsReachable() {
        openWindow(false);
        scanToReady();
        QVERIFY(openCard(CleanupCategory::appCaches));
        QQuickItem* appCard = card(CleanupCategory::appCaches);
        ItemListModel* rows = rowsOf(CleanupCategory::appCaches);
        QCOMPARE(rows->listedCount(), 10000);
        QCOMPARE(window_->text(QStringLiteral("listedCount"), appCard),
                 QStringLiteral("10000 items"));
        QVERIFY(rows->rowCount() < 150);
        QVERIFY(!window_->find(QStringLiteral("smallerItems"), appCard));

        // The filter, typed into its field: part of a path, any case.
        QQuickItem* field = window_->findVisible(QStringLiteral("filterField"), appCard);
        QVERIFY(field);
        field->forceActiveFocus(Qt::TabFocusReason);
        for (const QChar c : QStringLiteral("APPCACHES-999"))
            QTest::keyClick(window_->window(), c.toLatin1());
        window_->settle();
        QCOMPARE(rows->listedCount(), 11); // 999 and 9990 to 9999
        QCOMPARE(window_->text(QStringLiteral("listedCount"), appCard),
                 QStringLiteral("11 of 10000"));
        QVERIFY(window_->click(window_->findVisible(QStringLiteral("sort_name"), appCard)));
        window_->settle();
        QCOMPARE(rows->sortKey(), QStringLiteral("name"));
        QCOMPARE(window_->findVisible(QStringLiteral("itemRow_0"), appCard)->property("name"),
                 QStringLiteral("appCaches-999"));
        QCOMPARE(window_->findVisible(QStringLiteral("itemRow_10"), appCard)->property("name"),
                 QStringLiteral("appCaches-9999"));
        // Escape empties the filter first; the card stays open.
        field->forceActiveFocus(Qt::TabFocusReason);
        window_->key(Qt::Key_Escape);
        window_->settle();
        QCOMPARE(rows->listedCount(), 10000);
        QVERIFY(window_->state()->expanded().contains(CleanupCategory::appCaches));
        QVERIFY(window_->click(window_->findVisible(QStringLiteral("sort_size"), appCard)));
        window_->settle();

        // Down from the filter to the first row, End to the last, Page Up a page back.
        field->forceActiveFocus(Qt::TabFocusReason);
        window_->key(Qt::Key_Down);
        window_->settle();
        QCOMPARE(window_->window()->activeFocusItem()->objectName(), QStringLiteral("itemRow_0"));
        window_->key(Qt::Key_End);
        window_->settle();
        QQuickItem* last = window_->window()->activeFocusItem();
        QCOMPARE(last->objectName(), QStringLiteral("itemRow_9999"));
        QCOMPARE(last->property("name").toString(), QStringLiteral("appCaches-9999"));
        const QRectF seen =
            last->mapRectToItem(list(), QRectF(0, 0, last->width(), last->height()));
        QVERIFY(seen.top() >= 0 && seen.bottom() <= list()->height());
        QVERIFY(rows->rowCount() < 150);
        window_->key(Qt::Key_PageUp);
        window_->settle();
        const int paged = window_->window()->activeFocusItem()->property("position").toInt();
        QVERIFY(paged < 9999 && paged > 9999 - 60);
        QCOMPARE(rowsDisagreeing(CleanupCategory::appCaches), QList<int>());
    }

    // At the smallest size the window allows, everything the deck and the panel show stays in
    // the window and clear of everything else, with a long card open.
    void smallestWindowHoldsEverything() {
        openWindow(false);
        QQuickWindow* win = window_->window();
        QCOMPARE(win->minimumSize(), QSize(800, 560));
        win->resize(win->minimumSize());
        scanToReady();
        QVERIFY(openCard(CleanupCategory::nodeModules));
        QTRY_VERIFY_WITH_TIMEOUT(cardsSettled(), 10000);
        window_->settle();
        QCOMPARE(win->size(), QSize(800, 560));

        const QStringList outside{
            "diskLabel",        "diskFreeText",     "radar",        "readoutLabel", "byteCounter",
            "readoutDetail",    "cleanButton",      "rescanButton", "menuButton",   "countLine",
            "selectSafeButton", "selectNoneButton", "exportButton"};
        const QStringList inCards{"cardTitle",   "statusTotals", "chevron",   "filterField",
                                  "sort_size",   "sort_age",     "sort_name", "sort_folder",
                                  "listedCount", "itemSize",     "itemDate"};
        const QRectF window(0, 0, win->width(), win->height());
        const QRectF view = list()->mapRectToScene(QRectF(0, 0, list()->width(), list()->height()));
        QList<std::pair<QRectF, QString>> drawn;
        std::function<void(QQuickItem*, QString)> visit = [&](QQuickItem* item, QString within) {
            if (!item->isVisible() || item->opacity() <= 0)
                return;
            const QString name = item->objectName();
            if (name.startsWith(u"cardHeader_") || name.startsWith(u"itemRow_"))
                within = name;
            const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            if (outside.contains(name)) {
                QVERIFY2(window.contains(rect), qPrintable(name));
                drawn.append({rect, name});
            } else if (inCards.contains(name) && view.contains(rect)) {
                drawn.append({rect, within + "/" + name});
            }
            for (QQuickItem* child : item->childItems())
                visit(child, within);
        };
        visit(win->contentItem(), QString());
        for (const QString& name : outside) {
            if (name != "cleanButton" && name != "menuButton")
                QVERIFY2(std::any_of(drawn.cbegin(), drawn.cend(),
                                     [&](const auto& d) { return d.second == name; }),
                         qPrintable(name));
        }
        QVERIFY(std::any_of(drawn.cbegin(), drawn.cend(),
                            [](const auto& d) { return d.second.endsWith(u"/filterField"); }));
        QCOMPARE(overlapOf(drawn), QString());
        // Long texts end in an ellipsis rather than run out of their place.
        QQuickItem* count = window_->find(QStringLiteral("countLine"));
        QVERIFY(count->width() <= window_->find(QStringLiteral("signalsPanel"))->width());

        // A note's `code` is drawn in the monospaced face, without its backticks, after the
        // folder the item lies in (where the row has room for it: here the note ends early).
        win->resize(1240, 800);
        window_->settle();
        QQuickItem* row =
            window_->findVisible(QStringLiteral("itemRow_0"), card(CleanupCategory::nodeModules));
        QVERIFY(row);
        QQuickItem* code = window_->findVisible(QStringLiteral("codeSpan"), row);
        QVERIFY(code);
        QCOMPARE(code->property("text").toString(), QStringLiteral("npm install"));
        QCOMPARE(code->property("font").value<QFont>().family(),
                 window_->find(QStringLiteral("itemSize"), row)
                     ->property("font")
                     .value<QFont>()
                     .family());
        QVERIFY(
            window_->text(QStringLiteral("itemFolder"), row).startsWith(u"~/large/nodeModules/"));
    }

    // With thousands of items chosen the confirm button's title is long; it, Cancel and the
    // shortcut line stay inside the sheet, at the usual size and the smallest.
    void sheetHoldsALongConfirmTitle_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1240x800") << QSize(1240, 800);
        QTest::newRow("800x560") << QSize(800, 560);
    }
    void sheetHoldsALongConfirmTitle() {
        QFETCH(QSize, size);
        openWindow(false);
        window_->window()->resize(size);
        scanToReady();
        QSet<QByteArray> everything;
        for (const QList<ScanItem>& items : model_->results())
            for (const ScanItem& item : items)
                everything.insert(item.id());
        QVERIFY(everything.size() >= 1000);
        model_->setSelection(everything);
        window_->state()->requestClean();
        QObject* sheet = window_->object(QStringLiteral("confirmationSheet"));
        QTRY_VERIFY(sheet->property("opened").toBool());
        window_->settle();
        auto* panel = sheet->property("background").value<QQuickItem*>();
        QVERIFY(panel);
        const QRectF inside = panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
        for (const char* name : {"confirmButton", "cancelButton", "confirmShortcut"}) {
            QQuickItem* item = window_->findVisible(QString::fromLatin1(name));
            QVERIFY2(item, name);
            const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            QVERIFY2(inside.contains(rect), name);
        }
        QVERIFY(window_->text(QStringLiteral("confirmShortcut")).contains(u"Ctrl+Backspace"));
    }

    // The lit part of the gauge stays on the bar and within the used part, however large the
    // selection.
    void gaugeKeepsTheSelectionOnTheBar() {
        openWindow(false);
        scanToReady();
        QVERIFY(model_->diskTotal() > 0);
        // More selected than the disk holds: the large home's sizes are made up.
        QVERIFY(model_->selectedBytes() > model_->diskTotal() - model_->diskAvailable());
        QQuickItem* bar = window_->find(QStringLiteral("diskBar"));
        QQuickItem* used = window_->find(QStringLiteral("diskUsed"));
        QQuickItem* lit = window_->find(QStringLiteral("diskReclaimable"));
        QTRY_VERIFY(lit->isVisible());
        QTRY_COMPARE(lit->width(), std::max(2.0, used->width()));
        QVERIFY(lit->x() >= 0);
        QVERIFY(lit->x() + lit->width() <= bar->width() + 0.01);
        QCOMPARE(lit->x() + lit->width(), std::max(2.0, used->width()));
    }

    void unreadableDiskIsUnknown() {
        // statvfs fails on a home that is not there.
        QVERIFY(QDir(QFile::decodeName(home_)).removeRecursively());
        auto restore = qScopeGuard([&] { Fixture::makeDir(home_); });
        openWindow(false);
        QCOMPARE(model_->diskTotal(), 0);
        QCOMPARE(window_->text(QStringLiteral("diskFreeText")),
                 QStringLiteral("Free space unknown"));
        QVERIFY(!window_->find(QStringLiteral("diskUsed"))->isVisible());
    }

    // A label never lies over another blip's label or dot.
    void radarLabelsNeverOverlap() {
        // A Mac's home, where every category applies, in the smallest window: the most blips on
        // the smallest dish.
        for (const char* folder :
             {"/Library/Developer/Xcode", "/Library/Application Support/MobileSync"})
            QVERIFY(Fixture::makeDir(home_ + folder));
        auto linuxAgain =
            qScopeGuard([&] { QDir(QFile::decodeName(home_ + "/Library")).removeRecursively(); });
        QHash<ScanUnit, QList<ScanItem>> mac;
        qint64 size = 7 * MB;
        for (const auto& [unit, category] :
             {std::pair{ScanUnit::derivedData, CleanupCategory::derivedData},
              {ScanUnit::deviceSupport, CleanupCategory::deviceSupport},
              {ScanUnit::simulators, CleanupCategory::simulators},
              {ScanUnit::xcodeExtras, CleanupCategory::xcodeExtras},
              {ScanUnit::archives, CleanupCategory::archives},
              {ScanUnit::backups, CleanupCategory::backups}}) {
            size *= 7;
            mac[unit] = {ScanItem{home_ + "/mac/" + rawValue(category).toUtf8(),
                                  rawValue(category),
                                  size,
                                  {},
                                  category,
                                  Risk::safe}};
        }
        openWindow(false, mac);
        window_->window()->resize(window_->window()->minimumSize());
        scanToReady();
        QList<std::pair<QRectF, QString>> labels, dots;
        std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
            if (item->objectName().startsWith(u"blip_") && item->isVisible()) {
                QQuickItem* label = window_->find(QStringLiteral("blipLabel"), item);
                QQuickItem* dot = window_->find(QStringLiteral("blipDot"), item);
                if (label->opacity() > 0 && !label->property("text").toString().isEmpty())
                    labels.append(
                        {label->mapRectToScene(label->boundingRect()), item->objectName()});
                QVERIFY(dot);
                dots.append({dot->mapRectToScene(dot->boundingRect()), item->objectName()});
                return;
            }
            for (QQuickItem* child : item->childItems())
                visit(child);
        };
        QQuickItem* radar = window_->find(QStringLiteral("radarSquare"));
        // The blips spring in from a tenth of their size.
        QTRY_VERIFY(std::all_of(radar->childItems().cbegin(), radar->childItems().cend(),
                                [](QQuickItem* blip) {
                                    return !blip->objectName().startsWith(u"blip_") ||
                                           !blip->isVisible() || blip->scale() > 0.999;
                                }));
        visit(radar);
        QVERIFY(labels.size() >= 2);
        QCOMPARE(overlapOf(labels), QString());
        for (const auto& label : std::as_const(labels)) {
            for (const auto& dot : std::as_const(dots)) {
                if (dot.second != label.second)
                    QCOMPARE(overlapOf({label, dot}), QString());
            }
        }
    }
};

QTEST_MAIN(WindowListsTest)
#include "tst_window_lists.moc"
