#pragma once

#include "model/app_model.h"
#include "ui/shell/change_springs.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <QtQml/qqmlregistration.h>
#include <algorithm>

class CategoryListModel;
class QJSEngine;
class QQmlEngine;
class QuickDialogs;
class ThrottledUpdate;
class Updater;

// The window's one way into the model: `App` in QML. It forwards the model's state as
// properties, keeps the totals the views read many times a frame (selected bytes, per-category
// sums) computed once per change, and takes categories by raw value so QML needs no engine type.
class AppBridge : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(App)
    QML_SINGLETON
    Q_MOC_INCLUDE("ui/cards/category_list_model.h")
    Q_MOC_INCLUDE("ui/dialogs/quick_dialogs.h")
    Q_MOC_INCLUDE("ui/shell/updater.h")

    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY phaseChanged)
    Q_PROPERTY(int completedCount READ completedCount NOTIFY completedChanged)
    // How many categories the window lists; the others cannot apply on this system.
    Q_PROPERTY(int categoryCount READ categoryCount NOTIFY categoryOrderChanged)
    Q_PROPERTY(int unreadableFolders READ unreadableFolders NOTIFY unreadableFoldersChanged)
    Q_PROPERTY(bool onMac READ onMac CONSTANT)
    Q_PROPERTY(double cleanDone READ cleanDone NOTIFY cleanDoneChanged)
    Q_PROPERTY(double cleanTotal READ cleanTotal NOTIFY cleanTotalChanged)
    Q_PROPERTY(double reclaimed READ reclaimed NOTIFY reclaimedChanged)
    // What the running clean (or the last one) freed, where `reclaimed` counts the session.
    Q_PROPERTY(double cleanReclaimed READ cleanReclaimed NOTIFY reclaimedChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY summaryChanged)
    Q_PROPERTY(QString undoSummary READ undoSummary NOTIFY undoSummaryChanged)
    Q_PROPERTY(QStringList failures READ failures NOTIFY failuresChanged)
    Q_PROPERTY(int restorableCount READ restorableCount NOTIFY restorableChanged)
    Q_PROPERTY(QVariant burst READ burst NOTIFY burstChanged)
    Q_PROPERTY(double diskTotal READ diskTotal NOTIFY diskChanged)
    Q_PROPERTY(double diskAvailable READ diskAvailable NOTIFY diskChanged)
    Q_PROPERTY(bool hasFullDiskAccess READ hasFullDiskAccess NOTIFY hasFullDiskAccessChanged)
    Q_PROPERTY(double foundBytes READ foundBytes NOTIFY foundChanged)
    Q_PROPERTY(int foundCount READ foundCount NOTIFY foundChanged)
    Q_PROPERTY(int categoriesFound READ categoriesFound NOTIFY foundChanged)
    Q_PROPERTY(QList<double> categoryBytes READ categoryBytes NOTIFY foundChanged)
    // What a clean of the selection frees; `selectedShared` is the rest of the selected items'
    // sizes: files whose other names stay.
    Q_PROPERTY(double selectedBytes READ selectedBytes NOTIFY selectedChanged)
    Q_PROPERTY(double selectedShared READ selectedShared NOTIFY selectedChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectedChanged)
    Q_PROPERTY(bool showConfirmation READ showConfirmation WRITE setShowConfirmation NOTIFY
                   showConfirmationChanged)
    Q_PROPERTY(bool permanentDelete READ permanentDelete WRITE setPermanentDelete NOTIFY
                   permanentDeleteChanged)
    Q_PROPERTY(bool emptyLogsInPlace READ emptyLogsInPlace WRITE setEmptyLogsInPlace NOTIFY
                   emptyLogsInPlaceChanged)
    Q_PROPERTY(QStringList categoryOrder READ categoryOrder NOTIFY categoryOrderChanged)
    Q_PROPERTY(CategoryListModel* categories READ categories CONSTANT)
    Q_PROPERTY(QuickDialogs* dialogs READ dialogs CONSTANT)
    Q_PROPERTY(Updater* updater READ updater CONSTANT)

