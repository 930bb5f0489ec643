#pragma once

#include "core/risk.h"
#include "core/scan_context.h"
#include "core/scan_item.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <span>

// Container engines keep their images and build caches in stores that only they may change:
// the scan offers what they report, and a clean runs the engine's own prune. Both read the
// engines and kinds here, so what is offered is exactly what can be pruned.
namespace Tools {

enum class ContainerEngine { podman, docker };

struct EngineRow {
    ContainerEngine engine;
    const char* name;
    const char* title;
    // `system df` in a form that reads as JSON.
    QStringList usageArguments;
};
// In the order they are asked.
std::span<const EngineRow> containerEngines();

// A kind of thing an engine holds that may be offered. Volumes and containers hold the user's
// data and are never offered.
struct EngineKind {
    const char* type; // as `system df` names it
    const char* slug; // the item's name for it, after the engine's path
    const char* label;
    Risk risk;
    const char* note;
    QStringList prune;
    // Podman reports no build cache; were it to, it has no prune of that alone.
    bool podmanToo;
};
std::span<const EngineKind> engineKinds();
bool engineHasKind(ContainerEngine engine, const EngineKind& kind);

// A prune may take long on a large store, but never forever.
inline constexpr std::chrono::milliseconds enginePruneLimit{10 * 60 * 1000};

// The engine's executable: the context's tool when set, else the first executable file of that
// name in the absolute folders of the context's PATH; empty when there is none.
QString engineExecutable(const Core::ScanContext& context, ContainerEngine engine);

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

} // namespace Tools
