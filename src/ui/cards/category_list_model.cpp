/*
 * Keeps one row of cached values per shown category and turns session and window signals into
 * narrow row notifications. Each update method recomputes one group of values, compares them with
 * the cached Row and emits dataChanged for what differs. Results are taken in at once and end in
 * reorder(), while check states go through a ThrottledUpdate. Texts such as title and blurb are
 * not cached; data() works them out on request. rows_ has to hold the same categories as the
 * session shows, since reorder() looks each one up in it.
 */
#include "ui/cards/category_list_model.h"

#include "ui/common/throttled_update.h"
#include "ui/shell/change_springs.h"

#include <algorithm>

CategoryListModel::CategoryListModel(Session* model, const WindowState* window, QObject* parent)
    : QAbstractListModel(parent), model_(model), window_(window) {
    for (CleanupCategory c : model_->shownCategories())
        rows_.append(Row{c});
    checkUpdate_ = new ThrottledUpdate([this] { updateChecks(); },
                                       [this] { return busyPhase(model_->phase()); }, 120, this);
    // Rare (a folder that appeared or went between scans): the cards are simply made again.
    connect(model_, &Session::shownCategoriesChanged, this, &CategoryListModel::updateShown);
    connect(model_, &Session::resultsChanged, this, [this] {
        updateResults();
        checkUpdate_->request();
    });
    connect(model_, &Session::selectionChanged, checkUpdate_, &ThrottledUpdate::request);
    connect(model_, &Session::phaseChanged, checkUpdate_, &ThrottledUpdate::flush);
    connect(window_, &WindowState::expandedChanged, this, &CategoryListModel::updateExpanded);
    connect(model_, &Session::completedChanged, this, &CategoryListModel::updateCompleted);
    // The blurb is worked out from the session's context on each read, so there is no cached value
    // to compare and every row is announced.
    connect(model_, &Session::settingsChanged, this, [this] {
        for (int row = 0; row < rows_.size(); ++row)
            changed(row, {BlurbRole});
    });
    // Rows start with default values and the signals report later changes only, so the present
    // state is read once here. updateResults() also puts the rows in sorted order.
    updateResults();
    updateChecks();
    updateExpanded();
    updateCompleted();
}

int CategoryListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant CategoryListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = rows_.at(index.row());
    switch (role) {
    case RawRole:
        return rawValue(row.category);
    case TitleRole:
        return title(row.category);
    case BlurbRole:
        return blurb(row.category, model_->context());
    case SymbolRole:
        return symbolName(row.category);
    case BytesRole:
        return double(row.bytes);
    case ItemCountRole:
        return row.count;
    case CheckStateRole:
        return row.checkState;
    case ExpandedRole:
        return row.expanded;
    case CompletedRole:
        return row.completed;
    case ShareRole:
        // largest_ is never below 1, so this cannot divide by zero: 50 bytes against a largest of
        // 200 give 0.25, and with nothing found 0 against 1 gives 0.
        return double(row.bytes) / double(largest_);
    case HasReviewRole:
        return row.hasReview;
    default:
        return {};
    }
}

QHash<int, QByteArray> CategoryListModel::roleNames() const {
    return {
        {RawRole, "raw"},
        {TitleRole, "title"},
        {BlurbRole, "blurb"},
        {SymbolRole, "symbol"},
        {BytesRole, "bytes"},
        {ItemCountRole, "itemCount"},
        {CheckStateRole, "checkState"},
        {ExpandedRole, "expanded"},
        {CompletedRole, "completed"},
        {ShareRole, "share"},
        {HasReviewRole, "hasReview"},
    };
}

QList<CleanupCategory> CategoryListModel::order() const {
    QList<CleanupCategory> categories;
    for (const Row& row : rows_)
        categories.append(row.category);
    return categories;
}

void CategoryListModel::changed(int row, const QList<int>& roles) {
    const QModelIndex i = index(row);
    emit dataChanged(i, i, roles);
}

// The updates come after endResetModel() because they emit dataChanged and may move rows, which
// must not happen inside a reset. Until they have run, the new rows show default values.
void CategoryListModel::updateShown() {
    beginResetModel();
    rows_.clear();
    for (CleanupCategory c : model_->sortedCategories()) {
        if (model_->isShown(c))
            rows_.append(Row{c});
    }
    endResetModel();
    updateResults();
    updateChecks();
    updateExpanded();
    updateCompleted();
}