public:
    // The model's phases under the names QML uses: App.Scanning, ...
    enum Phase { Idle, Scanning, Ready, Cleaning, Finished, Restoring };
    Q_ENUM(Phase)

    explicit AppBridge(AppModel* model, QuickDialogs* dialogs = nullptr, Updater* updater = nullptr,
                       QObject* parent = nullptr);
    ~AppBridge() override;

    // The bridge every QML engine of the process gets; set before the first engine loads.
    static void setInstance(AppBridge* bridge);
    static AppBridge* instance();
    static AppBridge* create(QQmlEngine*, QJSEngine*);

    AppModel* model() const { return model_; }
    CategoryListModel* categories() const { return categories_; }
    QuickDialogs* dialogs() const { return dialogs_; }
    Updater* updater() const { return updater_; }

    Phase phase() const { return static_cast<Phase>(model_->phase()); }
    bool busy() const;
    int completedCount() const;
    int categoryCount() const { return int(model_->shownCategories().size()); }
    int unreadableFolders() const { return model_->unreadableFolders(); }
    bool onMac() const;
    double cleanDone() const { return double(model_->cleanDone()); }
    double cleanTotal() const { return double(model_->cleanTotal()); }
    double reclaimed() const { return double(model_->reclaimed()); }
    double cleanReclaimed() const {
        return double(std::max<qint64>(0, model_->reclaimed() - reclaimedBefore_));
    }
    QString summary() const { return model_->summary(); }
    QString undoSummary() const { return model_->undoSummary(); }
    QStringList failures() const { return model_->failures(); }
    int restorableCount() const { return model_->restorableCount(); }
    QVariant burst() const;
    double diskTotal() const { return double(model_->diskTotal()); }
    double diskAvailable() const { return double(model_->diskAvailable()); }
    bool hasFullDiskAccess() const { return model_->hasFullDiskAccess(); }
    double foundBytes() const { return double(foundBytes_); }
    int foundCount() const { return foundCount_; }
    int categoriesFound() const { return categoriesFound_; }
    QList<double> categoryBytes() const { return categoryBytes_; }
    double selectedBytes() const { return double(selectedBytes_); }
    double selectedShared() const { return double(selectedShared_); }
    int selectedCount() const { return selectedCount_; }
    bool showConfirmation() const { return model_->showConfirmation(); }
    void setShowConfirmation(bool on) { model_->setShowConfirmation(on); }
    bool permanentDelete() const { return model_->permanentDelete(); }
    void setPermanentDelete(bool on) { model_->setPermanentDelete(on); }
    bool emptyLogsInPlace() const { return model_->emptyLogsInPlace(); }
    void setEmptyLogsInPlace(bool on) { model_->setEmptyLogsInPlace(on); }
    QStringList categoryOrder() const;

    // --- operations ------------------------------------------------------------------------
    Q_INVOKABLE void startScan() { model_->startScan(); }
    Q_INVOKABLE void abortScan() { model_->cancelScan(); }
    Q_INVOKABLE void requestClean() { model_->requestClean(); }
    Q_INVOKABLE void clean() { model_->clean(); }
    Q_INVOKABLE void stopClean() { model_->stopPlan(); }
    Q_INVOKABLE void restore() { model_->restore(); }
    Q_INVOKABLE void selectSafe() { model_->selectSafe(); }
    Q_INVOKABLE void selectNone() { model_->setSelection({}); }
    Q_INVOKABLE void exportReport() { model_->exportReport(); }
    Q_INVOKABLE void refreshStatus() { model_->refreshStatus(); }
    Q_INVOKABLE void openFullDiskAccessSettings() { model_->openFullDiskAccessSettings(); }
    Q_INVOKABLE void toggleCategory(const QString& raw);
    Q_INVOKABLE void toggleExpanded(const QString& raw);
    Q_INVOKABLE void moveToDrive(const QString& raw);

    // --- the animated change in progress -------------------------------------------------
    Q_INVOKABLE bool inTransaction() const { return currentSpring(*model_).has_value(); }
    Q_INVOKABLE double transactionResponse() const {
        return currentSpring(*model_).value_or(Spring{}).response;
    }
    Q_INVOKABLE double transactionDampingFraction() const {
        return currentSpring(*model_).value_or(Spring{}).dampingFraction;
    }

    // --- texts -----------------------------------------------------------------------------
    Q_INVOKABLE QString byteText(double bytes) const;
    // The big number: "0 GB" below one byte, else the whole bytes (truncated) as byteText.
    Q_INVOKABLE QString counterText(double bytes) const;
    Q_INVOKABLE QString countedNoun(double count, const QString& noun) const;
    Q_INVOKABLE QString sharedText(double bytes) const;
    Q_INVOKABLE QString categoryTitle(const QString& raw) const;
    Q_INVOKABLE QString categorySymbol(const QString& raw) const;

signals:
    void phaseChanged();
    void completedChanged();
    void cleanDoneChanged();
    void cleanTotalChanged();
    void reclaimedChanged();
    void summaryChanged();
    void undoSummaryChanged();
    void failuresChanged();
    void restorableChanged();
    void burstChanged();
    void diskChanged();
    void hasFullDiskAccessChanged();
    void unreadableFoldersChanged();
    void categoryOrderChanged();
    void foundChanged();
    void selectedChanged();
    void showConfirmationChanged();
    void permanentDeleteChanged();
    void emptyLogsInPlaceChanged();

private:
    void updateFound();
    void updateSelected();

    AppModel* model_;
    QuickDialogs* dialogs_;
    Updater* updater_;
    ThrottledUpdate* selectedUpdate_ = nullptr;
    CategoryListModel* categories_ = nullptr;
    qint64 foundBytes_ = 0;
    int foundCount_ = 0;
    int categoriesFound_ = 0;
    QList<double> categoryBytes_;
    qint64 reclaimedBefore_ = 0; // the session's total when the running clean began
    qint64 selectedBytes_ = 0;
    qint64 selectedShared_ = 0;
    int selectedCount_ = 0;
};
