/*
 * Finds the Podman and Docker executables and maps a listed container item back to the prune
 * command that empties it. Two constant tables drive the lookups, one row per engine and one per
 * kind of stored content. An item's url carries the engine's path and a kind's slug, and
 * enginePruneFor() gives a command just when both still match the tables and what the context
 * finds now.
 */
#include "tools/container_engines.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace Tools {

namespace {

const EngineRow engines[] = {
    {ContainerEngine::podman,
     "podman",
     "Podman",
     {QStringLiteral("system"), QStringLiteral("df"), QStringLiteral("--format"),
      QStringLiteral("json")}},
    {ContainerEngine::docker,
     "docker",
     "Docker",
     {QStringLiteral("system"), QStringLiteral("df"), QStringLiteral("--format"),
      QStringLiteral("{{json .}}")}},
};

// The slug follows the last colon of an item's url, so it must hold no colon itself. In the prune
// arguments -f skips the confirmation question, and -a makes the image prune take unused tagged
// images too, not just dangling ones.
const EngineKind kinds[] = {
    {"Build Cache",
     "build-cache",
     "build cache",
     Risk::safe,
     "Rebuilt by the next build",
     {QStringLiteral("builder"), QStringLiteral("prune"), QStringLiteral("-a"),
      QStringLiteral("-f")},
     false},
    {"Images",
     "images",
     "images no container uses",
     Risk::review,
     "Pulled again when needed \u2014 large images take time to download",
     {QStringLiteral("image"), QStringLiteral("prune"), QStringLiteral("-a"), QStringLiteral("-f")},
     true},
};

// stat follows symbolic links, and the regular-file test is needed because a searchable folder
// passes X_OK as well.
bool isExecutableFile(const FilePath& path) {
    struct stat status {};
    return ::stat(path.constData(), &status) == 0 && S_ISREG(status.st_mode) &&
           ::access(path.constData(), X_OK) == 0;
}

const EngineRow* engineRow(ContainerEngine engine) {
    for (const EngineRow& row : engines) {
        if (row.engine == engine)
            return &row;
    }
    return nullptr;
}

} // namespace

std::span<const EngineRow> containerEngines() {
    return engines;
}

std::span<const EngineKind> engineKinds() {
    return kinds;
}

bool engineHasKind(ContainerEngine engine, const EngineKind& kind) {
    return engine != ContainerEngine::podman || kind.podmanToo;
}

QString engineExecutable(const Core::ScanContext& context, ContainerEngine engine) {
    const EngineRow* row = engineRow(engine);
    const Core::OutsideTools& tools = context.tools();
    const QString& chosen = engine == ContainerEngine::podman ? tools.podman : tools.docker;
    if (!chosen.isEmpty())
        return chosen;
    // A relative folder of PATH would name whatever the current folder holds.
    for (const QByteArray& folder : context.variable("PATH").split(':')) {
        if (!folder.startsWith('/'))
            continue;
        const FilePath candidate = trimmedPath(folder) + '/' + row->name;
        if (isExecutableFile(candidate))
            return QFile::decodeName(candidate);
    }
    return {};
}

QString EnginePrune::commandText() const {
    return QFileInfo(executable).fileName() + ' ' + arguments.join(' ');
}

std::optional<EnginePrune> enginePruneFor(const ScanItem& item, const Core::ScanContext& context) {
    if (item.kind != ScanItem::Kind::containerEngine)
        return std::nullopt;
    // The last colon splits, so the path may hold colons: "/usr/bin/podman:images" gives
    // "/usr/bin/podman" and "images". Without a colon, or with nothing before it, there is no
    // prune.
    const qsizetype colon = item.url.lastIndexOf(':');
    if (colon <= 0)
        return std::nullopt;
    const QString executable = QFile::decodeName(item.url.left(colon));
    const QByteArray slug = item.url.mid(colon + 1);
    for (const EngineRow& engine : engines) {
        if (engineExecutable(context, engine.engine) != executable)
            continue;
        for (const EngineKind& kind : kinds) {
            // A "build-cache" item of Podman is turned down here, although the slug itself is
            // known.
            if (slug == kind.slug && engineHasKind(engine.engine, kind))
                return EnginePrune{executable, kind.prune};
        }
    }
    return std::nullopt;
}

} // namespace Tools
