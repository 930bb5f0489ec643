#include "window_harness.h"

#include "rules/rules.h"
#include "support/fixture.h"
#include "ui/folder_places.h"
#include "ui/quick_dialogs.h"

#include "model/report.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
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
    ScanItem cache_, project_;
    std::unique_ptr<QuickDialogs> dialogs_;
    std::unique_ptr<AppModel> model_;
    std::unique_ptr<Window> window_;

    ScanItem makeItem(const QByteArray& relative, CleanupCategory category, Risk risk) {
        const FilePath path = Rules::home() + '/' + relative;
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
        Fixture::useHome(QFile::encodeName(home_.path()));
        qunsetenv("XDG_DATA_HOME");
        // No file manager to answer a reveal.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("HALCYRA_REDUCE_MOTION", "1");
    }

    // A scanned window with one app cache and one dormant project.
    void init() {
        cache_ = makeItem("Library/Caches/com.example.big", CleanupCategory::appCaches, Risk::safe);
        project_ = makeItem("Projects/old-app", CleanupCategory::oldProjects, Risk::review);
        dialogs_ = std::make_unique<QuickDialogs>();
        model_ = std::make_unique<AppModel>();
        model_->setDialogs(dialogs_.get());
        UnitTable table;
        table.items[ScanUnit::appCaches] = {cache_};
        table.items[ScanUnit::projects] = {project_};
        model_->setUnitRunner(table.runner());
        window_ = std::make_unique<Window>(model_.get(), dialogs_.get());
        QVERIFY(window_->isReady());
        QSignalSpy finished(model_.get(), &AppModel::scanFinished);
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
        QTest::newRow("select safe") << "selectSafeButton" << "";
        QTest::newRow("select none") << "selectNoneButton" << "";
        QTest::newRow("export") << "exportButton" << "";
        QTest::newRow("app caches card") << "cardHeader_" + appCaches << "";
        QTest::newRow("projects card") << "cardHeader_" + projects << "";
        QTest::newRow("project row") << "itemRow_0" << projects;
        QTest::newRow("its reveal button") << "revealButton" << projects;
        QTest::newRow("move footer") << "moveButton" << projects;
        QTest::newRow("menu") << "menuButton" << "";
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
};

QTEST_MAIN(WindowKeysTest)
#include "tst_window_keys.moc"
