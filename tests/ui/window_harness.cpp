/*
 * Runs the real QML window for tests: it creates cache folders on disk, answers scan units from a
 * table, and looks up, reads and clicks items by object name. The Window constructor builds the
 * bridge, then the engine, and keeps the first root object as the window. If loading fails, that
 * pointer stays null and the lookups return null.
 */
#include "window_harness.h"

#include "support/fixture.h"
#include "ui/dialogs/quick_dialogs.h"
#include "ui/shell/window_setup.h"

#include <QGuiApplication>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Halcyra_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Halcyra_UIPlugin)

namespace WindowHarness {

bool makeCacheFolders(const FilePath& home, int count, qint64 bytes, QList<ScanItem>* items) {
    items->clear();
    for (int i = 0; i < count; ++i) {
        // With i = 2 the file is <home>/.cache/tool2/blobs/data.bin. On failure, items already
        // appended stay in the list.
        const FilePath path = home + "/.cache/tool" + QByteArray::number(i) + "/blobs";
        if (!Fixture::makeFile(path + "/data.bin", bytes))
            return false;
        items->append(ScanItem{path, QStringLiteral("blobs"), Fixture::duBytes(path), 1700000000,
                               CleanupCategory::appCaches, Risk::safe});
    }
    return true;
}

UnitRunner UnitTable::runner() const {
    const auto items = this->items;
    const auto gates = this->gates;
    // Captures copies, so the runner may outlive the table and misses later edits to it. The
    // semaphores stay shared, so a test can still release a gate.
    return [items, gates](ScanUnit unit) {
        // A unit without a gate yields a null pointer and answers at once. Each gated call uses up
        // one permit.
        if (const auto gate = gates.value(unit))
            gate->acquire();
        return items.value(unit);
    };
}

Window::Window(Session* model, QuickDialogs* dialogs) {
    // Shared by all windows in the process, so only the first one configures the application.
    static bool configured = false;
    if (!configured) {
        WindowSetup::configureApplication();
        configured = true;
    }
    bridge_ = std::make_unique<AppBridge>(model, dialogs);
    engine_ = std::make_unique<QQmlApplicationEngine>();
    bridge_->provideTo(*engine_);
    WindowSetup::prepareEngine(*engine_);
    engine_->load(WindowSetup::mainUrl());
    if (engine_->rootObjects().isEmpty())
        return;
    window_ = qobject_cast<QQuickWindow*>(engine_->rootObjects().first());
    if (!window_)
        return;
    window_->requestActivate();
    if (!QTest::qWaitForWindowExposed(window_) || !QTest::qWaitForWindowActive(window_))
        qWarning("the window did not become active");
    settle();
}

Window::~Window() {
    // Destroys the QML objects while the bridge they may use still exists.
    engine_.reset();
}

namespace {

QQuickItem* search(QQuickItem* item, const QString& name, bool visibleOnly) {
    // A hidden match is passed over, so a later visible item of the same name can be found.
    if (item->objectName() == name && (!visibleOnly || item->isVisible()))
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = search(child, name, visibleOnly))
            return found;
    }
    return nullptr;
}

} // namespace

QQuickItem* Window::find(const QString& objectName, QQuickItem* root) const {
    if (!root && !window_)
        return nullptr;
    if (QQuickItem* found = search(root ? root : window_->contentItem(), objectName, false))
        return found;
    // Items of closed popups and menus are not in the scene yet.
    QObject* owner = root ? static_cast<QObject*>(root) : static_cast<QObject*>(window_);
    return owner->findChild<QQuickItem*>(objectName);
}

QQuickItem* Window::findVisible(const QString& objectName, QQuickItem* root) const {
    if (!root && !window_)
        return nullptr;
    return search(root ? root : window_->contentItem(), objectName, true);
}

QObject* Window::object(const QString& objectName) const {
    if (!window_)
        return nullptr;
    if (QObject* found = window_->findChild<QObject*>(objectName))
        return found;
    return window_->contentItem()->findChild<QObject*>(objectName);
}

QString Window::text(const QString& objectName, QQuickItem* root) const {
    QQuickItem* item = find(objectName, root);
    // The placeholder puts the missing name into a failed comparison.
    return item ? item->property("text").toString() : QStringLiteral("<no %1>").arg(objectName);
}

bool Window::click(QQuickItem* item) const {
    if (!item || !item->isVisible() || !window_)
        return false;
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    // Rejects an item whose centre lies outside the window, such as one scrolled away. An item
    // covering the centre would still receive the click.
    if (!window_->contentItem()->contains(window_->contentItem()->mapFromScene(centre)))
        return false;
    QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    return true;
}

void Window::key(int key, Qt::KeyboardModifiers modifiers) const {
    QTest::keyClick(window_, Qt::Key(key), modifiers);
}

void Window::settle() const {
    QCoreApplication::processEvents();
    if (window_) {
        window_->update();
        // Keeps the event loop running so the requested update can be drawn.
        QTest::qWait(20);
    }
}

} // namespace WindowHarness
