#include "window_harness.h"

#include "support/fixture.h"
#include "ui/cards/category_list_model.h"
#include "ui/cards/item_list_model.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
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

// A large developer's home as its scan units answer it: 20,000 app caches, 3,000 idle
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
    {ScanUnit::appCaches, CleanupCategory::appCaches, 20000, 40 * MB},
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
            items.append(ScanItem{path, name, share.largest - i * (share.largest / share.count / 2),
                                  modified, share.category, dormant ? Risk::review : Risk::safe});
        }
    }
    return table;
}

QString overlapOf(const QList<std::pair<QRectF, QString>>& drawn) {
    for (qsizetype i = 0; i < drawn.size(); ++i) {
        for (qsizetype j = i + 1; j < drawn.size(); ++j) {
            const QRectF both = drawn[i].first.intersected(drawn[j].first);
            if (both.height() > 0.5 && both.width() > 0.5)
                return QStringLiteral("%1 (y %2, h %3) over %4 (y %5, h %6)")
                    .arg(drawn[i].second)
                    .arg(drawn[i].first.y())
                    .arg(drawn[i].first.height())
                    .arg(drawn[j].second)
                    .arg(drawn[j].first.y())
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
    std::unique_ptr<AppModel> model_;
    std::unique_ptr<Window> window_;
    QHash<ScanUnit, std::shared_ptr<QSemaphore>> gates_;

    void openWindow(bool gated, const QHash<ScanUnit, QList<ScanItem>>& extra = {}) {
        window_.reset();
        model_ = std::make_unique<AppModel>(context());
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
        QSignalSpy finished(model_.get(), &AppModel::scanFinished);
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
        return model_->expanded().contains(category) && rowsOf(category);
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

        QSignalSpy finished(model_.get(), &AppModel::scanFinished);
        model_->startScan();
        QCOMPARE(model_->phase(), AppModel::Phase::Scanning);
        // Smallest totals first, so nearly every batch moves the cards; the dormant projects
        // open while the scan goes on.
        const ScanUnit order[] = {ScanUnit::logs,       ScanUnit::devCaches, ScanUnit::buildCaches,
                                  ScanUnit::installers, ScanUnit::projects,  ScanUnit::toolchains,
                                  ScanUnit::appCaches};
        for (ScanUnit unit : order) {
            const int before = frames;
            QSignalSpy merged(model_.get(), &AppModel::resultsChanged);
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
        QVERIFY(!model_->expanded().contains(CleanupCategory::oldProjects));
        QTRY_VERIFY_WITH_TIMEOUT(cardsSettled(), 10000);
        window_->settle();
        QVERIFY2(overlap.isEmpty(), qPrintable(overlap));
        laidOut(8);
    }

    // "+ N smaller items" lists the next 150 rows; they are built only near the viewport.
    void smallerItemsShowTheNextRows() {
        openWindow(false);
        scanToReady();
        QVERIFY(openCard(CleanupCategory::appCaches));
        QQuickItem* appCard = card(CleanupCategory::appCaches);
        ItemListModel* rows = rowsOf(CleanupCategory::appCaches);
        QCOMPARE(window_->text(QStringLiteral("smallerItems"), appCard),
                 QStringLiteral("+ 19850 smaller items"));
        const int windowed = rows->rowCount();
        QVERIFY(windowed < 150);

        // Down to the line, then press it twice.
        for (int pressed = 0; pressed < 2; ++pressed) {
            QQuickItem* more = window_->find(QStringLiteral("smallerItems"), appCard);
            for (int i = 0; i < 200 && !window_->click(more); ++i)
                scroll(5);
            window_->settle();
        }
        QCOMPARE(rows->listedCount(), 450);
        QCOMPARE(window_->text(QStringLiteral("smallerItems"), appCard),
                 QStringLiteral("+ 19550 smaller items"));
        // Down to the last of them: still only a window of rows is built.
        QQuickItem* newcomer = nullptr;
        for (int i = 0; i < 100 && !newcomer; ++i) {
            scroll(5);
            newcomer = window_->findVisible(QStringLiteral("itemRow_449"), appCard);
        }
        QVERIFY(newcomer);
        QVERIFY(rows->rowCount() < 150);
        QCOMPARE(newcomer->property("name").toString(), QStringLiteral("appCaches-449"));
        QCOMPARE(rowsDisagreeing(CleanupCategory::appCaches), QList<int>());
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
