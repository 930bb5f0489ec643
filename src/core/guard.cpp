#include "core/guard.h"

#include "core/mount_points.h"
#include "core/platform_folders.h"
#include "core/scan_context.h"

#include <array>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Core {

namespace {

// Folders of the home that hold settings, keys or a tool's whole installation beside what can
// go: never offered or cleaned whole, whatever a rule finds.
constexpr std::array<const char*, 32> protectedFolders{".config",
                                                       ".local",
                                                       ".local/share",
                                                       ".local/state",
                                                       ".local/bin",
                                                       ".cache",
                                                       ".ssh",
                                                       ".gnupg",
                                                       ".pki",
                                                       ".var",
                                                       ".var/app",
                                                       "snap",
                                                       ".local/share/Trash",
                                                       ".npm",
                                                       ".yarn",
                                                       ".m2",
                                                       ".gradle",
                                                       ".cargo",
                                                       ".rustup",
                                                       "go",
                                                       "go/pkg",
                                                       ".conda",
                                                       ".pyenv",
                                                       ".pyenv/versions",
                                                       ".nvm",
                                                       ".sdkman",
                                                       ".vscode-server",
                                                       "Android",
                                                       "Android/Sdk",
                                                       "miniconda3",
                                                       "anaconda3",
                                                       ".nuget"};

QList<QByteArray> platformProtectedLocations(const FilePath& home, const PlatformFolders& folders) {
    QList<QByteArray> locations;
    for (const char* folder : protectedFolders)
        locations.append(folder);
    // The Trash's own folders: its entries may be offered, never the folders that hold them.
    const FilePath trash = joinedPath(trimmedPath(folders.data), "Trash");
    QList<FilePath> resolved{folders.cache,    folders.data,    folders.state,      trash,
                             trash + "/files", trash + "/info", trash + "/expunged"};
    for (const FilePath& user : folders.user)
        resolved.append(user);
    for (const FilePath& folder : resolved) {
        const std::optional<QByteArray> relative = relativeTo(home, folder);
        if (relative && !locations.contains(*relative))
            locations.append(*relative);
    }
    return locations;
}

// Is the folder the home, an allowed root or an existing protected location? Read afresh on each
// call: these folders come and go.
bool isGuardedFolder(const struct stat& folder, const ScanContext& context) {
    for (const FilePath& base : QList<FilePath>{context.home()} + allowedRoots()) {
        struct stat st {};
        if (::stat(base.constData(), &st) != 0)
            continue; // nothing protected can exist below it either
        if (st.st_dev == folder.st_dev && st.st_ino == folder.st_ino)
            return true;
        // The list names each folder before the ones inside it: below a missing one, skip.
        QByteArray missing;
        for (const QByteArray& location : context.guardedLocations()) {
            if (!missing.isEmpty() && location.startsWith(missing + '/'))
                continue;
            missing.clear();
            const FilePath path = base.endsWith('/') ? base + location : base + '/' + location;
            if (::stat(path.constData(), &st) != 0) {
                missing = location;
                continue;
            }
            if (st.st_dev == folder.st_dev && st.st_ino == folder.st_ino)
                return true;
        }
    }
    return false;
}

} // namespace

FilePath normalisedPath(const FilePath& path) {
    if (!path.startsWith('/'))
        return path;
    QList<QByteArray> parts;
    bool keptParent = false;
    for (const QByteArray& part : path.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == ".." && !keptParent && !parts.isEmpty()) {
            const FilePath above = '/' + parts.join('/');
            struct stat st {};
            if (::lstat(above.constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
                parts.removeLast();
                continue;
            }
        }
        if (part == "..")
            keptParent = true;
        parts.append(part);
    }
    return '/' + parts.join('/');
}

bool holdsParentStep(const FilePath& path) {
    return path == ".." || path.startsWith("../") || path.contains("/../") || path.endsWith("/..");
}

const QList<FilePath>& allowedRoots() {
    static const QList<FilePath> roots{"/opt/homebrew/var", "/usr/local/var"};
    return roots;
}

const QList<QByteArray>& protectedLocations() {
    static const QList<QByteArray> locations{
        "Library",
        "Library/Caches",
        "Library/Logs",
        "Library/Developer",
        "Library/Developer/Xcode",
        "Library/Developer/Xcode/DerivedData",
        "Library/Developer/Xcode/iOS DeviceSupport",
        "Library/Developer/CoreSimulator",
        "Library/Application Support",
        "Library/Preferences",
        "Library/Mobile Documents",
        "Library/Containers",
        "Library/Group Containers",
        "Library/Keychains",
        "Library/Mail",
        "Library/Messages",
        "Library/CloudStorage",
        "Documents",
        "Desktop",
        "Downloads",
        "Pictures",
        "Movies",
        "Music",
    };
    return locations;
}

QList<QByteArray> guardedLocationsFor(const FilePath& home, const PlatformFolders& folders) {
    QList<QByteArray> all = protectedLocations();
    for (const QByteArray& location : platformProtectedLocations(home, folders)) {
        if (!all.contains(location))
            all.append(location);
    }
    return all;
}

bool isSafeToClean(const FilePath& path, const ScanContext& context) {
    const FilePath standard = normalisedPath(path);
    if (!standard.startsWith('/') || holdsParentStep(standard))
        return false;

    qsizetype baseLength = -1;
    for (const FilePath& base : QList<FilePath>{context.home()} + allowedRoots()) {
        // A home that could not be determined must not make the whole disk its inside.
        if (!base.startsWith('/') || base.size() < 2)
            continue;
        if (standard.startsWith(base + '/')) {
            baseLength = base.size();
            break;
        }
    }
    if (baseLength < 0)
        return false;

    const QByteArray rest = standard.mid(baseLength + 1);
    if (!rest.contains('/') || context.guardedLocations().contains(rest))
        return false;

    struct stat st {};
    std::uint64_t mount = 0;
    if (MountPoints::statEntry(AT_FDCWD, standard.constData(), 0, st, mount) != 0 ||
        st.st_uid != ::geteuid())
        return false;
    if (!S_ISDIR(st.st_mode))
        return true;
    // A bind mount shows the home, or a protected folder, under a name the checks above accept.
    // A folder can only appear under a second name through a second mount, so one that lies on
    // its base folder's own mount is itself; only the others are compared (a few dozen stats,
    // too many to pay for every folder of a large clean).
    struct statx base {};
    if (::statx(AT_FDCWD, standard.left(baseLength).constData(), 0, STATX_MNT_ID, &base) == 0 &&
        (base.stx_mask & STATX_MNT_ID) && base.stx_mnt_id == mount)
        return true;
    return !isGuardedFolder(st, context);
}

bool liesInAllowedPlace(const FilePath& path, const ScanContext& context) {
    const FilePath normal = normalisedPath(path);
    if (!normal.startsWith('/') || holdsParentStep(normal))
        return false;
    for (const FilePath& base : QList<FilePath>{context.home()} + allowedRoots()) {
        if (!base.startsWith('/') || base.size() < 2 || !normal.startsWith(base + '/'))
            continue;
        const QByteArray rest = normal.mid(base.size() + 1);
        return rest.contains('/') && !context.guardedLocations().contains(rest);
    }
    return false;
}

} // namespace Core
