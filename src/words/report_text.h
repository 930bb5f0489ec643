#pragma once

#include "core/scan_item.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// The CSV report of everything a scan found, selected or not. A text cell that begins like a
// spreadsheet formula (=, +, -, @, a tab or a carriage return) starts with an apostrophe.
QString reportRow(const ScanItem& item, const QSet<QByteArray>& selection);
// What a stopped scan did not look through: nothing for a whole scan.
struct Incomplete {
    QList<CleanupCategory> notScanned;
};
// The folders the scan could not read follow the items, one row each, with the category
// "Could not be read", their path, and no risk, selection or size. With `incomplete`, a last
// row says so in its note column, every other cell empty.
QString reportText(const QList<ScanItem>& items, const QSet<QByteArray>& selection,
                   const std::optional<Incomplete>& incomplete = std::nullopt,
                   const QList<FilePath>& unreadable = {});
// "The scan was stopped before it finished — these results are incomplete (not scanned: …)."
QString incompleteText(const Incomplete& incomplete);
// "2 folders could not be read — what they hold is not in these results:"
QString unreadableText(qsizetype count);
// "halcyra-report-2026-12-16.csv"
QString reportFileName(const QDate& date);
// ISO 8601 in UTC, whole seconds, "Z".
QString isoDate(Timestamp seconds);
