/*
 * Asks each container engine it finds what could be reclaimed and turns the answers into items.
 * containerItems runs the engine's usage command and hands the output to parseEngineUsage, which
 * splits it into JSON objects for usageOf to read, with parseEngineSize for sizes given as text.
 * An engine that gives no answer, fails or reports something unreadable adds no items, and the
 * next one is still asked.
 */
#include "rules/container_engines.h"

#include "core/category_record.h"
#include "rules/rule_support.h"
#include "rules/rules.h"
#include "tools/container_engines.h"
#include "tools/tool_run.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>

namespace Rules {

namespace {

// Smaller than this, a prune is not worth the user's attention.
constexpr qint64 engineItemMinimum = MiB;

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
    // The number wins, and the text is read only when the number is absent: one that is present
    // but negative or too large rejects the object. The bound stays below the largest qint64,
    // about 9.22e18, since converting a double beyond that range is undefined.
    if (raw.isDouble() && raw.toDouble() >= 0 && raw.toDouble() < 9e18)
        bytes = qint64(raw.toDouble());
    else if (raw.isUndefined() && text.isString())
        bytes = parseEngineSize(text.toString());
    if (!bytes)
        return std::nullopt;
    return EngineUsage{type.toString(), *bytes};
}

} // namespace

std::optional<qint64> parseEngineSize(const QString& text) {
    // Captures the number and the unit. "1.2GB (40%)" gives 1.2 and GB, so 1200000000 bytes. An
    // exponent needs digits after its letter, so "1e3B" is 1000 bytes, while "1EB" is read as the
    // unit EB, which the table lacks, and gives nothing.
    static const QRegularExpression pattern(QStringLiteral(
        "^\\s*([0-9]+(?:\\.[0-9]+)?(?:[eE][+-]?[0-9]+)?)\\s*([A-Za-z]*)(?:\\s.*)?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // A number without a unit counts as bytes. The lookup is case-sensitive: kB and KB are both
    // listed, but "gb" gives nothing.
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
    // The pattern sets no limit on the exponent, so a text such as "1e20B" gets this far and must
    // be turned down before the conversion to qint64.
    const double bytes = match.captured(1).toDouble() * *unit;
    if (!std::isfinite(bytes) || bytes >= 9e18)
        return std::nullopt;
    return qint64(std::llround(bytes));
}

std::optional<QList<EngineUsage>> parseEngineUsage(const QByteArray& output) {
    const QByteArray trimmed = output.trimmed();
    QList<QJsonValue> values;
    // A leading bracket means one array; anything else is read as one object per line.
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
            // One bad line rejects the whole answer, so that a partly read report is not shown as
            // complete.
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
        if (!kind)
            return std::nullopt;
        usage.append(std::move(*kind));
    }
    return usage;
}

QList<ScanItem> containerItems(const Core::ScanContext& context, std::chrono::milliseconds limit) {
    QList<ScanItem> found;
    QList<FilePath> asked;
    bool podmanAsked = false;
    for (const Tools::EngineRow& engine : Tools::containerEngines()) {
        const QString executable = Tools::engineExecutable(context, engine.engine);
        if (executable.isEmpty())
            continue;
        // A "docker" that is a link to podman reports podman's store a second time.
        const FilePath real = realPath(QFile::encodeName(executable)).value_or(FilePath());
        // A path that could not be resolved is empty and is not compared, or two such engines
        // would pass for the same one.
        if (!real.isEmpty() && asked.contains(real))
            continue;
        // So does one that is a script running podman (a distribution's stand-in for docker),
        // which says so when asked its version.
        if (engine.engine == Tools::ContainerEngine::docker && podmanAsked) {
            const std::optional<Tools::ToolResult> version =
                Tools::runTool(context, executable, {QStringLiteral("--version")}, limit);
            if (version &&
                version->output.trimmed().startsWith(QLatin1String("podman"), Qt::CaseInsensitive))
                continue;
        }
        asked.append(real);
        podmanAsked = podmanAsked || engine.engine == Tools::ContainerEngine::podman;
        const std::optional<Tools::ToolResult> answer =
            Tools::runTool(context, executable, engine.usageArguments, limit);
        if (!answer || answer->status != 0)
            continue;
        const std::optional<QList<EngineUsage>> usage = parseEngineUsage(answer->output.toUtf8());
        if (!usage)
            continue;
        // The items follow the order of the known kinds, not of the engine's report, and a
        // reported type that matches no known kind is left out.
        for (const Tools::EngineKind& kind : Tools::engineKinds()) {
            if (!Tools::engineHasKind(engine.engine, kind))
                continue;
            for (const EngineUsage& reported : *usage) {
                if (reported.type != QLatin1String(kind.type) ||
                    reported.reclaimable < engineItemMinimum)
                    continue;
                ScanItem item;
                // Not a path to a file: the executable and the slug together give each kind of
                // each engine its own identity, for example "/usr/bin/docker:" followed by the
                // slug.
                item.url = QFile::encodeName(executable) + ':' + kind.slug;
                item.displayName = QLatin1String(engine.title) + ' ' + QLatin1String(kind.label);
                item.size = reported.reclaimable;
                item.category = CleanupCategory::containers;
                item.risk = kind.risk;
                // Taken from the category's record, because the url names no file and must not be
                // handled as one.
                item.kind = categoryRecord(item.category).removal;
                item.note = QString::fromUtf8(kind.note);
                found.append(std::move(item));
                // Only the first qualifying report of a type is used, so a type listed twice does
                // not become two items.
                break;
            }
        }
    }
    return found;
}

} // namespace Rules
