/*
 * Finds SDKMAN versions, VS Code servers and Android system images that can be offered for
 * removal. For SDKMAN and Android the code first gathers what is in use, from links, project files
 * and device descriptions, and offers the rest; the servers are compared by date alone. Doubt
 * always leads to fewer items: a source that cannot be read or understood stops the search or
 * skips the tool or folder concerned. Cancellation returns what was found up to then.
 */
#include "rules/toolchain_tools.h"

#include "rules/rule_toolkit.h"
#include "rules/small_file.h"
#include "rules/toolchain_settings.h"
#include "scan/cancellation.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace Rules::Toolchains {

namespace {

// An inode number is unique only within its file system, so the device must match too. This
// recognises one folder behind differently written paths.
bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The emulator keeps its virtual devices in the first of these that is a folder:
// ANDROID_AVD_HOME, ANDROID_EMULATOR_HOME/avd, ANDROID_USER_HOME/avd,
// ANDROID_SDK_HOME/.android/avd, ~/.android/avd. Empty when none is; nothing when one of them
// cannot be looked at.
std::optional<FilePath> avdFolder(const Core::ScanContext& context) {
    QList<FilePath> candidates;
    // An unset or relative value adds no candidate. ANDROID_USER_HOME=/data/a adds "/data/a/avd".
    const auto add = [&](const char* variable, const char* below) {
        const QByteArray value = context.variable(variable);
        if (value.startsWith('/'))
            candidates.append(trimmedPath(value) + below);
    };
    add("ANDROID_AVD_HOME", "");
    add("ANDROID_EMULATOR_HOME", "/avd");
    add("ANDROID_USER_HOME", "/avd");
    add("ANDROID_SDK_HOME", "/.android/avd");
    candidates.append(context.inHome(".android/avd"));
    for (const FilePath& candidate : candidates) {
        struct stat st {};
        if (::stat(candidate.constData(), &st) == 0) {
            // stat follows links, so a link to a folder counts. Something that is not a folder is
            // passed over for the next candidate.
            if (S_ISDIR(st.st_mode))
                return candidate;
        } else if (errno != ENOENT && errno != ENOTDIR) {
            // Another error, such as a denied permission, may hide the folder that is really used,
            // so going on to a later candidate could give the wrong one.
            return std::nullopt;
        }
    }
    return FilePath();
}

// The system images the virtual devices are made from; nothing when one of them cannot be read.
std::optional<QSet<QByteArray>> androidImagesInUse(const Core::ScanContext& context) {
    QSet<QByteArray> images;
    const std::optional<FilePath> folder = avdFolder(context);
    if (!folder)
        return std::nullopt;
    // Without a devices folder no image is in use. The empty set says so, while nullopt means
    // unknown and makes androidImageItems offer nothing.
    if (folder->isEmpty())
        return images;
    const FilePath& avds = *folder;
    const std::optional<QList<ListedEntry>> listed = listedIfReadable(avds);
    if (!listed)
        return std::nullopt;
    for (const ListedEntry& entry : *listed) {
        if (entry.isDirectory || !entry.name.endsWith(".ini"))
            continue;
        // Missing here means the entry went away after the listing or is a link to nothing, so it
        // describes no device.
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
        // With the devices in /h/.android/avd, a "path.rel" of "avd/p.avd" gives
        // /h/.android/avd/p.avd.
        if (const std::optional<QByteArray> relative = iniValue(description.text, "path.rel");
            relative && !relative->isEmpty() && !relative->startsWith('/'))
            places.append(avds.left(avds.lastIndexOf('/')) + '/' + *relative);
        // Starts as missing, so a description without a usable place fails the check below just
        // like one whose places do not exist. A config that exists but cannot be read ends the
        // search too.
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
        // One device whose image cannot be told makes the whole answer unknown, because any
        // installed image might be the one it needs.
        if (!image)
            return std::nullopt;
        images.insert(*image);
    }
    return images;
}

} // namespace

