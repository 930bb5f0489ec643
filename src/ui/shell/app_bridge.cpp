#include "ui/shell/app_bridge.h"

#include "core/byte_text.h"
#include "ui/cards/category_list_model.h"
#include "ui/common/throttled_update.h"
#include "ui/dialogs/quick_dialogs.h"
#include "ui/shell/help_text.h"
#include "ui/shell/updater.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>

#include <QJSEngine>
#include <QPointer>
#include <QQmlEngine>

#include <cmath>

namespace {

// The engine's own property that hands `create` the bridge of that engine.
constexpr char bridgeProperty[] = "halcyraAppBridge";

std::optional<CleanupCategory> category(const QString& raw) {
    return categoryFromRawValue(raw);
}

} // namespace

AppBridge::AppBridge(Session* model, QuickDialogs* dialogs, Updater* updater, QObject* parent)
    : QObject(parent), model_(model), window_(new WindowState(model, this)), dialogs_(dialogs),
      updater_(updater) {
    selectedUpdate_ = new ThrottledUpdate([this] { updateSelected(); },
                                          [this] { return busyPhase(model_->phase()); }, 120, this);
    // Connected before any view binds to the model, so these run first: a total deferred
    // during a clean is fresh before anything reads the new phase, and totals follow the
    // results before views that react to them.
    connect(model_, &Session::phaseChanged, selectedUpdate_, &ThrottledUpdate::flush);
    connect(model_, &Session::resultsChanged, selectedUpdate_, &ThrottledUpdate::request);
    connect(model_, &Session::selectionChanged, selectedUpdate_, &ThrottledUpdate::request);
    // Emptying a log frees less than removing it when the file has other names.
    connect(model_, &Session::emptyLogsInPlaceChanged, selectedUpdate_, &ThrottledUpdate::request);
    connect(model_, &Session::shownCategoriesChanged, this, &AppBridge::categoryOrderChanged);
    progressUpdate_ = new ThrottledUpdate([this] { updateProgress(); },
                                          [this] {
                                              return model_->phase() == Session::Phase::Cleaning ||
                                                     model_->phase() == Session::Phase::Restoring;
                                          },
                                          200, this);
    connect(model_, &Session::phaseChanged, progressUpdate_, &ThrottledUpdate::flush);
    connect(model_, &Session::phaseChanged, this, &AppBridge::updateProgress);
    connect(model_, &Session::cleanDoneChanged, progressUpdate_, &ThrottledUpdate::request);
    // A step moves what was freed before its count: taken at once, the count would still be the
    // last step's, and the readout would show bytes the count had not yet reached.
    connect(model_, &Session::reclaimedChanged, progressUpdate_, &ThrottledUpdate::request,
            Qt::QueuedConnection);
    updateSelected();
    updateProgress();
    categories_ = new CategoryListModel(model_, window_, this);
}

AppBridge::~AppBridge() = default;

void AppBridge::provideTo(QQmlEngine& engine) {
    // Held as a QPointer, so create() finds null rather than a dangling address if the bridge is
    // destroyed before the engine.
    engine.setProperty(bridgeProperty, QVariant::fromValue(QPointer<QObject>(this)));
}

// The QML engine calls this to obtain its singleton. The result is null when provideTo() was not
// called for that engine or the bridge is gone.
AppBridge* AppBridge::create(QQmlEngine* engine, QJSEngine*) {
    auto* bridge = qobject_cast<AppBridge*>(
        engine ? engine->property(bridgeProperty).value<QPointer<QObject>>().data() : nullptr);
    // The engine would otherwise take ownership of the singleton and delete an object that belongs
    // to the C++ side.
    if (bridge)
        QJSEngine::setObjectOwnership(bridge, QJSEngine::CppOwnership);
    return bridge;
}

// Decided when the program is built, which is why the property can be constant.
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

void AppBridge::updateProgress() {
    const qint64 done = model_->cleanDone();
    const qint64 reclaimed = model_->cleanReclaimed();
    // Requests can arrive without a change in either number, and emitting then would make QML
    // evaluate its bindings for nothing.
    if (done == progressDone_ && reclaimed == progressReclaimed_)
        return;
    progressDone_ = done;
    progressReclaimed_ = reclaimed;
    emit progressChanged();
}

void AppBridge::updateSelected() {
    // One walk of the selection serves the deck's number, the Clean button and the gauge.
    const Session::SelectionTotals totals = model_->selectedTotals();
    const qint64 shared = totals.bytes - totals.reclaimable;
    if (totals.reclaimable == selectedBytes_ && totals.count == selectedCount_ &&
        shared == selectedShared_)
        return;
    selectedBytes_ = totals.reclaimable;
    selectedCount_ = totals.count;
    selectedShared_ = shared;
    emit selectedChanged();
}

// Raw text that matches no category is ignored here and in the next two methods.
void AppBridge::toggleCategory(const QString& raw) {
    if (const auto c = category(raw))
        model_->toggleCategory(*c);
}

void AppBridge::toggleExpanded(const QString& raw) {
    if (const auto c = category(raw))
        window_->toggleExpanded(*c);
}

void AppBridge::moveToDrive(const QString& raw) {
    if (const auto c = category(raw))
        model_->moveToDrive(*c);
}

// QML numbers are doubles, so the size arrives as one and the cast drops any fraction: 1536.9 is
// written as 1536 bytes would be. The `::` reaches the free function that this member hides.
QString AppBridge::byteText(double bytes) const {
    return ::byteText(static_cast<qint64>(bytes));
}

QString AppBridge::counterText(double bytes) const {
    // Written as a negation so that NaN, which fails every comparison, also ends up here with
    // negatives and fractions such as 0.7, and never reaches the integer cast.
    if (!(bytes >= 1))
        return ::byteText(0); // the one way a zero is written, here as on the cards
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

QStringList AppBridge::unreadablePaths() const {
    QStringList paths;
    for (const FilePath& path : model_->unreadablePaths())
        paths.append(displayText(path));
    return paths;
}

// Reads the README built into the program's resources at each call, and gives an empty text if it
// cannot be opened.
QString AppBridge::touchHelp() const {
    QFile readme(QStringLiteral(":/halcyra/README.md"));
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    return HelpText::section(QString::fromUtf8(readme.readAll()),
                             QStringLiteral("What it will and will not touch"));
}

void AppBridge::copyText(const QString& text) const {
    // The clipboard pointer is checked first, so without one the call does nothing.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

// The macro here and in the next two methods must expand to a quoted string literal, since
// QStringLiteral builds its data at compile time.
QString AppBridge::version() const {
    return QStringLiteral(HALCYRA_VERSION);
}

QString AppBridge::licence() const {
    return QStringLiteral(HALCYRA_LICENCE);
}

QString AppBridge::homepage() const {
    return QStringLiteral(HALCYRA_HOMEPAGE);
}
