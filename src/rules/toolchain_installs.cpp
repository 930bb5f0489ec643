#include "rules/toolchain_tools.h"

#include "rules/small_file.h"
#include "rules/toolchain_settings.h"
#include "scan/cancellation.h"

#include <algorithm>
#include <sys/stat.h>

namespace Rules::Toolchains {

namespace {

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The emulator keeps its virtual devices in ANDROID_AVD_HOME, else ANDROID_USER_HOME/avd, else
// ~/.android/avd.
FilePath avdFolder(const Core::ScanContext& context) {
    const QByteArray avdHome = context.variable("ANDROID_AVD_HOME");
    if (avdHome.startsWith('/'))
        return trimmedPath(avdHome);
    const QByteArray userHome = context.variable("ANDROID_USER_HOME");
    if (userHome.startsWith('/'))
        return trimmedPath(userHome) + "/avd";
    return context.inHome(".android/avd");
}

// The system images the virtual devices are made from; nothing when one of them cannot be read.
std::optional<QSet<QByteArray>> androidImagesInUse(const Core::ScanContext& context) {
    QSet<QByteArray> images;
    const FilePath avds = avdFolder(context);
    for (const ListedEntry& entry : listFolder(avds)) {
        if (entry.isDirectory || !entry.name.endsWith(".ini"))
            continue;
        const SmallFile description = readSmallFile(entry.path);
        if (description.state == SmallFile::State::missing)
            continue;
        if (description.state != SmallFile::State::read)
            return std::nullopt;
        // The emulator reads "path" and falls back on "path.rel", relative to the folder above
        // the devices' folder, when "path" does not lead to the device.
        QList<FilePath> places;
        if (const std::optional<QByteArray> path = iniValue(description.text, "path");
            path && path->startsWith('/'))
            places.append(*path);
        if (const std::optional<QByteArray> relative = iniValue(description.text, "path.rel");
            relative && !relative->isEmpty() && !relative->startsWith('/'))
            places.append(avds.left(avds.lastIndexOf('/')) + '/' + *relative);
        SmallFile config;
        for (const FilePath& place : places) {
            config = readSmallFile(place + "/config.ini");
            if (config.state != SmallFile::State::missing)
                break;
        }
        if (config.state != SmallFile::State::read)
            return std::nullopt;
        const std::optional<QByteArray> sysdir = iniValue(config.text, "image.sysdir.1");
        const std::optional<QByteArray> image = sysdir ? androidImageOf(*sysdir) : std::nullopt;
        if (!image)
            return std::nullopt;
        images.insert(*image);
    }
    return images;
}

} // namespace

QList<ScanItem> sdkmanItems(const Core::ScanContext& context) {
    QList<ScanItem> found;
    const FilePath root = toolFolder(context, "SDKMAN_DIR", ".sdkman");
    for (const ListedEntry& tool : versionFolders(context, root + "/candidates")) {
        QList<ListedEntry> versions = versionFolders(context, tool.path);
        versions.removeIf([](const ListedEntry& entry) { return entry.name == "current"; });
        // The current version is the one the "current" link leads to, however it is written;
        // without such a link, or when it leads to none of them, the tool offers nothing.
        const FilePath current = tool.path + "/current";
        struct stat link {};
        struct stat target {};
        if (::lstat(current.constData(), &link) != 0 || !S_ISLNK(link.st_mode) ||
            ::stat(current.constData(), &target) != 0)
            continue;
        const bool leadsToOne = std::any_of(versions.cbegin(), versions.cend(), [&](const auto& v) {
            struct stat st {};
            return ::lstat(v.path.constData(), &st) == 0 && sameFile(st, target);
        });
        if (!leadsToOne)
            continue;
        for (const ListedEntry& version : versions) {
            if (isCancelled())
                return found;
            struct stat st {};
            if (::lstat(version.path.constData(), &st) != 0 || sameFile(st, target))
                continue;
            const QString name = nameText(tool.name) + ' ' + nameText(version.name);
            appendToolchainItem(found, version.path, QStringLiteral("SDKMAN ") + name,
                                QStringLiteral("sdk install ") + name);
        }
    }
    return found;
}

// Which server a connected editor needs cannot be told from here; the newest of each kind is
// the one the editor installed last, and stays.
QList<ScanItem> vscodeServerItems(const Core::ScanContext& context) {
    QList<ScanItem> found;
    const FilePath root = context.inHome(".vscode-server");
    for (const QByteArray folder : {"bin", "cli/servers"}) {
        QList<ScanItem> candidates;
        QList<Timestamp> dates;
        bool undated = false;
        for (const ListedEntry& version : versionFolders(context, root + '/' + folder)) {
            if (isCancelled())
                return found;
            const DiskSizer::Measurement size = DiskSizer::measure(version.path);
            const std::optional<Timestamp> own = modificationDate(version.path);
            if (!own) {
                undated = true;
                break;
            }
            dates.append(std::max(*own, size.newest.value_or(*own)));
            candidates.append(toolchainItem(
                version.path, QStringLiteral("VS Code server ") + nameText(version.name),
                QStringLiteral("VS Code"), size));
        }
        if (undated || candidates.isEmpty())
            continue;
        const Timestamp newest = *std::max_element(dates.cbegin(), dates.cend());
        for (qsizetype i = 0; i < candidates.size(); ++i) {
            if (dates.at(i) < newest && candidates.at(i).size >= toolchainMinimum)
                found.append(candidates.at(i));
        }
    }
    return found;
}

QList<ScanItem> androidImageItems(const Core::ScanContext& context) {
    const FilePath sdk = toolFolder(context, "ANDROID_HOME", "Android/Sdk");
    QList<std::pair<QByteArray, FilePath>> images;
    for (const ListedEntry& api : versionFolders(context, sdk + "/system-images")) {
        for (const ListedEntry& tag : versionFolders(context, api.path)) {
            for (const ListedEntry& abi : versionFolders(context, tag.path))
                images.append({api.name + '/' + tag.name + '/' + abi.name, abi.path});
        }
    }
    if (images.isEmpty())
        return {};
    const std::optional<QSet<QByteArray>> inUse = androidImagesInUse(context);
    if (!inUse)
        return {};

    QList<ScanItem> found;
    for (const auto& [image, path] : images) {
        if (isCancelled())
            break;
        if (inUse->contains(image))
            continue;
        QByteArray package = image;
        package.replace('/', ';');
        appendToolchainItem(found, path, QStringLiteral("Android system image ") + nameText(image),
                            QStringLiteral("sdkmanager \"system-images;") + nameText(package) +
                                QStringLiteral("\""));
    }
    return found;
}

} // namespace Rules::Toolchains
