#pragma once

#include "model/session.h"
#include "ui/shell/change_springs.h"
#include "ui/shell/window_state.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QtQml/qqmlregistration.h>

class CategoryListModel;
class QJSEngine;
class QQmlEngine;
class QuickDialogs;
class ThrottledUpdate;
class Updater;

// `App` in QML: the window's way to the session and what only the views need beside it. QML reads
// the session's own state and calls its operations through `model`, and the window's own state
// (the sheet, the burst, the words of outcomes) through `window`; the bridge adds texts
// formatted for display, categories by raw value (so QML needs no engine type), the category
// list, dialogs, updater, the spring of the change under way, and the selection totals paced
// for the views.
class AppBridge : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(App)
    QML_SINGLETON
    Q_MOC_INCLUDE("ui/cards/category_list_model.h")
    Q_MOC_INCLUDE("ui/dialogs/quick_dialogs.h")
    Q_MOC_INCLUDE("ui/shell/updater.h")

    Q_PROPERTY(Session* model READ model CONSTANT)
    Q_PROPERTY(WindowState* window READ window CONSTANT)
    Q_PROPERTY(bool onMac READ onMac CONSTANT)
    // What a clean of the selection frees; `selectedShared` is the rest of the selected items'
    // sizes: files whose other names stay. Kept here rather than read from the model: while a
    // scan or clean changes the selection many times a frame, they follow at most a few times a
    // second, which is the views' pace, not the application's.
    Q_PROPERTY(double selectedBytes READ selectedBytes NOTIFY selectedChanged)
    Q_PROPERTY(double selectedShared READ selectedShared NOTIFY selectedChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectedChanged)
    // A clean's or an undo's progress and what it freed so far, at the same few-times-a-second
    // pace: each item done is a change, and thousands of them should not each cost a frame.
    Q_PROPERTY(double progressDone READ progressDone NOTIFY progressChanged)
    Q_PROPERTY(double progressReclaimed READ progressReclaimed NOTIFY progressChanged)
    // The shown categories by raw value, in the model's order.
    Q_PROPERTY(QStringList categoryOrder READ categoryOrder NOTIFY categoryOrderChanged)
    Q_PROPERTY(CategoryListModel* categories READ categories CONSTANT)
    Q_PROPERTY(QuickDialogs* dialogs READ dialogs CONSTANT)
    Q_PROPERTY(Updater* updater READ updater CONSTANT)
    // For About: this build's version, its licence and where the project lives (either may be
    // empty when the build was not told).
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QString licence READ licence CONSTANT)
    Q_PROPERTY(QString homepage READ homepage CONSTANT)

public:
    explicit AppBridge(Session* model, QuickDialogs* dialogs = nullptr, Updater* updater = nullptr,
                       QObject* parent = nullptr);
    ~AppBridge() override;

    // Makes this bridge the `App` of that engine's QML; call before the engine loads. Each
    // engine has its own, so two windows of one process can show two models.
    void provideTo(QQmlEngine& engine);
    static AppBridge* create(QQmlEngine* engine, QJSEngine*);

    Session* model() const { return model_; }
    WindowState* window() const { return window_; }
    CategoryListModel* categories() const { return categories_; }
    QuickDialogs* dialogs() const { return dialogs_; }
    Updater* updater() const { return updater_; }

    bool onMac() const;
    double selectedBytes() const { return double(selectedBytes_); }
    double selectedShared() const { return double(selectedShared_); }
    int selectedCount() const { return selectedCount_; }
    double progressDone() const { return double(progressDone_); }
    double progressReclaimed() const { return double(progressReclaimed_); }
    QStringList categoryOrder() const;

    // --- operations on categories by raw value -------------------------------------------
    Q_INVOKABLE void toggleCategory(const QString& raw);
    Q_INVOKABLE void toggleExpanded(const QString& raw);
    Q_INVOKABLE void moveToDrive(const QString& raw);

    // --- the animated change in progress -------------------------------------------------
    Q_INVOKABLE bool inTransaction() const { return currentSpring(*window_).has_value(); }
    Q_INVOKABLE double transactionResponse() const {
        return currentSpring(*window_).value_or(Spring{}).response;
    }
    Q_INVOKABLE double transactionDampingFraction() const {
        return currentSpring(*window_).value_or(Spring{}).dampingFraction;
    }

    // --- texts -----------------------------------------------------------------------------
    Q_INVOKABLE QString byteText(double bytes) const;
    // The big number: "0 bytes" below one byte, else the whole bytes (truncated) as byteText.
    Q_INVOKABLE QString counterText(double bytes) const;
    Q_INVOKABLE QString countedNoun(double count, const QString& noun) const;
    Q_INVOKABLE QString sharedText(double bytes) const;
    Q_INVOKABLE QString categoryTitle(const QString& raw) const;
    Q_INVOKABLE QString categorySymbol(const QString& raw) const;
    // The folders the last scan could not read, full paths in path order.
    Q_INVOKABLE QStringList unreadablePaths() const;
    // Help: what the README says Halcyra will and will not touch, as Markdown.
    Q_INVOKABLE QString touchHelp() const;
    Q_INVOKABLE void copyText(const QString& text) const;

    QString version() const;
    QString licence() const;
    QString homepage() const;

signals:
    void categoryOrderChanged();
    void selectedChanged();
    void progressChanged();

private:
    void updateSelected();
    void updateProgress();

    Session* model_;
    WindowState* window_;
    QuickDialogs* dialogs_;
    Updater* updater_;
    ThrottledUpdate* selectedUpdate_ = nullptr;
    ThrottledUpdate* progressUpdate_ = nullptr;
    qint64 progressDone_ = 0;
    qint64 progressReclaimed_ = 0;
    CategoryListModel* categories_ = nullptr;
    qint64 selectedBytes_ = 0;
    qint64 selectedShared_ = 0;
    int selectedCount_ = 0;
};
