#pragma once

#include "core/risk.h"
#include "core/scan_item.h"
#include "rules/rule_toolkit.h"
#include "rules/rules.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace Rules {

// What a tool chain writes into a project folder, told by the marker file beside it.
struct BuildOutputRow {
    // Entry names that mark the tool chain; "*.ext" matches any name with that extension.
    QList<QByteArray> markers{};
    // Folder names it builds into; "prefix*" matches any longer name with that beginning.
    QList<QByteArray> folders{};
    Risk risk = Risk::safe;
    // Empty: the note of an idle project's build output.
    QString note{};
    // When set, a folder is safe only while it holds this file, else review: a generic name
    // such as "build" may be the developer's own folder rather than a generator's tree.
    QByteArray safeWhenHolding{};
};

const QList<BuildOutputRow>& buildOutputTable();

struct BuildOutput {
    FilePath path;
    QByteArray name;
    Risk risk = Risk::safe;
    QString note{};
};

// The build-output folders among a project folder's direct children, each once, in listing
// order. A folder two rows name takes the more careful risk (and that row's note). Links are
// never output folders.
QList<BuildOutput> buildOutputsAmong(const QList<ListedEntry>& entries);

} // namespace Rules
