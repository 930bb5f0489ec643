#include "ui/cards/item_list_model.h"

#include "ui/cards/relative_date.h"
#include "ui/dialogs/file_reveal.h"

#include "core/byte_text.h"
#include "core/category_record.h"
#include "model/reclaim_tally.h"

#include <QDateTime>

ItemListModel::ItemListModel(QObject* parent) : QAbstractListModel(parent) {}

ItemListModel::ItemListModel(AppModel* model, QObject* parent) : QAbstractListModel(parent) {
    attach(model);
}

void ItemListModel::attach(AppModel* model) {
    model_ = model;
    if (!model_)
        return;
    connect(model_, &AppModel::resultsChanged, this, &ItemListModel::updateListed);
    connect(model_, &AppModel::selectionChanged, this, &ItemListModel::updateSelection);
}

void ItemListModel::setAppModel(AppModel* model) {
    if (model == model_)
        return;
    if (model_)
        disconnect(model_, nullptr, this, nullptr);
    attach(model);
    emit appModelChanged();
    updateListed();
}

QString ItemListModel::category() const {
    return category_ ? rawValue(*category_) : QString();
}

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

void ItemListModel::setWindowStart(int start) {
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

QList<ScanItem> ItemListModel::currentItems() const {
    if (!model_ || !category_)
        return {};
    return model_->results().value(*category_);
}

void ItemListModel::updateListed() {
    const QList<ScanItem> items = currentItems();
    const qsizetype shown = std::min<qsizetype>(items.size(), listLimit_);
    const bool listedMoved = shown != listed_.size();
    listed_ = items.mid(0, shown);
    listedIds_.clear();
    listedIds_.reserve(shown);
    for (const ScanItem& item : std::as_const(listed_))
        listedIds_.append(item.id());
    const bool countMoved = listedMoved || items.size() != totalCount_;
    totalCount_ = int(items.size());
    updateRows();
    if (countMoved)
        emit totalCountChanged();
    updateSelection();
}

// A row that scrolls into the window shows the selection as it is now: rows come and go as the
// list scrolls, and the model's selection may have changed while this one was away.
ItemListModel::Row ItemListModel::makeRow(int position) const {
    const QByteArray& id = listedIds_.at(position);
    return Row{position, id, listed_.at(position), model_ && model_->selection().contains(id)};
}

void ItemListModel::updateRows() {
    // The rows the window should hold now, by identity.
    const int first = std::min<int>(windowStart_, int(listedIds_.size()));
    const int last = std::clamp<int>(windowEnd_, first, int(listedIds_.size()));
    QHash<QByteArray, int> wanted; // id -> position
    wanted.reserve(last - first);
    for (int p = first; p < last; ++p)
        wanted.insert(listedIds_.at(p), p);

    // Rows that left the window (or the list) go, bottom up so indexes stay valid.
    for (qsizetype row = rows_.size() - 1; row >= 0; --row) {
        if (wanted.contains(rows_.at(row).id))
            continue;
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
    for (int p = first; p < last;) {
        if (row < rows_.size() && rows_.at(row).id == listedIds_.at(p)) {
            Row& kept = rows_[row];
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
        while (runEnd < last && !(row < rows_.size() && rows_.at(row).id == listedIds_.at(runEnd)))
            ++runEnd;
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
        for (const ScanItem& item : currentItems()) {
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
        return item.note ? *item.note : displayText(trimmedPath(item));
    case HasNoteRole:
        return item.note.has_value();
    case PathRole:
        return displayText(trimmedPath(item));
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
        {ItemIdRole, "itemId"},
        {PositionRole, "position"},
        {NameRole, "name"},
        {DetailRole, "detail"},
        {HasNoteRole, "hasNote"},
        {PathRole, "path"},
        {RelativeDateRole, "relativeDate"},
        {SizeTextRole, "sizeText"},
        {ReviewRole, "review"},
        {CanRevealRole, "canReveal"},
        {SelectedRole, "selected"},
    };
}

void ItemListModel::toggle(int position) {
    if (model_ && position >= 0 && position < listed_.size())
        model_->toggle(listed_.at(position));
}

void ItemListModel::showMore() {
    if (hiddenCount() == 0)
        return;
    listLimit_ += rowLimit;
    updateListed();
}

void ItemListModel::reveal(int position) const {
    if (position < 0 || position >= listed_.size())
        return;
    const ScanItem& item = listed_.at(position);
    if (item.kind == ScanItem::Kind::path)
        FileReveal::reveal(item.url);
}
