#pragma once

#include "clean/clean_action.h"
#include "core/hard_links.h"
#include "core/scan_item.h"

#include <QList>
#include <QPair>

#include <array>
#include <memory>

// What a clean or move does to one item, as the user is told it. The simulator tool and the
// container engines delete whatever the plan says, so their items count as deleted.
enum class CleanEffect { emptied, trashed, deleted, moved };
inline constexpr int cleanEffectCount = 4;

CleanEffect effectOf(const ScanItem& item, const CleanAction& action);

// How many items each effect takes, and their bytes.
struct EffectCounts {
    std::array<qint64, cleanEffectCount> items{};
    std::array<qint64, cleanEffectCount> bytes{};

    void add(CleanEffect effect, qint64 itemBytes) {
        ++items[std::size_t(effect)];
        bytes[std::size_t(effect)] += itemBytes;
    }
    qint64 count(CleanEffect effect) const { return items[std::size_t(effect)]; }
    qint64 bytesOf(CleanEffect effect) const { return bytes[std::size_t(effect)]; }
    qint64 itemCount() const;
    friend bool operator==(const EffectCounts&, const EffectCounts&) = default;
};

using CleanPlan = QList<QPair<ScanItem, CleanAction>>;

// One action per item, in order: an entry of the Trash deleted for good, a log file emptied in
// place when asked and it is named as a log, otherwise deleted when asked, otherwise trashed.
CleanPlan cleanPlan(const QList<ScanItem>& items, bool permanentDelete, bool emptyLogs);

// What each effect of the plan takes and frees: the bytes of each item are what it adds to
// the plan's total, the way the clean itself counts them (a file shared with another name that
// stays frees nothing).
EffectCounts planEffects(const CleanPlan& plan, const std::shared_ptr<const LinkTable>& links);
