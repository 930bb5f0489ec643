#pragma once

#include "core/scan_context.h"
#include "core/scan_item.h"

#include <QList>
#include <QString>

#include <chrono>
#include <optional>

// What the container engines hold, offered as they report it; the engines, the kinds offered
// and their prunes are in tools/container_engines.h.
namespace Rules {

// How long an engine may take to report before it counts as not answering (its daemon or
// socket hung): a scan must not wait on it.
inline constexpr std::chrono::milliseconds engineAnswerLimit{5000};

// One kind of thing an engine reports in `system df`, by its type ("Images", "Build Cache").
struct EngineUsage {
    QString type;
    qint64 reclaimable = 0;
};

// The kinds in `system df` output: a JSON array of objects (podman's `--format json`) or one
// object per line (docker's `--format '{{json .}}'`), each with a text "Type" and either the
// number "RawReclaimable" or the text "Reclaimable" ("1.2GB (40%)"). Nothing when any of it
// cannot be read.
std::optional<QList<EngineUsage>> parseEngineUsage(const QByteArray& output);

// Bytes from an engine's size text: a decimal number, a unit of B, kB, MB, GB, TB or PB (powers
// of 1000, as the engines print them, KiB-style units as powers of 1024), and anything after a
// space ignored ("1.2GB (40%)").
std::optional<qint64> parseEngineSize(const QString& text);

// The items of every engine found; `limit` bounds each engine's answer.
QList<ScanItem> containerItems(const Core::ScanContext& context,
                               std::chrono::milliseconds limit = engineAnswerLimit);

} // namespace Rules
