#pragma once

#include "core/scan_context.h"
#include "core/scan_item.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// Container engines keep their images and build caches in stores that only they may change:
// what they hold is offered as the engine reports it, and removed by the engine's own prune.
namespace Rules {

enum class ContainerEngine { podman, docker };

// How long an engine may take to report before it counts as not answering (its daemon or
// socket hung): a scan must not wait on it.
inline constexpr std::chrono::milliseconds engineAnswerLimit{5000};
// A prune may take long on a large store, but never forever.
inline constexpr std::chrono::milliseconds enginePruneLimit{10 * 60 * 1000};

// The engine's executable: the context's tool when set, else the first executable file of that
// name in the absolute folders of the context's PATH; empty when there is none.
QString engineExecutable(const Core::ScanContext& context, ContainerEngine engine);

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

// What removes a container item: the engine's own prune for its kind.
struct EnginePrune {
    QString executable;
    QStringList arguments;
    // The command as a person would type it, for messages.
    QString commandText() const;
};
// The prune for `item`, with the engine the context finds now; nothing when the item is no
// container item or its engine is not the one the context finds.
std::optional<EnginePrune> enginePruneFor(const ScanItem& item, const Core::ScanContext& context);

} // namespace Rules
