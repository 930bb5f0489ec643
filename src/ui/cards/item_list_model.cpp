/*
 * Shows one category's items as a filtered, sorted list of which only a scrolled window becomes
 * model rows. Data runs in stages: updateListed() takes the items from the session, relist()
 * builds order_ as indexes into items_, and updateRows() brings rows_ in line with the positions
 * from windowStart_ up to, but not including, windowEnd_. A change at one stage needs the later
 * ones run after it. Methods that take a position mean a place in order_, not a row number. Rows
 * are matched by item id, so they survive a shift of position.
 */
#include "ui/cards/item_list_model.h"

#include "ui/cards/relative_date.h"
#include "ui/common/throttled_update.h"
#include "ui/dialogs/file_reveal.h"
#include "ui/sheet/confirm_texts.h"

#include "core/byte_text.h"
#include "core/category_record.h"
#include "model/reclaim_tally.h"
#include "words/never_offer_words.h"

#include <QDateTime>

#include <algorithm>

ItemListModel::ItemListModel(QObject* parent) : QAbstractListModel(parent) {}

ItemListModel::ItemListModel(Session* model, QObject* parent) : QAbstractListModel(parent) {
    attach(model);
}

ItemListModel::~ItemListModel() = default;

void ItemListModel::attach(Session* model) {
    model_ = model;
    if (!model_)
        return;
    // A clean removes its items one by one; the list follows a few times a second, which is
    // what anyone can read, instead of sorting thousands of rows for each item gone.
    if (!listUpdate_)
        listUpdate_ =
            new ThrottledUpdate([this] { updateListed(); },
                                [this] { return model_ && busyPhase(model_->phase()); }, 200, this);
    // The updater is kept when the session changes, which is why its functions look at model_
    // afresh and test it for null. These connections are made for each session.
    connect(model_, &Session::phaseChanged, listUpdate_, &ThrottledUpdate::flush);
    connect(model_, &Session::resultsChanged, listUpdate_, &ThrottledUpdate::request);
    connect(model_, &Session::selectionChanged, this, &ItemListModel::updateSelection);
}

void ItemListModel::setAppModel(Session* model) {
    if (model == model_)
        return;
    if (model_)
        disconnect(model_, nullptr, this, nullptr);
    // Disconnecting this does not cover the connections whose receiver is listUpdate_. Left in
    // place, the old session would go on requesting updates.
    if (model_ && listUpdate_)
        disconnect(model_, nullptr, listUpdate_, nullptr);
    attach(model);
    emit appModelChanged();
    updateListed();
}

QString ItemListModel::category() const {
    return category_ ? rawValue(*category_) : QString();
}

// An unknown name gives an empty optional, so the model then has no category and lists nothing.
void ItemListModel::setCategory(const QString& raw) {
    const auto category = categoryFromRawValue(raw);
    if (category == category_)
        return;
    category_ = category;
    emit categoryChanged();
    updateListed();
}

bool ItemListModel::movable() const {
    return category_ && categoryRecord(*category_).movedToDrive;
}

void ItemListModel::setFilterText(const QString& text) {
    if (text == filter_)
        return;
    filter_ = text;
    emit filterTextChanged();
    relist(true);
}

void ItemListModel::setSortKey(const QString& key) {
    static const QStringList keys{QStringLiteral("size"), QStringLiteral("age"),
                                  QStringLiteral("name"), QStringLiteral("folder")};
    // Unknown keys are ignored, which lets relist() treat whatever is not size, age or name as
    // folder.
    if (key == sortKey_ || !keys.contains(key))
        return;
    sortKey_ = key;
    emit sortKeyChanged();
    relist(true);
}

void ItemListModel::setWindowStart(int start) {
    // Only negative values are corrected here. A start past the end or past the list is dealt with
    // in updateRows(), so the two bounds can be set in either order.
    start = std::max(0, start);
    if (start == windowStart_)
        return;
    windowStart_ = start;
    emit windowChanged();
    updateRows();
}

