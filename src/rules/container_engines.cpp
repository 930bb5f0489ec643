/*
 * Asks the installed container engines what they could free and turns the answers into scan items.
 * For each engine, containerItems finds the executable, runs its usage command, parses the JSON
 * and keeps the kinds listed in a table. An item's url joins the executable's path and a slug.
 * Later enginePruneFor takes that url apart, checks it against the same tables and the current
 * executable, and gives back the prune arguments. The url format is therefore shared by both
 * functions and must change in both at once.
 */
#include "rules/container_engines.h"

#include "rules/rule_support.h"
#include "rules/rules.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

namespace Rules {

namespace {

struct EngineRow {
    ContainerEngine engine;
    const char* name;
    const char* title;
    // `system df` in a form that reads as JSON.
    QStringList usageArguments;
};

// Podman comes first so that, where "docker" is a link to it, the store is listed under Podman and
// the second name is skipped. Each ContainerEngine value needs a row here, as engineExecutable
// reads the row it looks up without a null test.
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

// The kinds offered. Volumes and containers hold the user's data and are never offered.
struct KindRow {
    // Compared exactly, including case and spaces.
    const char* type; // as `system df` names it
    // Becomes the part of the url after the last colon, so it must not contain a colon itself.
    const char* slug; // the item's name for it, after the engine's path
    const char* label;
    Risk risk;
    const char* note;
    QStringList prune;
    // Podman reports no build cache; were it to, it has no prune of that alone.
    bool podmanToo;
};

const KindRow kinds[] = {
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

// Smaller than this, a prune is not worth the user's attention.
constexpr qint64 engineItemMinimum = MiB;

bool isExecutableFile(const FilePath& path) {
    struct stat status {};
    // The stat follows links, so an engine installed as a link is found. The regular-file test is
    // needed because a folder can pass the X_OK test too.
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

std::optional<EngineUsage> usageOf(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue type = object.value(QLatin1String("Type"));
    if (!type.isString())
        return std::nullopt;
    const QJsonValue raw = object.value(QLatin1String("RawReclaimable"));
    const QJsonValue text = object.value(QLatin1String("Reclaimable"));
    std::optional<qint64> bytes;
    // A numeric raw count is preferred to the rounded text. The bound of 9e18 lies just under the
    // largest qint64, about 9.22e18, so the conversion cannot overflow.
    if (raw.isDouble() && raw.toDouble() >= 0 && raw.toDouble() < 9e18)
        bytes = qint64(raw.toDouble());
    else if (raw.isUndefined() && text.isString())
        bytes = parseEngineSize(text.toString());
    if (!bytes)
        return std::nullopt;
    return EngineUsage{type.toString(), *bytes};
}

} // namespace

QString engineExecutable(const Core::ScanContext& context, ContainerEngine engine) {
    const EngineRow* row = engineRow(engine);
    const Core::OutsideTools& tools = context.tools();
    const QString& chosen = engine == ContainerEngine::podman ? tools.podman : tools.docker;
    // A path set in the context wins over PATH and is returned without a look at the disk.
    if (!chosen.isEmpty())
        return chosen;
    // A relative folder of PATH would name whatever the current folder holds.
    for (const QByteArray& folder : context.variable("PATH").split(':')) {
        // Empty parts of PATH, which a shell reads as the current folder, are skipped by this test
        // as well.
        if (!folder.startsWith('/'))
            continue;
        const FilePath candidate = trimmedPath(folder) + '/' + row->name;
        if (isExecutableFile(candidate))
            return QFile::decodeName(candidate);
    }
    return {};
}

// Splits the text into a number and a unit and ignores whatever follows a space. "1.5GB (50%)"
// gives 1.5 and "GB", hence 1500000000. Text with a sign, or with an unknown unit, gives no value
// rather than zero.
std::optional<qint64> parseEngineSize(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(
        "^\\s*([0-9]+(?:\\.[0-9]+)?(?:[eE][+-]?[0-9]+)?)\\s*([A-Za-z]*)(?:\\s.*)?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // The lookup is case-sensitive and keeps decimal and binary units apart: "1MB" is 1000000
    // bytes and "1MiB" is 1048576. A number with no unit counts as bytes.
    static const QHash<QString, double> units{
        {QString(), 1},
        {QStringLiteral("B"), 1},
        {QStringLiteral("kB"), 1e3},
        {QStringLiteral("KB"), 1e3},
        {QStringLiteral("MB"), 1e6},
        {QStringLiteral("GB"), 1e9},
        {QStringLiteral("TB"), 1e12},
        {QStringLiteral("PB"), 1e15},
        {QStringLiteral("KiB"), 1024.0},
        {QStringLiteral("MiB"), 1024.0 * 1024},
        {QStringLiteral("GiB"), 1024.0 * 1024 * 1024},
        {QStringLiteral("TiB"), 1024.0 * 1024 * 1024 * 1024},
        {QStringLiteral("PiB"), 1024.0 * 1024 * 1024 * 1024 * 1024}};
    const auto unit = units.constFind(match.captured(2));
    if (unit == units.constEnd())
        return std::nullopt;
    const double bytes = match.captured(1).toDouble() * *unit;
    // The pattern admits exponents, so a short text such as "1e30" can exceed what qint64 holds.
    if (!std::isfinite(bytes) || bytes >= 9e18)
        return std::nullopt;
    return qint64(std::llround(bytes));
}

std::optional<QList<EngineUsage>> parseEngineUsage(const QByteArray& output) {
    const QByteArray trimmed = output.trimmed();
    QList<QJsonValue> values;
    // Two shapes are accepted: one JSON array for the whole output, or one JSON object per line,
    // which is what the Docker format string yields.
    if (trimmed.startsWith('[')) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(trimmed, &error);
        if (error.error != QJsonParseError::NoError || !document.isArray())
            return std::nullopt;
        for (const QJsonValue& value : document.array())
            values.append(value);
    } else {
        for (const QByteArray& line : trimmed.split('\n')) {
            if (line.trimmed().isEmpty())
                continue;
            QJsonParseError error{};
            const QJsonDocument document = QJsonDocument::fromJson(line, &error);
            if (error.error != QJsonParseError::NoError || !document.isObject())
                return std::nullopt;
            values.append(document.object());
        }
    }
    // An engine always reports its images: an empty answer is not one.
    if (values.isEmpty())
        return std::nullopt;
    QList<EngineUsage> usage;
    for (const QJsonValue& value : values) {
        std::optional<EngineUsage> kind = usageOf(value);
        // One unreadable entry rejects the whole answer, so the caller gets either every reported
        // kind or none.
        if (!kind)
            return std::nullopt;
        usage.append(std::move(*kind));
    }
    return usage;
}

// The limit is handed to each engine's call separately, so with two engines the wait can add up to
// twice that. An engine that is missing, fails or answers unreadably is passed over and the other
// is still asked.
QList<ScanItem> containerItems(const Core::ScanContext& context, std::chrono::milliseconds limit) {
    QList<ScanItem> found;
    QList<FilePath> asked;
    for (const EngineRow& engine : engines) {
        const QString executable = engineExecutable(context, engine.engine);
        if (executable.isEmpty())
            continue;
        // A "docker" that is a link to podman reports podman's store a second time.
        const FilePath real = realPath(QFile::encodeName(executable)).value_or(FilePath());
        // An executable whose real path cannot be found gives an empty path, which is not
        // compared, so two such engines do not hide each other.
        if (!real.isEmpty() && asked.contains(real))
            continue;
        // Noted before the engine runs, so a failed call is not repeated through a second name.
        asked.append(real);
        const std::optional<ToolResult> answer = runTool(executable, engine.usageArguments, limit);
        if (!answer || answer->status != 0)
            continue;
        const std::optional<QList<EngineUsage>> usage = parseEngineUsage(answer->output.toUtf8());
        if (!usage)
            continue;
        for (const KindRow& kind : kinds) {
            if (engine.engine == ContainerEngine::podman && !kind.podmanToo)
                continue;
            for (const EngineUsage& reported : *usage) {
                if (reported.type != QLatin1String(kind.type) ||
                    reported.reclaimable < engineItemMinimum)
                    continue;
                ScanItem item;
                // For example "/usr/bin/docker:images". The path is the one found, not the
                // resolved one, because enginePruneFor compares it with a new lookup.
                item.url = QFile::encodeName(executable) + ':' + kind.slug;
                item.displayName = QLatin1String(engine.title) + ' ' + QLatin1String(kind.label);
                item.size = reported.reclaimable;
                item.category = CleanupCategory::containers;
                item.risk = kind.risk;
                item.kind = ScanItem::Kind::containerEngine;
                item.note = QString::fromUtf8(kind.note);
                found.append(std::move(item));
                // At most one item per kind and engine, since two would share the same url.
                break;
            }
        }
    }
    return found;
}

QString EnginePrune::commandText() const {
    // Shows the file name without its folder and joins the arguments unquoted, as in "docker image
    // prune -a -f".
    return QFileInfo(executable).fileName() + ' ' + arguments.join(' ');
}

std::optional<EnginePrune> enginePruneFor(const ScanItem& item, const Core::ScanContext& context) {
    if (item.kind != ScanItem::Kind::containerEngine)
        return std::nullopt;
    // The last colon is the separator, since the path before it may contain colons. A position of
    // 0 would leave an empty executable, which would equal the empty result for an engine that is
    // not installed.
    const qsizetype colon = item.url.lastIndexOf(':');
    if (colon <= 0)
        return std::nullopt;
    const QString executable = QFile::decodeName(item.url.left(colon));
    const QByteArray slug = item.url.mid(colon + 1);
    for (const EngineRow& engine : engines) {
        // The executable is looked up afresh and must still be the one in the item. If PATH or the
        // chosen tool has changed since the scan, no command is returned.
        if (engineExecutable(context, engine.engine) != executable)
            continue;
        for (const KindRow& kind : kinds) {
            // The arguments come from the table and not from the item, and the Podman exclusion is
            // applied here again, so a build-cache item under Podman's path gets no command.
            if (slug == kind.slug && (engine.engine != ContainerEngine::podman || kind.podmanToo))
                return EnginePrune{executable, kind.prune};
        }
    }
    return std::nullopt;
}

} // namespace Rules
