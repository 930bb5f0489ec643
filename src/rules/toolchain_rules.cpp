#include "rules/rules.h"

#include "rules/platform_folders.h"
#include "rules/project_survey.h"
#include "rules/rule_support.h"
#include "rules/small_file.h"
#include "rules/toolchain_settings.h"
#include "scan/cancellation.h"
#include "scan/disk_sizer.h"

#include <QSet>

#include <cstdlib>
#include <sys/stat.h>

// Each tool answers on its own: when what one of them uses cannot be worked out, that tool
// offers nothing and the others still do.
namespace Rules {

namespace {

using namespace Toolchains;

constexpr qint64 toolchainMinimum = 10 * MiB;

// The tool's folder: the variable when it holds an absolute path (read on every scan: the
// variable belongs to the user's session, not to this process's start), else its usual place.
FilePath toolFolder(const char* variable, const QByteArray& usual) {
    const QByteArray value = qgetenv(variable);
    return value.startsWith('/') ? trimmedPath(value) : inHome(usual);
}

// Is every folder from the home down to this one a real folder? A clean never follows a link
// on its way to an item, so what lies beyond one is not offered at all.
bool reachedWithoutLinks(const FilePath& folder) {
    const std::optional<QByteArray> relative = relativeToHome(folder);
    if (!relative)
        return true; // outside the home the guard refuses it anyway
    FilePath path = home();
    for (const QByteArray& part : relative->split('/')) {
        path += '/' + part;
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            return false;
    }
    return true;
}

// The installed versions in a folder: its real folders. A link is the user's own arrangement
// (a linked toolchain, a virtualenv's name) and never an installed version.
QList<ListedEntry> versionFolders(const FilePath& folder) {
    if (!reachedWithoutLinks(folder))
        return {};
    QList<ListedEntry> versions = listFolder(folder);
    versions.removeIf(
        [](const ListedEntry& entry) { return !entry.isDirectory || entry.isSymbolicLink; });
    return versions;
}

QString nameText(const QByteArray& name) {
    return QString::fromUtf8(name);
}

std::optional<ScanItem> versionItem(const FilePath& path, const QString& displayName,
                                    const QString& reinstall) {
    const DiskSizer::Measurement size = DiskSizer::measure(path);
    if (size.bytes < toolchainMinimum)
        return std::nullopt;
    ScanItem item;
    item.url = path;
    item.displayName = displayName;
    item.size = size.bytes;
    item.modified = size.newest ? size.newest : modificationDate(path);
    item.category = CleanupCategory::toolchains;
    item.risk = Risk::review;
    item.note = QStringLiteral("Not used by any project found — reinstall with ") + reinstall +
                QStringLiteral(" if needed");
    return item;
}

void append(QList<ScanItem>& into, std::optional<ScanItem> item) {
    if (item)
        into.append(std::move(*item));
}

// The texts of the projects' version files of these names; nothing when one cannot be read.
std::optional<QList<QByteArray>> projectFiles(const ProjectSurvey& survey,
                                              const QSet<QByteArray>& names) {
    QList<QByteArray> texts;
    for (const SurveyedProject& project : survey.projects()) {
        for (const ListedEntry& entry : project.entries) {
            if (!names.contains(entry.name))
                continue;
            const SmallFile file = readSmallFile(entry.path);
            if (file.state == SmallFile::State::unreadable)
                return std::nullopt;
            if (file.state == SmallFile::State::read)
                texts.append(file.text);
        }
    }
    return texts;
}

QList<ScanItem> rustupItems(const ProjectSurvey& survey) {
    const FilePath root = toolFolder("RUSTUP_HOME", ".rustup");
    const QList<ListedEntry> toolchains = versionFolders(root + "/toolchains");
    if (toolchains.isEmpty())
        return {};
    const SmallFile settingsFile = readSmallFile(root + "/settings.toml");
    if (settingsFile.state != SmallFile::State::read)
        return {};
    const std::optional<RustupSettings> settings = parseRustupSettings(settingsFile.text);
    if (!settings)
        return {};
    QList<QByteArray> channels = settings->overrides;
    channels.append(settings->defaultToolchain);
    // The session that runs the scan may itself pin a toolchain.
    channels.append(qgetenv("RUSTUP_TOOLCHAIN"));
    const std::optional<QList<QByteArray>> files =
        projectFiles(survey, {"rust-toolchain", "rust-toolchain.toml"});
    if (!files)
        return {};
    for (const QByteArray& text : *files) {
        const std::optional<QByteArray> channel = parseRustToolchainFile(text);
        if (!channel)
            return {};
        channels.append(*channel);
    }

    QList<ScanItem> found;
    for (const ListedEntry& toolchain : toolchains) {
        if (isCancelled())
            break;
        const bool inUse = std::any_of(channels.cbegin(), channels.cend(), [&](const auto& c) {
            return rustupChannelSelects(c, toolchain.name);
        });
        if (inUse)
            continue;
        append(found,
               versionItem(toolchain.path, QStringLiteral("rustup ") + nameText(toolchain.name),
                           QStringLiteral("rustup toolchain install ") +
                               nameText(rustupChannelOf(toolchain.name))));
    }
    return found;
}

std::optional<FilePath> realPath(const FilePath& path) {
    char* real = ::realpath(path.constData(), nullptr);
    if (!real)
        return std::nullopt;
    FilePath result(real);
    std::free(real);
    return result;
}

// The installed version a pyenv version name keeps in use: a virtualenv's name is a link to
// "<base>/envs/<name>", which keeps its base. Empty when the link leads outside the versions;
// nothing when it leads nowhere.
std::optional<QByteArray> pyenvLinkBase(const FilePath& versions, const FilePath& link) {
    const std::optional<FilePath> target = realPath(link);
    const std::optional<FilePath> realVersions = realPath(versions);
    if (!target || !realVersions)
        return std::nullopt;
    if (!target->startsWith(*realVersions + '/'))
        return QByteArray();
    return target->mid(realVersions->size() + 1).split('/').front();
}

QList<ScanItem> pyenvItems(const ProjectSurvey& survey) {
    const FilePath root = toolFolder("PYENV_ROOT", ".pyenv");
    const FilePath versionsFolder = root + "/versions";
    const QList<ListedEntry> versions = versionFolders(versionsFolder);
    if (versions.isEmpty())
        return {};
    QList<QByteArray> names = parsePyenvVersionVariable(qgetenv("PYENV_VERSION"));
    const SmallFile global = readSmallFile(root + "/version");
    if (global.state == SmallFile::State::unreadable)
        return {};
    names += parsePyenvVersionFile(global.text);
    const std::optional<QList<QByteArray>> files = projectFiles(survey, {".python-version"});
    if (!files)
        return {};
    for (const QByteArray& text : *files)
        names += parsePyenvVersionFile(text);

    QSet<QByteArray> inUse;
    for (const QByteArray& name : names) {
        // "3.9.18/envs/tools" names a virtualenv inside its base.
        const QByteArray first = name.split('/').front();
        if (first.isEmpty() || first == "." || first == "..")
            continue;
        inUse.insert(first);
        struct stat st {};
        const FilePath path = versionsFolder + '/' + first;
        if (::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
            const std::optional<QByteArray> base = pyenvLinkBase(versionsFolder, path);
            if (!base)
                return {};
            inUse.insert(*base);
        }
        // pyenv takes a version prefix ("3.12") as the latest it prefixes; every one of them
        // stays, as which is latest is pyenv's call.
        for (const ListedEntry& version : versions) {
            if (version.name.startsWith(first + '.') || version.name.startsWith(first + '-'))
                inUse.insert(version.name);
        }
    }

    QList<ScanItem> found;
    for (const ListedEntry& version : versions) {
        if (isCancelled())
            break;
        if (inUse.contains(version.name))
            continue;
        append(found, versionItem(version.path, QStringLiteral("pyenv ") + nameText(version.name),
                                  QStringLiteral("pyenv install ") + nameText(version.name)));
    }
    return found;
}

QList<ScanItem> nvmItems(const ProjectSurvey& survey) {
    const FilePath root = toolFolder("NVM_DIR", ".nvm");
    const QList<ListedEntry> versions = versionFolders(root + "/versions/node");
    if (versions.isEmpty())
        return {};
    QList<QByteArray> installed;
    for (const ListedEntry& version : versions)
        installed.append(version.name);
    const NvmAliasReader readAlias = [&root](const QByteArray& name) {
        return readSmallFile(root + "/alias/" + name);
    };

    QList<QByteArray> selectors;
    // No default alias is a choice too: nvm then selects nothing in a new shell.
    const SmallFile defaultAlias = readAlias("default");
    if (defaultAlias.state == SmallFile::State::unreadable)
        return {};
    selectors.append(parseNvmSelector(defaultAlias.text));
    const std::optional<QList<QByteArray>> files = projectFiles(survey, {".nvmrc"});
    if (!files)
        return {};
    for (const QByteArray& text : *files)
        selectors.append(parseNvmSelector(text));

    QSet<QByteArray> inUse;
    for (const QByteArray& selector : selectors) {
        const std::optional<QByteArray> version =
            resolveNvmSelector(selector, installed, readAlias);
        if (!version)
            return {};
        inUse.insert(*version);
    }

    QList<ScanItem> found;
    for (const ListedEntry& version : versions) {
        if (isCancelled())
            break;
        if (inUse.contains(version.name))
            continue;
        append(found, versionItem(version.path, QStringLiteral("nvm ") + nameText(version.name),
                                  QStringLiteral("nvm install ") + nameText(version.name)));
    }
    return found;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

QList<ScanItem> sdkmanItems() {
    QList<ScanItem> found;
    const FilePath root = toolFolder("SDKMAN_DIR", ".sdkman");
    for (const ListedEntry& tool : versionFolders(root + "/candidates")) {
        QList<ListedEntry> versions = versionFolders(tool.path);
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
            append(found, versionItem(version.path, QStringLiteral("SDKMAN ") + name,
                                      QStringLiteral("sdk install ") + name));
        }
    }
    return found;
}

// Which server a connected editor needs cannot be told from here; the newest of each kind is
// the one the editor installed last, and stays.
QList<ScanItem> vscodeServerItems() {
    QList<ScanItem> found;
    const FilePath root = inHome(".vscode-server");
    for (const QByteArray folder : {"bin", "cli/servers"}) {
        QList<ScanItem> candidates;
        QList<Timestamp> dates;
        bool undated = false;
        for (const ListedEntry& version : versionFolders(root + '/' + folder)) {
            if (isCancelled())
                return found;
            const DiskSizer::Measurement size = DiskSizer::measure(version.path);
            const std::optional<Timestamp> own = modificationDate(version.path);
            if (!own) {
                undated = true;
                break;
            }
            dates.append(std::max(*own, size.newest.value_or(*own)));
            ScanItem item(version.path, QStringLiteral("VS Code server ") + nameText(version.name),
                          size.bytes, size.newest ? size.newest : own, CleanupCategory::toolchains,
                          Risk::review, ScanItem::Kind::path,
                          QStringLiteral("Not used by any project found — reinstall with VS Code "
                                         "if needed"));
            candidates.append(std::move(item));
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

// The emulator keeps its virtual devices in ANDROID_AVD_HOME, else ANDROID_USER_HOME/avd, else
// ~/.android/avd.
FilePath avdFolder() {
    const QByteArray avdHome = qgetenv("ANDROID_AVD_HOME");
    if (avdHome.startsWith('/'))
        return trimmedPath(avdHome);
    const QByteArray userHome = qgetenv("ANDROID_USER_HOME");
    if (userHome.startsWith('/'))
        return trimmedPath(userHome) + "/avd";
    return inHome(".android/avd");
}

// The system images the virtual devices are made from; nothing when one of them cannot be read.
std::optional<QSet<QByteArray>> androidImagesInUse() {
    QSet<QByteArray> images;
    const FilePath avds = avdFolder();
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

QList<ScanItem> androidImageItems() {
    const FilePath sdk = toolFolder("ANDROID_HOME", "Android/Sdk");
    QList<std::pair<QByteArray, FilePath>> images;
    for (const ListedEntry& api : versionFolders(sdk + "/system-images")) {
        for (const ListedEntry& tag : versionFolders(api.path)) {
            for (const ListedEntry& abi : versionFolders(tag.path))
                images.append({api.name + '/' + tag.name + '/' + abi.name, abi.path});
        }
    }
    if (images.isEmpty())
        return {};
    const std::optional<QSet<QByteArray>> inUse = androidImagesInUse();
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
        append(found, versionItem(path, QStringLiteral("Android system image ") + nameText(image),
                                  QStringLiteral("sdkmanager \"system-images;") +
                                      nameText(package) + QStringLiteral("\"")));
    }
    return found;
}

} // namespace

QList<ScanItem> toolchainItems(const ProjectSurvey& survey) {
    QList<ScanItem> found = rustupItems(survey);
    found += pyenvItems(survey);
    found += nvmItems(survey);
    found += sdkmanItems();
    found += vscodeServerItems();
    found += androidImageItems();
    return found;
}

} // namespace Rules
