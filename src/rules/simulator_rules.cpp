/*
 * Offers all unavailable simulators as one combined item, built from the JSON listing an outside
 * tool prints. unavailableSimulatorItems runs the tool, has decodeDevices check and flatten its
 * output, then measures each listed device's folder in the home. A tool that fails, output that
 * does not decode and an empty list all end without an item.
 */
#include "rules/rules.h"

#include "core/category_record.h"
#include "rules/fixed_locations.h"
#include "scan/disk_sizer.h"
#include "tools/simulator_tool.h"
#include "tools/tool_run.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

namespace Rules {

namespace {

// The udid is the device's folder name on disk; the name is used for the note alone.
struct Device {
    QString udid;
    QString name;
};

// The listing decodes only when "devices" maps runtimes to arrays of objects that each carry a
// text "udid" and "name"; anything else makes the whole document unusable.
std::optional<QList<Device>> decodeDevices(const QByteArray& json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue devices = document.object().value(QLatin1String("devices"));
    if (!devices.isObject())
        return std::nullopt;
    QList<Device> all;
    const QJsonObject runtimes = devices.toObject();
    for (auto runtime = runtimes.begin(); runtime != runtimes.end(); ++runtime) {
        // One malformed runtime gives up the whole list, so the count and the total never describe
        // just a part of it.
        if (!runtime.value().isArray())
            return std::nullopt;
        for (const QJsonValue& value : runtime.value().toArray()) {
            if (!value.isObject())
                return std::nullopt;
            const QJsonObject device = value.toObject();
            const QJsonValue udid = device.value(QLatin1String("udid"));
            const QJsonValue name = device.value(QLatin1String("name"));
            if (!udid.isString() || !name.isString())
                return std::nullopt;
            all.append({udid.toString(), name.toString()});
        }
    }
    return all;
}

} // namespace

QList<ScanItem> unavailableSimulatorItems(const Core::ScanContext& context) {
    const std::optional<Tools::ToolResult> listing =
        Tools::runTool(context, context.tools().simulatorControl,
                       {QStringLiteral("simctl"), QStringLiteral("list"), QStringLiteral("devices"),
                        QStringLiteral("unavailable"), QStringLiteral("-j")});
    if (!listing || listing->status != 0)
        return {};
    const std::optional<QList<Device>> devices = decodeDevices(listing->output.toUtf8());
    if (!devices || devices->isEmpty())
        return {};

    const FilePath devicesFolder = context.inHome(Locations::simulatorDevicesFolder);
    qint64 total = 0;
    std::vector<HardLinks> links;
    // Two devices with the same name under different runtimes show once in the note but count as
    // two in the title and the size.
    QSet<QString> distinct;
    for (const Device& device : *devices) {
        const DiskSizer::Measurement size =
            DiskSizer::measure(devicesFolder + '/' + device.udid.toUtf8());
        total += size.bytes;
        links.push_back(size.links);
        distinct.insert(device.name);
    }
    // A QSet has no fixed order; sorting gives the same note for the same listing.
    QStringList names(distinct.begin(), distinct.end());
    std::sort(names.begin(), names.end());

    const qsizetype count = devices->size();
    ScanItem item;
    // The item points at the folder that holds all devices, while its size covers just the
    // unavailable ones.
    item.url = devicesFolder;
    item.displayName = QString::number(count) + QStringLiteral(" unavailable simulator") +
                       (count == 1 ? QString() : QStringLiteral("s"));
    item.size = total;
    item.links = HardLinks::joined(links);
    item.category = CleanupCategory::simulators;
    item.risk = Risk::safe;
    // The kind comes from the category's record; items() checks the guard and records the entry
    // only when it is a path.
    item.kind = categoryRecord(item.category).removal;
    // At most four names are shown: with six distinct names the last two in sorted order are left
    // out.
    item.note = names.mid(0, 4).join(QStringLiteral(", ")) + QStringLiteral(" — removed with `") +
                Tools::simulatorDeleteCommandText() + QStringLiteral("` (permanent)");
    return {item};
}

} // namespace Rules