void CategoryListModel::updateResults() {
    qint64 largest = 1;
    for (CleanupCategory c : model_->shownCategories())
        largest = std::max(largest, model_->bytes(c));
    const bool largestMoved = largest != largest_;
    largest_ = largest;
    for (int i = 0; i < rows_.size(); ++i) {
        Row& row = rows_[i];
        const QList<ScanItem> items = model_->results().value(row.category);
        qint64 bytes = 0;
        bool review = false;
        for (const ScanItem& item : items) {
            bytes += item.size;
            review = review || item.risk == Risk::review;
        }
        QList<int> roles;
        if (bytes != row.bytes) {
            row.bytes = bytes;
            roles << BytesRole;
        }
        if (items.size() != row.count) {
            row.count = int(items.size());
            roles << ItemCountRole;
        }
        if (review != row.hasReview) {
            row.hasReview = review;
            roles << HasReviewRole;
        }
        // A share is relative to largest_, so when that moves each row's share is announced, even
        // where its own bytes stayed the same.
        if (largestMoved || !roles.isEmpty())
            roles << ShareRole;
        if (!roles.isEmpty())
            changed(i, roles);
    }
    if (largestMoved)
        emit largestBytesChanged();
    reorder();
}

namespace {

// The categories outside a longest run of `after` that keeps its order from `before`: the fewest
// that have to move to turn one order into the other.
QSet<CleanupCategory> jumpedBetween(const QList<CleanupCategory>& before,
                                    const QList<CleanupCategory>& after) {
    const qsizetype n = after.size();
    // A longest increasing subsequence over the old positions: longest[i] is the length of the
    // best run ending at after[i], previous[i] the index before it in that run. From A B C D to D
    // A B C, was holds 3 0 1 2, the run A B C is kept and D alone has jumped.
    QList<qsizetype> was(n), longest(n, 1), previous(n, -1);
    for (qsizetype i = 0; i < n; ++i)
        was[i] = before.indexOf(after[i]);
    qsizetype end = -1;
    for (qsizetype i = 0; i < n; ++i) {
        for (qsizetype j = 0; j < i; ++j) {
            if (was[j] < was[i] && longest[j] + 1 > longest[i]) {
                longest[i] = longest[j] + 1;
                previous[i] = j;
            }
        }
        // Strictly greater, so the earlier end wins a tie: turning A B into B A keeps B and
        // reports A.
        if (end < 0 || longest[i] > longest[end])
            end = i;
    }
    QSet<CleanupCategory> jumped(after.cbegin(), after.cend());
    // Follows the run back from its end. For an empty list end is still -1 and the set stays
    // empty.
    for (qsizetype i = end; i >= 0; i = previous[i])
        jumped.remove(after[i]);
    return jumped;
}

} // namespace

// False for a name that is no category. The set stays as it is until the order changes again.
bool CategoryListModel::jumped(const QString& raw) const {
    const auto category = categoryFromRawValue(raw);
    return category && jumped_.contains(*category);
}

void CategoryListModel::reorder() {
    QList<CleanupCategory> sorted = model_->sortedCategories();
    sorted.removeIf([this](CleanupCategory c) { return !model_->isShown(c); });
    // This has to come before any row moves, since order() reads rows_. The set cannot be gathered
    // from the moves below, which only take rows upward: A B C to B C A moves B and C, while just
    // A has jumped.
    if (sorted != order())
        jumped_ = jumpedBetween(order(), sorted);
    bool moved = false;
    for (int target = 0; target < sorted.size(); ++target) {
        if (rows_.at(target).category == sorted.at(target))
            continue;
        // Rows above target are already in place, so the wanted one lies further down. The search
        // has no end check and counts on rows_ holding each category in sorted.
        int from = target + 1;
        while (rows_.at(from).category != sorted.at(target))
            ++from;
        if (!moved) {
            // The cards slide with the spring of the change that reordered them.
            moved = true;
            const Spring spring = currentSpring(*window_).value_or(Spring{});
            const double response = spring.response;
            const double damping = spring.dampingFraction;
            // Announced ahead of the first beginMoveRows(), so a view that animates on the move
            // can already read the new values.
            if (response != moveResponse_ || damping != moveDampingFraction_) {
                moveResponse_ = response;
                moveDampingFraction_ = damping;
                emit moveSpringChanged();
            }
        }
        // from is greater than target here, and for such an upward move beginMoveRows() and
        // QList::move() take the same target number. A downward move would need one more for
        // beginMoveRows().
        beginMoveRows(QModelIndex(), from, from, QModelIndex(), target);
        rows_.move(from, target);
        endMoveRows();
    }
    if (moved)
        emit reordered();
}

void CategoryListModel::updateChecks() {
    for (int i = 0; i < rows_.size(); ++i) {
        const int state = int(model_->checkState(rows_[i].category));
        if (state != rows_[i].checkState) {
            rows_[i].checkState = state;
            changed(i, {CheckStateRole});
        }
    }
}

void CategoryListModel::updateExpanded() {
    for (int i = 0; i < rows_.size(); ++i) {
        const bool on = window_->expanded().contains(rows_[i].category);
        if (on != rows_[i].expanded) {
            rows_[i].expanded = on;
            changed(i, {ExpandedRole});
        }
    }
}

void CategoryListModel::updateCompleted() {
    for (int i = 0; i < rows_.size(); ++i) {
        const bool on = model_->completed().contains(rows_[i].category);
        if (on != rows_[i].completed) {
            rows_[i].completed = on;
            changed(i, {CompletedRole});
        }
    }
}
