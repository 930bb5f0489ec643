/*
 * Answers what is selected and changes it, using selection_, a set of item ids, and
 * selectionIndex_, a cache derived from that set and results_. Two stale flags let a read rebuild
 * just the outdated part, while toggles patch the index item by item. The item list and the totals
 * walk the index, not the id set.
 */
#include "model/session.h"

#include "core/category_record.h"
#include "core/log_name.h"
#include "model/reclaim_tally.h"

#include <utility>

const SelectionIndex& Session::selectionIndex() const {
    // A fresh layout needs the selection applied again, so this step forces the next; a changed
    // selection alone skips the layout.
    if (layoutStale_) {
        selectionIndex_.layOut(results_);
        layoutStale_ = false;
        choiceStale_ = true;
    }
    if (choiceStale_) {
        selectionIndex_.choose(selection_);
        choiceStale_ = false;
    }
    return selectionIndex_;
}

Session::CheckState Session::checkState(CleanupCategory category) const {
    const auto it = results_.constFind(category);
    if (it == results_.cend() || it->isEmpty())
        return CheckState::none;
    const qsizetype selected = selectionIndex().chosenIn(category);
    if (selected == 0)
        return CheckState::none;
    return selected >= it->size() ? CheckState::all : CheckState::some;
}

bool Session::isSelected(const ScanItem& item) const {
    return selectionIndex().isChosen(item);
}

void Session::toggle(const ScanItem& item) {
    // In place: a copy of a large selection would cost more than the change itself.
    const QByteArray id = item.id();
    // remove() reports whether the id was there, so one call both tests and deselects.
    const bool on = !selection_.remove(id);
    if (on)
        selection_.insert(id);
    // A stale index needs no patch: the next read applies the whole selection_ again.
    if (!layoutStale_ && !choiceStale_)
        selectionIndex_.choose(item, on);
    emit selectionChanged();
}

void Session::toggleCategory(CleanupCategory category) {
    const auto it = results_.constFind(category);
    if (it == results_.cend())
        return;
    // A partly selected category fills up first: 2 of 5 becomes 5, and only 5 of 5 becomes 0.
    const bool on = checkState(category) != CheckState::all; // brings the index up to date
    const qsizetype before = selection_.size();
    for (const ScanItem& item : *it) {
        if (on)
            selection_.insert(item.id());
        else
            selection_.remove(item.id());
        selectionIndex_.choose(item, on);
    }
    // The loop either only adds or only removes, so an equal size means nothing changed.
    if (selection_.size() != before)
        emit selectionChanged();
}

void Session::selectSafe() {
    QSet<QByteArray> selection;
    for (const auto& list : results_) {
        for (const ScanItem& item : list) {
            if (item.risk == Risk::safe)
                selection.insert(item.id());
        }
    }
    setSelection(selection);
}

template <class Visit> void Session::forEachSelected(Visit&& visit) const {
    selectionIndex().forEachKept(std::forward<Visit>(visit));
}

QList<ScanItem> Session::selectedItems() const {
    QList<ScanItem> answer;
    forEachSelected([&answer](const ScanItem& item) { answer.append(item); });
    return answer;
}

qint64 Session::selectedBytes() const {
    return selectedTotals().reclaimable;
}

Session::SelectionTotals Session::selectedTotals() const {
    SelectionTotals totals;
    ReclaimTally tally(linkTable_);
    const bool emptying = emptyLogsInPlace_;
    forEachSelected([&totals, &tally, emptying](const ScanItem& item) {
        ++totals.count;
        totals.bytes += item.size;
        // bytes sums plain sizes, while one tally shared by all items works out what is really
        // freed.
        if (emptying && isEmptiableLog(item))
            tally.addEmptied(item);
        else
            tally.add(item);
    });
    totals.reclaimable = tally.total();
    return totals;
}
