/*
 * Turns the session's selection into a flat list of rows, one heading per category followed by
 * that category's items, with a total and flags that describe the whole selection. The rows are a
 * snapshot: refresh() takes it when the model turns active, or when it is given another session
 * while active. Between snapshots only the total follows the session, through followTotal(). The
 * button title and the question skip the snapshot and are planned from the live selection at each
 * call.
 */
#include "ui/sheet/confirmation_model.h"

#include "ui/sheet/confirm_texts.h"

#include "core/byte_text.h"
#include "core/category_record.h"
#include "core/log_name.h"
#include "words/clean_words.h"

#include <algorithm>

ConfirmationModel::ConfirmationModel(QObject* parent) : QAbstractListModel(parent) {}

ConfirmationModel::ConfirmationModel(Session* model, QObject* parent)
    : QAbstractListModel(parent), model_(model) {
    followTotal();
}

void ConfirmationModel::setAppModel(Session* model) {
    if (model == model_)
        return;
    // Without this the old session would keep overwriting the total, and returning to it later
    // would connect the handler twice.
    if (model_)
        disconnect(model_, nullptr, this, nullptr);
    model_ = model;
    followTotal();
    emit appModelChanged();
    if (active_)
        refresh();
}

void ConfirmationModel::followTotal() {
    if (!model_)
        return;
    // Emptying logs instead of removing them frees less when a log has other names.
    connect(model_, &Session::emptyLogsInPlaceChanged, this, [this] {
        // While inactive the total may go stale, since refresh() reads it again on activation.
        if (!active_ || total_ == model_->selectedBytes())
            return;
        total_ = model_->selectedBytes();
        emit contentChanged();
    });
}

void ConfirmationModel::setActive(bool on) {
    if (on == active_)
        return;
    // Turning off keeps the old rows. activeChanged goes out before refresh(), so its handlers
    // still see the previous snapshot.
    active_ = on;
    emit activeChanged();
    if (active_)
        refresh();
}

void ConfirmationModel::refresh() {
    QList<ScanItem> items;
    if (model_)
        items = model_->selectedItems();

    // The groups point into `items`, so that list must stay unmodified until the rows are built.
    QHash<CleanupCategory, QList<const ScanItem*>> groups;
    qint64 total = 0;
    bool logs = false;
    // The "only" flags start false for an empty selection, and one item that doesn't match clears
    // them for good: two logs and a folder give logs true, onlyLogs false.
    bool onlyLogs = !items.isEmpty();
    bool simulators = false;
    bool enginePrunes = false;
    bool trashEntries = false;
    bool onlyTrashEntries = !items.isEmpty();
    for (const ScanItem& item : items) {
        groups[item.category].append(&item);
        total += item.size;
        const CategoryRecord& record = categoryRecord(item.category);
        // Only a file named as a log is ever emptied; other items of the category are removed.
        logs = logs || isEmptiableLog(item);
        onlyLogs = onlyLogs && isEmptiableLog(item);
        simulators = simulators || record.removal == ScanItem::Kind::unavailableSimulators;
        enginePrunes = enginePrunes || record.removal == ScanItem::Kind::containerEngine;
        trashEntries = trashEntries || record.trashEntries;
        onlyTrashEntries = onlyTrashEntries && record.trashEntries;
    }

    const FilePath home = model_ ? model_->context().home() : FilePath();
    QList<Row> rows;
    rows.reserve(items.size() + groups.size());
    // A hash has no stable order, so the headings follow allCategories(); a category with nothing
    // selected gets none.
    for (CleanupCategory c : allCategories()) {
        const auto it = groups.find(c);
        if (it == groups.end())
            continue;
        // Largest first within each category, whatever order the selection was made in.
        std::stable_sort(it->begin(), it->end(),
                         [](const ScanItem* a, const ScanItem* b) { return a->size > b->size; });
        // Summed from the items' own sizes, so the headings together can differ from total_.
        qint64 groupBytes = 0;
        for (const ScanItem* item : *it)
            groupBytes += item->size;
        rows.append(Row{true, c, title(c), groupBytes});
        for (const ScanItem* item : *it) {
            const QString text = item->kind == ScanItem::Kind::path
                                     ? homeRelativeText(item->url, home)
                                     : item->displayName;
            rows.append(Row{false, c, text, item->size});
        }
    }

    // Only the rows change inside the reset. The total and flags follow it and are announced by
    // contentChanged.
    beginResetModel();
    rows_ = rows;
    endResetModel();
    itemCount_ = int(items.size());
    // The sheet promises what the disk gains; the rows keep the items' own sizes.
    total_ = model_ ? model_->selectedBytes() : total;
    hasLogs_ = logs;
    allLogs_ = onlyLogs;
    hasSimulators_ = simulators;
    hasEnginePrunes_ = enginePrunes;
    hasTrashEntries_ = trashEntries;
    allTrashEntries_ = onlyTrashEntries;
    withoutTrashText_ =
        ::withoutTrashText(model_ ? model_->withoutTrash(items) : QList<ScanItem>(), home);
    emit contentChanged();
}

int ConfirmationModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant ConfirmationModel::data(const QModelIndex& index, int role) const {
    // Past this check the row is within rows_, so at() can't go out of range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = rows_.at(index.row());
    switch (role) {
    case HeadingRole:
        return row.heading;
    case RawRole:
        // Item rows carry their category too, so this role, the title and the symbol answer the
        // same for them as for their heading.
        return rawValue(row.category);
    case TitleRole:
        return title(row.category);
    case SymbolRole:
        return symbolName(row.category);
    case TextRole:
        return row.text;
    case SizeTextRole:
        return byteText(row.size);
    default:
        return {};
    }
}

QHash<int, QByteArray> ConfirmationModel::roleNames() const {
    return {{HeadingRole, "heading"}, {RawRole, "raw"},   {TitleRole, "title"},
            {SymbolRole, "symbol"},   {TextRole, "text"}, {SizeTextRole, "sizeText"}};
}

EffectCounts ConfirmationModel::effects(bool permanentDelete, bool emptyLogsInPlace) const {
    if (!model_)
        return {};
    return planEffects(cleanPlan(model_->selectedItems(), permanentDelete, emptyLogsInPlace),
                       model_->linkTable());
}

// Shares effects() with question(), so equal arguments and an unchanged selection describe the
// same plan in both.
QString ConfirmationModel::confirmTitle(bool permanentDelete, bool emptyLogsInPlace) const {
    return confirmButtonTitle(effects(permanentDelete, emptyLogsInPlace));
}

QString ConfirmationModel::question(bool permanentDelete, bool emptyLogsInPlace) const {
    return cleanQuestion(effects(permanentDelete, emptyLogsInPlace));
}
