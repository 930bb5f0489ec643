#pragma once

#include "clean/clean_action.h"
#include "cli/scan_output.h"
#include "core/scan_item.h"

#include <QJsonObject>
#include <QList>
#include <QSet>

#include <cstdio>

// The records of --json, one JSON object a line. Each carries "format" (raised only when a field
// changes meaning or goes away) and "record": "unreadable", "item", "outcome" or "totals"; the output ends
// with the totals. A path is given twice: "path" as text to read (a byte that is not UTF-8
// becomes U+FFFD) and "path_bytes", its exact bytes in base64, which `clean --path-bytes` takes.
namespace JsonLines {

inline constexpr int formatVersion = 1;

QJsonObject itemRecord(const ScanItem& item, bool selected);
// One step of a clean: what was done to the item and what came of it. `result` is "cleaned",
// "failed" or "notAttempted"; `error` the reason of a failure.
QJsonObject outcomeRecord(const ScanItem& item, CleanAction::Kind action, const QString& result,
                          qint64 freed, const QString& error = {});
QJsonObject totalsRecord(const ListTotals& totals);
// A folder the scan could not read: what lies inside it was not looked at.
QJsonObject unreadableRecord(const FilePath& folder);
// Marks a totals record of a stopped scan: "incomplete" and the categories it did not reach.
void addNotScanned(QJsonObject& totals, const QList<CleanupCategory>& notScanned);

void print(const QJsonObject& record, FILE* out);
// Every item in listing order.
void printItems(const QList<ScanItem>& items, const QSet<QByteArray>& selection, FILE* out);

} // namespace JsonLines
