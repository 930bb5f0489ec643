#pragma once

#include "model/session.h"
#include "ui/shell/app_bridge.h"

#include <QHash>
#include <QMutex>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSemaphore>
#include <QString>

#include <functional>
#include <memory>

// The real window over a model whose scan units answer from a table, for the window's tests,
// its screenshots and its benchmark.
namespace WindowHarness {

// A scan unit's answer, and optionally a gate it waits at before answering (so a test can hold
// a scan in the scanning phase).
struct UnitTable {
    QHash<ScanUnit, QList<ScanItem>> items;
    QHash<ScanUnit, std::shared_ptr<QSemaphore>> gates;
    UnitRunner runner() const;
};

// `count` cache folders of `bytes` each, <home>/.cache/tool<i>/blobs, as the safe application
// caches a scan would offer (so it selects them all). False when a folder cannot be made.
bool makeCacheFolders(const FilePath& home, int count, qint64 bytes, QList<ScanItem>* items);

class Window {
public:
    // Creates the bridge and loads Main.qml; the model and dialogs must outlive the window.
    explicit Window(Session* model, QuickDialogs* dialogs = nullptr);
    ~Window();

    bool isReady() const { return window_ != nullptr; }
    QQuickWindow* window() const { return window_; }
    AppBridge* bridge() const { return bridge_.get(); }
    // What the window keeps beside the session: the sheet, the open cards, the words.
    WindowState* state() const { return bridge_->window(); }

    // The first item of that objectName, depth first from `root` (the whole window when null).
    QQuickItem* find(const QString& objectName, QQuickItem* root = nullptr) const;
    // The first such item that is visible.
    QQuickItem* findVisible(const QString& objectName, QQuickItem* root = nullptr) const;
    // A named object that is not an item (a popup, a dialog), anywhere in the window.
    QObject* object(const QString& objectName) const;
    // The `text` property of the named item.
    QString text(const QString& objectName, QQuickItem* root = nullptr) const;
    // A left click in the middle of the item; false when it is not on screen.
    bool click(QQuickItem* item) const;
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const;
    // Lets the scene settle: pending events, layout and one rendered frame.
    void settle() const;

private:
    std::unique_ptr<AppBridge> bridge_;
    std::unique_ptr<QQmlApplicationEngine> engine_;
    QQuickWindow* window_ = nullptr;
};

} // namespace WindowHarness
