/*
 * Turns chosen items into a plan of one action each, and a plan into counts and bytes per effect
 * for the user to be told. cleanPlan() picks the action, effectOf() translates it into what really
 * happens to the item, and planEffects() adds these up with a ReclaimTally.
 */
#include "model/clean_plan.h"

#include "core/category_record.h"
#include "core/log_name.h"
#include "model/reclaim_tally.h"

CleanEffect effectOf(const ScanItem& item, const CleanAction& action) {
    // The action does not matter for an item that is not a path, so even a trash action is
    // reported as a deletion.
    if (item.kind != ScanItem::Kind::path)
        return CleanEffect::deleted;
    switch (action.kind) {
    case CleanAction::Kind::emptyFile:
        return CleanEffect::emptied;
    case CleanAction::Kind::deleteItem:
        return CleanEffect::deleted;
    case CleanAction::Kind::move:
        return CleanEffect::moved;
    case CleanAction::Kind::trash:
        break;
    }
    return CleanEffect::trashed;
}

qint64 EffectCounts::itemCount() const {
    qint64 total = 0;
    for (qint64 n : items)
        total += n;
    return total;
}

CleanPlan cleanPlan(const QList<ScanItem>& items, bool permanentDelete, bool emptyLogs) {
    CleanPlan plan;
    plan.reserve(items.size());
    for (const ScanItem& item : items) {
        CleanAction action = CleanAction::trash();
        // The order of these tests is the precedence: a log that lies in the Trash as an entry is
        // deleted, and an emptiable log is emptied even when permanent deletion was asked for.
        if (categoryRecord(item.category).trashEntries)
            action = CleanAction::deleteItem(); // already in the Trash: only ever for good
        else if (emptyLogs && isEmptiableLog(item))
            action = CleanAction::emptyFile();
        else if (permanentDelete)
            action = CleanAction::deleteItem();
        plan.append({item, action});
    }
    return plan;
}

EffectCounts planEffects(const CleanPlan& plan, const std::shared_ptr<const LinkTable>& links) {
    EffectCounts counts;
    ReclaimTally tally(links);
    for (const auto& [item, action] : plan) {
        // The item is credited with the growth of the running total, not its size: a total going
        // from 100 to 130 gives it 30, and one that does not move gives it 0. The effects' bytes
        // therefore add up to the tally's total.
        const qint64 before = tally.total();
        if (action.kind == CleanAction::Kind::emptyFile)
            tally.addEmptied(item);
        else
            tally.add(item);
        counts.add(effectOf(item, action), tally.total() - before);
    }
    return counts;
}