// Reads the pins of all .sdkmanrc files first, then judges each tool on its own. A version stays
// when it is the current one, is selected by an asdf word or is pinned by name.
QList<ScanItem> sdkmanItems(const Core::ScanContext& context, const PinnedVersionFiles& pins) {
    QList<ScanItem> found;
    const FilePath root = toolFolder(context, "SDKMAN_DIR", ".sdkman");
    const QList<ListedEntry> tools = versionFolders(context, root + "/candidates");
    if (tools.isEmpty())
        return found;
    // With sdkman_auto_env, an .sdkmanrc switches versions in its folder and below.
    QHash<QByteArray, QList<QByteArray>> pinned;
    const std::optional<QList<VersionFile>> files = pins.named({".sdkmanrc"});
    if (!files)
        return found;
    for (const VersionFile& file : *files) {
        const std::optional<QList<ToolVersions>> lines = parseSdkmanrc(file.text);
        if (!lines)
            return found;
        // Pins from several files add up: if one project pins a Java 17 and another a Java 21,
        // both stay.
        for (const ToolVersions& line : *lines)
            pinned[line.tool] += line.versions;
    }
    for (const ListedEntry& tool : tools) {
        QList<ListedEntry> versions = versionFolders(context, tool.path);
        // "current" is the link to a version, not a version, and must not be offered itself.
        versions.removeIf([](const ListedEntry& entry) { return entry.name == "current"; });
        // The current version is the one the "current" link leads to, however it is written;
        // without such a link, or when it leads to none of them, the tool offers nothing.
        const FilePath current = tool.path + "/current";
        struct stat link {};
        struct stat target {};
        // lstat looks at the link itself and stat at what it leads to, so a real folder named
        // "current" or a dangling link skips the tool.
        if (::lstat(current.constData(), &link) != 0 || !S_ISLNK(link.st_mode) ||
            ::stat(current.constData(), &target) != 0)
            continue;
        // Versions are compared without following links. If the current version is itself a link
        // to a folder elsewhere, nothing matches and the tool offers nothing.
        const bool leadsToOne = std::any_of(versions.cbegin(), versions.cend(), [&](const auto& v) {
            struct stat st {};
            return ::lstat(v.path.constData(), &st) == 0 && sameFile(st, target);
        });
        if (!leadsToOne)
            continue;
        // asdf and mise name the same tools ("java temurin-17.0.8+7", "gradle 8.5").
        const std::optional<QList<QByteArray>> asdf = pins.toolVersions({tool.name});
        if (!asdf)
            return found;
        QSet<QByteArray> inUse;
        bool known = true;
        for (const QByteArray& word : *asdf) {
            const VersionWord kind = kindOfVersionWord(word);
            if (kind == VersionWord::nothing)
                continue;
            if (kind == VersionWord::path) {
                // The word has the form "path:/some/folder"; mid(5) drops the five characters of
                // "path:".
                for (const QByteArray& version : versionsHolding(word.mid(5), tool.path))
                    inUse.insert(version);
                continue;
            }
            if (kind == VersionWord::unknown) {
                // A word that cannot be interpreted skips just this tool; the loop goes on with
                // the next one.
                known = false;
                break;
            }
            // asdf's Java names number some vendors' builds their own way ("zulu-17.44.53"
            // is SDKMAN's 17.0.8-zulu): every version of the same major one stays.
            static const QRegularExpression major(QStringLiteral("\\d+"));
            // For Java, "temurin-17.0.8+7" is reduced to its first run of digits, "17"; for other
            // tools the word stays whole, such as "8.5". A Java word without digits leaves this
            // empty, and then only an equal name keeps a version.
            const QByteArray wanted = tool.name == "java"
                                          ? major.match(QString::fromUtf8(word)).captured().toUtf8()
                                          : word;
            for (const ListedEntry& version : versions) {
                if (version.name == word ||
                    (!wanted.isEmpty() && versionNumberSelects(wanted, version.name)))
                    inUse.insert(version.name);
            }
        }
        if (!known)
            continue;
        for (const QByteArray& version : pinned.value(tool.name))
            inUse.insert(version);
        for (const ListedEntry& version : versions) {
            if (isCancelled())
                return found;
            struct stat st {};
            // Also passes over a version that has disappeared since the listing.
            if (::lstat(version.path.constData(), &st) != 0 || sameFile(st, target) ||
                inUse.contains(version.name))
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
    // Each folder is judged separately, so each keeps its own newest version.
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
                // An undated version might be the newest, so nothing from this folder can be
                // offered.
                undated = true;
                break;
            }
            // The later of the folder's own date and the newest date measured inside counts: a
            // folder from day 10 with a file from day 14 is dated day 14. This list grows in step
            // with candidates, so one index fits both.
            dates.append(std::max(*own, size.newest.value_or(*own)));
            candidates.append(toolchainItem(
                version.path, QStringLiteral("VS Code server ") + nameText(version.name),
                QStringLiteral("VS Code"), size));
        }
        if (undated || candidates.isEmpty())
            continue;
        const Timestamp newest = *std::max_element(dates.cbegin(), dates.cend());
        for (qsizetype i = 0; i < candidates.size(); ++i) {
            // Versions that tie for newest all stay: of the dates 10, 14 and 14 only the first can
            // be offered. The size limit applies after the newest is chosen, so a small newest
            // version does not pass its place to an older one.
            if (dates.at(i) < newest && candidates.at(i).size >= toolchainMinimum)
                found.append(candidates.at(i));
        }
    }
    return found;
}

// Images lie three folders deep, and the joined folder names, such as
// "android-34/google_apis/x86_64", are the key looked up among the images in use.
QList<ScanItem> androidImageItems(const Core::ScanContext& context) {
    const FilePath sdk = toolFolder(context, "ANDROID_HOME", "Android/Sdk");
    QList<std::pair<QByteArray, FilePath>> images;
    for (const ListedEntry& api : versionFolders(context, sdk + "/system-images")) {
        for (const ListedEntry& tag : versionFolders(context, api.path)) {
            for (const ListedEntry& abi : versionFolders(context, tag.path))
                images.append({api.name + '/' + tag.name + '/' + abi.name, abi.path});
        }
    }
    // Without installed images there is no need to read the virtual devices.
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
        // sdkmanager separates the parts with semicolons, as in "android-34;google_apis;x86_64". A
        // shell would end the command at the first one, hence the quotes in the text below.
        QByteArray package = image;
        package.replace('/', ';');
        appendToolchainItem(found, path, QStringLiteral("Android system image ") + nameText(image),
                            QStringLiteral("sdkmanager \"system-images;") + nameText(package) +
                                QStringLiteral("\""));
    }
    return found;
}

} // namespace Rules::Toolchains
