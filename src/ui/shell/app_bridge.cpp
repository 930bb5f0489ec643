#include "ui/shell/app_bridge.h"

#include "core/byte_text.h"
#include "ui/cards/category_list_model.h"
#include "ui/common/throttled_update.h"
#include "ui/dialogs/quick_dialogs.h"
#include "ui/shell/updater.h"

#include <QJSEngine>
#include <QPointer>

#include <cmath>

namespace {

QPointer<AppBridge> currentBridge;

std::optional<CleanupCategory> category(const QString& raw) {
    return categoryFromRawValue(raw);
}

} // namespace

AppBridge::AppBridge(AppModel* model, QuickDialogs* dialogs, Updater* updater, QObject* parent)
    : QObject(parent), model_(model), dialogs_(dialogs), updater_(updater) {
    selectedUpdate_ = new ThrottledUpdate([this] { updateSelected(); },
                                          [this] { return busyPhase(model_->phase()); }, 120, this);
    connect(model_, &AppModel::phaseChanged, this, [this] {
        // A total deferred during a clean is fresh before anything reads the new phase.
        selectedUpdate_->flush();
        if (model_->phase() == AppModel::Phase::cleaning &&
            reclaimedBefore_ != model_->reclaimed()) {
            reclaimedBefore_ = model_->reclaimed();
            emit reclaimedChanged();
        }
        emit phaseChanged();
    });
    connect(model_, &AppModel::completedChanged, this, &AppBridge::completedChanged);
    connect(model_, &AppModel::cleanDoneChanged, this, &AppBridge::cleanDoneChanged);
    connect(model_, &AppModel::cleanTotalChanged, this, &AppBridge::cleanTotalChanged);
    connect(model_, &AppModel::reclaimedChanged, this, &AppBridge::reclaimedChanged);
    connect(model_, &AppModel::summaryChanged, this, &AppBridge::summaryChanged);
    connect(model_, &AppModel::undoSummaryChanged, this, &AppBridge::undoSummaryChanged);
    connect(model_, &AppModel::failuresChanged, this, &AppBridge::failuresChanged);
    connect(model_, &AppModel::restorableChanged, this, &AppBridge::restorableChanged);
    connect(model_, &AppModel::burstChanged, this, &AppBridge::burstChanged);
    connect(model_, &AppModel::diskChanged, this, &AppBridge::diskChanged);
    connect(model_, &AppModel::hasFullDiskAccessChanged, this,
            &AppBridge::hasFullDiskAccessChanged);
    connect(model_, &AppModel::unreadableFoldersChanged, this,
            &AppBridge::unreadableFoldersChanged);
    connect(model_, &AppModel::shownCategoriesChanged, this, [this] {
        updateFound();
        emit categoryOrderChanged();
        emit completedChanged();
    });
    connect(model_, &AppModel::showConfirmationChanged, this, &AppBridge::showConfirmationChanged);
    connect(model_, &AppModel::permanentDeleteChanged, this, &AppBridge::permanentDeleteChanged);
    connect(model_, &AppModel::emptyLogsInPlaceChanged, this, &AppBridge::emptyLogsInPlaceChanged);
    // Totals first, so views that react to the model's own signals already read fresh sums.
    connect(model_, &AppModel::resultsChanged, this, [this] {
        updateFound();
        selectedUpdate_->request();
    });
    connect(model_, &AppModel::selectionChanged, selectedUpdate_, &ThrottledUpdate::request);
    // Emptying a log frees less than removing it when the file has other names.
    connect(model_, &AppModel::emptyLogsInPlaceChanged, selectedUpdate_, &ThrottledUpdate::request);
    updateFound();
    updateSelected();
    categories_ = new CategoryListModel(model_, this);
}

AppBridge::~AppBridge() = default;

void AppBridge::setInstance(AppBridge* bridge) {
    currentBridge = bridge;
}

AppBridge* AppBridge::instance() {
    return currentBridge.data();
}

AppBridge* AppBridge::create(QQmlEngine*, QJSEngine*) {
    AppBridge* bridge = instance();
    if (bridge)
        QJSEngine::setObjectOwnership(bridge, QJSEngine::CppOwnership);
    return bridge;
}

bool AppBridge::busy() const {
    const auto p = model_->phase();
    return p == AppModel::Phase::scanning || p == AppModel::Phase::cleaning ||
           p == AppModel::Phase::restoring;
}

QVariant AppBridge::burst() const {
    const QDateTime when = model_->burstDateTime();
    return when.isValid() ? QVariant(when) : QVariant();
}

int AppBridge::completedCount() const {
    int count = 0;
    for (CleanupCategory c : model_->completed())
        count += model_->isShown(c) ? 1 : 0;
    return count;
}

bool AppBridge::onMac() const {
#ifdef Q_OS_MACOS
    return true;
#else
    return false;
#endif
}

QStringList AppBridge::categoryOrder() const {
    QStringList raws;
    for (CleanupCategory c : model_->shownCategories())
        raws.append(rawValue(c));
    return raws;
}

void AppBridge::updateFound() {
    qint64 total = 0;
    int count = 0;
    QList<double> perCategory;
    perCategory.reserve(model_->shownCategories().size());
    for (CleanupCategory c : model_->shownCategories()) {
        const qint64 bytes = model_->bytes(c);
        perCategory.append(double(bytes));
        total += bytes;
        count += int(model_->results().value(c).size());
    }
    const int found = int(model_->results().size());
    if (total == foundBytes_ && count == foundCount_ && perCategory == categoryBytes_ &&
        found == categoriesFound_)
        return;
    foundBytes_ = total;
    foundCount_ = count;
    categoryBytes_ = perCategory;
    categoriesFound_ = found;
    emit foundChanged();
}

void AppBridge::updateSelected() {
    // One walk of the selection serves the deck's number, the Clean button and the gauge.
    const AppModel::SelectionTotals totals = model_->selectedTotals();
    const qint64 shared = totals.bytes - totals.reclaimable;
    if (totals.reclaimable == selectedBytes_ && totals.count == selectedCount_ &&
        shared == selectedShared_)
        return;
    selectedBytes_ = totals.reclaimable;
    selectedCount_ = totals.count;
    selectedShared_ = shared;
    emit selectedChanged();
}

void AppBridge::toggleCategory(const QString& raw) {
    if (const auto c = category(raw))
        model_->toggleCategory(*c);
}

void AppBridge::toggleExpanded(const QString& raw) {
    if (const auto c = category(raw))
        model_->toggleExpanded(*c);
}

void AppBridge::moveToDrive(const QString& raw) {
    if (const auto c = category(raw))
        model_->moveToDrive(*c);
}

QString AppBridge::byteText(double bytes) const {
    return ::byteText(static_cast<qint64>(bytes));
}

QString AppBridge::counterText(double bytes) const {
    if (!(bytes >= 1))
        return QStringLiteral("0 GB");
    return ::byteText(static_cast<qint64>(std::trunc(bytes)));
}

QString AppBridge::countedNoun(double count, const QString& noun) const {
    return ::countedNoun(static_cast<qint64>(count), noun);
}

QString AppBridge::sharedText(double bytes) const {
    return ::sharedText(static_cast<qint64>(bytes));
}

QString AppBridge::categoryTitle(const QString& raw) const {
    const auto c = category(raw);
    return c ? title(*c) : QString();
}

QString AppBridge::categorySymbol(const QString& raw) const {
    const auto c = category(raw);
    return c ? symbolName(*c) : QString();
}