void ItemListModel::setWindowEnd(int end) {
    end = std::max(0, end);
    if (end == windowEnd_)
        return;
    windowEnd_ = end;
    emit windowChanged();
    updateRows();
}

QString ItemListModel::homeText(const FilePath& path) const {
    return homeRelativeText(path, model_ ? model_->context().home() : FilePath());
}

void ItemListModel::updateListed() {
    // From here until relist() has run, order_ still holds indexes into the former items_, so
    // nothing may look items up through it in between.
    items_ = model_ && category_ ? model_->results().value(*category_) : QList<ScanItem>();
    relist(false);
    // Rows that stayed keep their old selected flag, and the totals are counted over items_, so
    // both are checked again.
    updateSelection();
}

// Orders and filters the items, then brings the window's rows in line. Ties keep the model's
// order (largest first after a scan), so equal keys never shuffle between updates.
void ItemListModel::relist(bool reset) {
    const int before = int(order_.size());
    QList<int> order;
    order.reserve(items_.size());
    // Blanks around the text do not count, so a filter of spaces alone lists everything.
    const QString needle = filter_.trimmed();
    for (int i = 0; i < items_.size(); ++i) {
        if (!needle.isEmpty()) {
            const ScanItem& item = items_.at(i);
            const bool found =
                homeText(item.url).contains(needle, Qt::CaseInsensitive) ||
                displayText(trimmedPath(item)).contains(needle, Qt::CaseInsensitive) ||
                item.displayName.contains(needle, Qt::CaseInsensitive);
            if (!found)
                continue;
        }
        order.append(i);
    }
    // Makes a comparison of two indexes into items_ from a key function, so a sort needs to state
    // only its key.
    const auto by = [this](auto key) {
        return [this, key](int a, int b) { return key(items_.at(a)) < key(items_.at(b)); };
    };
    if (sortKey_ == u"size") {
        std::stable_sort(order.begin(), order.end(), by([](const ScanItem& i) { return -i.size; }));
    } else if (sortKey_ == u"age") {
        // Oldest first; items without a date last.
        std::stable_sort(order.begin(), order.end(), by([](const ScanItem& i) {
                             return i.modified.value_or(std::numeric_limits<Timestamp>::max());
                         }));
    } else if (sortKey_ == u"name") {
        std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
            return QString::compare(items_.at(a).displayName, items_.at(b).displayName,
                                    Qt::CaseInsensitive) < 0;
        });
    } else {
        // Sorting by the full path brings the items below one folder together.
        std::stable_sort(order.begin(), order.end(),
                         by([](const ScanItem& i) { return trimmedPath(i); }));
    }
    order_ = std::move(order);
    // With a reset the view drops its rows first and updateRows() fills an empty list. Without
    // one, rows that stay are kept and only the differences are announced.
    if (reset) {
        beginResetModel();
        rows_.clear();
        endResetModel();
    }
    updateRows();
    if (reset || before != order_.size())
        emit totalCountChanged();
}

// There is no range check here: updateRows() passes positions it has already clamped.
QByteArray ItemListModel::idAt(int position) const {
    return items_.at(order_.at(position)).id();
}

// A row that scrolls into the window shows the selection as it is now: rows come and go as the
// list scrolls, and the model's selection may have changed while this one was away.
ItemListModel::Row ItemListModel::makeRow(int position) const {
    const ScanItem& item = items_.at(order_.at(position));
    QByteArray id = item.id();
    const bool selected = model_ && model_->selection().contains(id);
    return Row{position, std::move(id), item, selected};
}

