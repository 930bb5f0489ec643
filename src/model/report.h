#pragma once

#include "model/scan_item.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

// The CSV report of everything a scan found, selected or not. A text cell that begins like a
// spreadsheet formula (=, +, -, @, a tab or a carriage return) starts with an apostrophe.
QString reportRow(const ScanItem& item, const QSet<QByteArray>& selection);
QString reportText(const QList<ScanItem>& items, const QSet<QByteArray>& selection);
// "Halcyra Report 2026-12-16.csv"
QString reportFileName(const QDate& date);
// ISO 8601 in UTC, whole seconds, "Z".
QString isoDate(Timestamp seconds);

// Writes the text in UTF-8 through a temporary file renamed over the target, so the file is
// either whole or untouched.
bool writeFileAtomically(const FilePath& path, const QByteArray& content);