void ItemListModel::updateRows() {
    // The rows the window should hold now, by identity.
    const int first = std::min<int>(windowStart_, int(order_.size()));
    // Keeps first <= last <= the list's size. With 10 items, a window from 8 to 20 gives positions
    // 8 and 9, and one from 15 to 20 gives none.
    const int last = std::clamp<int>(windowEnd_, first, int(order_.size()));
    QList<QByteArray> wantedIds;
    wantedIds.reserve(last - first);
    QHash<QByteArray, int> wanted; // id -> position
    wanted.reserve(last - first);
    for (int p = first; p < last; ++p) {
        wantedIds.append(idAt(p));
        // Matching rows by id counts on each id appearing once in the list.
        wanted.insert(wantedIds.constLast(), p);
    }

    // Rows that left the window (or the list) go, bottom up so indexes stay valid.
    for (qsizetype row = rows_.size() - 1; row >= 0; --row) {
        if (wanted.contains(rows_.at(row).id))
            continue;
        // Neighbouring rows that go are removed in one call: when rows 2, 3 and 4 go, row is 4,
        // top becomes 2, and the loop carries on at row 1.
        qsizetype top = row;
        while (top > 0 && !wanted.contains(rows_.at(top - 1).id))
            --top;
        beginRemoveRows(QModelIndex(), int(top), int(row));
        rows_.remove(top, row - top + 1);
        endRemoveRows();
        row = top;
    }

    // The rows that stay must keep their order; only a reordered list starts over.
    for (qsizetype row = 1; row < rows_.size(); ++row) {
        // Every row left has its id in wanted, so value() gives a real position and not the
        // default 0. If kept rows A B C now belong at 0, 2 and 1, the pair B C fails and the
        // window is built anew.
        if (wanted.value(rows_.at(row - 1).id) > wanted.value(rows_.at(row).id)) {
            beginResetModel();
            rows_.clear();
            for (int p = first; p < last; ++p)
                rows_.append(makeRow(p));
            endResetModel();
            return;
        }
    }

    // Newcomers go in at their places, in runs.
    qsizetype row = 0;
    // Walks the wanted positions and the present rows side by side. With rows B D and A B C D
    // wanted, A goes in at row 0, B is kept, C goes in at row 2 and D is kept.
    for (int p = first; p < last;) {
        const QByteArray& id = wantedIds.at(p - first);
        if (row < rows_.size() && rows_.at(row).id == id) {
            Row& kept = rows_[row];
            // When an item further up goes, the position shifts while the row stays, so only
            // PositionRole is announced.
            if (kept.position != p) {
                kept.position = p;
                const QModelIndex i = index(int(row));
                emit dataChanged(i, i, {PositionRole});
            }
            ++row;
            ++p;
            continue;
        }
        int runEnd = p;
        while (runEnd < last &&
               !(row < rows_.size() && rows_.at(row).id == wantedIds.at(runEnd - first)))
            ++runEnd;
        // The last row is inclusive: a run of 3 going in at row 2 is announced as 2 to 4.
        beginInsertRows(QModelIndex(), int(row), int(row + (runEnd - p) - 1));
        for (int q = p; q < runEnd; ++q, ++row)
            rows_.insert(row, makeRow(q));
        endInsertRows();
        p = runEnd;
    }
}

void ItemListModel::updateSelection() {
    if (!model_)
        return;
    const QSet<QByteArray>& selection = model_->selection();
    for (qsizetype row = 0; row < rows_.size(); ++row) {
        const bool on = selection.contains(rows_.at(row).id);
        if (on != rows_.at(row).selected) {
            rows_[row].selected = on;
            const QModelIndex i = index(int(row));
            emit dataChanged(i, i, {SelectedRole});
        }
    }
    // Only a card whose items can move to another drive shows what its selection amounts to.
    int count = 0;
    ReclaimTally tally(model_->linkTable());
    if (movable()) {
        // Goes through items_ and not order_ or rows_, so selected items that the filter hides or
        // that are scrolled away still count.
        for (const ScanItem& item : std::as_const(items_)) {
            if (model_->isSelected(item)) {
                ++count;
                tally.add(item);
            }
        }
    }
    const qint64 bytes = tally.total();
    if (count != selectedInCategory_ || bytes != selectedBytesInCategory_) {
        selectedInCategory_ = count;
        selectedBytesInCategory_ = bytes;
        emit selectedTotalsChanged();
    }
}

int ItemListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant ItemListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = rows_.at(index.row());
    const ScanItem& item = row.item;
    switch (role) {
    case ItemIdRole:
        return QString::fromUtf8(row.id);
    case PositionRole:
        return row.position;
    case NameRole:
        return item.displayName;
    case DetailRole:
        return item.note ? *item.note : homeText(item.url);
    case HasNoteRole:
        return item.note.has_value();
    case PathRole:
        return displayText(trimmedPath(item));
    case FolderRole: {
        if (item.kind != ScanItem::Kind::path)
            return QString();
        const FilePath path = trimmedPath(item);
        const qsizetype slash = path.lastIndexOf('/');
        // slash is 0 for an item directly under the root, such as "/data", and -1 for a path
        // without one; both show "/".
        return slash <= 0 ? QStringLiteral("/") : homeText(path.left(slash));
    }
    case RelativeDateRole:
        return item.modified ? relativeDateText(*item.modified, QDateTime::currentSecsSinceEpoch())
                             : QString();
    case SizeTextRole:
        return byteText(item.size);
    case ReviewRole:
        return item.risk == Risk::review;
    case CanRevealRole:
        return item.kind == ScanItem::Kind::path;
    case SelectedRole:
        return row.selected;
    default:
        return {};
    }
}

QHash<int, QByteArray> ItemListModel::roleNames() const {
    return {
        {ItemIdRole, "itemId"}, {PositionRole, "position"},         {NameRole, "name"},
        {DetailRole, "detail"}, {HasNoteRole, "hasNote"},           {PathRole, "path"},
        {FolderRole, "folder"}, {RelativeDateRole, "relativeDate"}, {SizeTextRole, "sizeText"},
        {ReviewRole, "review"}, {CanRevealRole, "canReveal"},       {SelectedRole, "selected"},
    };
}

// A position can outlive the list it was taken from, so one out of range gives null. The pointer
// leads into items_ and must not be kept past the next updateListed().
const ScanItem* ItemListModel::itemAt(int position) const {
    if (position < 0 || position >= order_.size())
        return nullptr;
    return &items_.at(order_.at(position));
}

void ItemListModel::toggle(int position) {
    if (const ScanItem* item = itemAt(position); item && model_)
        model_->toggle(*item);
}

void ItemListModel::reveal(int position) const {
    const ScanItem* item = itemAt(position);
    // The url of another kind need not be a plain path: a container item's ends in a colon and a
    // slug.
    if (item && item->kind == ScanItem::Kind::path)
        FileReveal::reveal(item->url);
}

bool ItemListModel::canNeverOffer(int position) const {
    const ScanItem* item = itemAt(position);
    return item && item->kind == ScanItem::Kind::path && model_ && !model_->busyOrRunning() &&
           !model_->isBusy();
}

QString ItemListModel::neverOffer(int position) {
    const ScanItem* item = itemAt(position);
    if (!item || item->kind != ScanItem::Kind::path || !model_)
        return QStringLiteral("This item is no longer listed");
    // A copy: the model drops the item, and this list with it.
    const FilePath path = item->url;
    const std::optional<NeverOfferRefusal> refusal = model_->neverOffer(path);
    // An empty text tells the caller that the item was accepted; otherwise it is the reason for
    // the refusal.
    return refusal ? neverOfferText(*refusal) : QString();
}

QString ItemListModel::homePathAt(int position) const {
    const ScanItem* item = itemAt(position);
    return item ? homeText(trimmedPath(*item)) : QString();
}

// The whole path, where homePathAt() gives the home-relative form; empty when the position is out
// of range.
QString ItemListModel::pathAt(int position) const {
    const ScanItem* item = itemAt(position);
    return item ? displayText(trimmedPath(*item)) : QString();
}
