#include "clean/cleaner.h"

#include "clean/destination_check.h"
#include "clean/error_text.h"
#include "clean/held_mounts.h"
#include "clean/item_location.h"
#include "clean/move_entry.h"
#include "clean/safe_remove.h"
#include "clean/trash.h"
#include "clean/volume_id.h"
#include "rules/rules.h"

#include <QMutex>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <variant>

namespace Cleaner {

namespace {

const QString protectedText = QStringLiteral("Protected location — skipped");
const QString goneText = QStringLiteral("Already gone");

QMutex toolMutex;
QString& toolPath() {
    static QString path = QStringLiteral("/usr/bin/xcrun");
    return path;
}

CleanOutcome success(qint64 freed, std::optional<FilePath> movedTo = std::nullopt) {
    return {freed, std::nullopt, std::move(movedTo)};
}

FilePath parentOf(const FilePath& path) {
    const FilePath trimmed = trimmedPath(path);
    const qsizetype slash = trimmed.lastIndexOf('/');
    return slash <= 0 ? FilePath("/") : trimmed.left(slash);
}

// The guard of the scan, asked again, and the item's folder reached without following a link.
// A folder on the way that became a link since the scan is refused like a protected place: the
// guard itself reads the path through such a link and would accept it.
std::variant<ItemLocation, CleanOutcome> admit(const FilePath& path) {
    if (!Rules::isSafeToClean(path)) {
        // The guard also refuses what no longer exists; inside the allowed places that is an
        // item removed since the scan.
        struct stat status {};
        if (liesInAllowedPlace(path) && ::lstat(path.constData(), &status) != 0)
            return CleanOutcome::failure(goneText);
        return CleanOutcome::failure(protectedText);
    }
    ItemLocation location = locateItem(path);
    switch (location.status) {
    case ItemLocation::Status::found:
        return location;
    case ItemLocation::Status::gone:
        return CleanOutcome::failure(goneText);
    case ItemLocation::Status::failed:
        return CleanOutcome::failure(errorText(location.error));
    case ItemLocation::Status::outside:
    case ItemLocation::Status::redirected:
        break;
    }
    return CleanOutcome::failure(protectedText);
}

// Cuts a regular file to length zero; anything else gives the error truncate(2) would.
int truncateEntry(int parentFd, const FilePath& name) {
    struct stat status {};
    if (::fstatat(parentFd, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (S_ISDIR(status.st_mode))
        return EISDIR;
    if (!S_ISREG(status.st_mode))
        return EINVAL;
    const int fd = ::openat(parentFd, name.constData(),
                            O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = ::ftruncate(fd, 0) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

CleanOutcome emptyFile(const ItemLocation& location, const ScanItem& item) {
    struct stat status {};
    const int parentFd = location.parent.get();
    if (::fstatat(parentFd, location.name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(status.st_mode))
            return CleanOutcome::failure(QStringLiteral("Not a file"));
        if (S_ISLNK(status.st_mode)) {
            // The link is followed, but only to a file the guard accepts in its own right.
            char* resolved = ::realpath(location.path.constData(), nullptr);
            if (!resolved)
                return CleanOutcome::failure(errorText(errno));
            const FilePath target(resolved);
            ::free(resolved);
            const std::variant<ItemLocation, CleanOutcome> admitted = admit(target);
            if (const auto* refused = std::get_if<CleanOutcome>(&admitted))
                return refused->error == goneText ? CleanOutcome::failure(errorText(ENOENT))
                                                  : *refused;
            const ItemLocation& real = std::get<ItemLocation>(admitted);
            if (const int error = truncateEntry(real.parent.get(), real.name))
                return CleanOutcome::failure(errorText(error));
            return success(item.size);
        }
    }
    if (const int error = truncateEntry(parentFd, location.name))
        return CleanOutcome::failure(errorText(error));
    return success(item.size);
}

CleanOutcome move(const ItemLocation& location, const ScanItem& item, const FilePath& folder) {
    const UniqueFd folderFd(
        ::open(trimmedPath(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd)
        return CleanOutcome::failure(errorText(errno));
    if (liesInsideItem(folderFd.get(), location))
        return CleanOutcome::failure(QStringLiteral("The destination lies inside the item"));
    const FilePath destination = uniqueDestination(location.path, folder);
    const bool sameVolume = volumeIdentifier(location.path) == volumeIdentifier(destination);
    const MoveResult moved = moveEntryReporting(location.parent.get(), location.name,
                                                folderFd.get(), lastComponent(destination));
    if (moved.error && moved.copiedWhole)
        // Both halves exist now; the copy is whole, so it is what Undo brings back.
        return {0,
                QStringLiteral("Copied to ") + displayText(destination) +
                    QStringLiteral(", but part of it is still here: ") + *moved.error,
                destination};
    if (moved.error)
        return CleanOutcome::failure(*moved.error);
    return success(sameVolume ? 0 : item.size, destination);
}

} // namespace

QString simulatorToolPath() {
    const QMutexLocker lock(&toolMutex);
    return toolPath();
}

void setSimulatorToolPath(const QString& path) {
    const QMutexLocker lock(&toolMutex);
    toolPath() = path;
}

CleanOutcome apply(const CleanAction& action, const ScanItem& item) {
    if (item.kind == ScanItem::Kind::unavailableSimulators) {
        const std::optional<Rules::ToolResult> result =
            Rules::runTool(simulatorToolPath(), {QStringLiteral("simctl"), QStringLiteral("delete"),
                                                 QStringLiteral("unavailable")});
        if (!result || result->status != 0)
            return CleanOutcome::failure(QStringLiteral("xcrun simctl delete unavailable failed"));
        return success(item.size);
    }

    std::variant<ItemLocation, CleanOutcome> admitted = admit(item.url);
    if (auto* refused = std::get_if<CleanOutcome>(&admitted))
        return *refused;
    const ItemLocation& location = std::get<ItemLocation>(admitted);

    struct stat status {};
    if (::fstatat(location.parent.get(), location.name.constData(), &status, AT_SYMLINK_NOFOLLOW) !=
        0)
        return CleanOutcome::failure(goneText);
    if (action.kind != CleanAction::Kind::emptyFile && holdsMountPoint(location))
        return CleanOutcome::failure(QStringLiteral("Holds a mounted folder — unmount it first"));

    switch (action.kind) {
    case CleanAction::Kind::trash: {
        Trash::Placed placed = Trash::put(location.parent.get(), location.name, location.path);
        if (!placed.path)
            return CleanOutcome::failure(placed.error);
        return success(item.size, std::move(placed.path));
    }
    case CleanAction::Kind::deleteItem:
        if (const int error = removeTree(location.parent.get(), location.name))
            return CleanOutcome::failure(errorText(error));
        return success(item.size);
    case CleanAction::Kind::emptyFile:
        return emptyFile(location, item);
    case CleanAction::Kind::move:
        return move(location, item, action.folder);
    }
    return CleanOutcome::failure(errorText(EINVAL));
}

std::optional<QString> moveBack(const FilePath& current, const FilePath& original) {
    struct stat status {};
    if (::lstat(original.constData(), &status) == 0)
        return QStringLiteral("Something already exists at ") +
               displayText(lastComponent(original));

    const FilePath originalFolder = parentOf(original);
    if (const int error = makeFolders(originalFolder, 0777))
        return errorText(error);

    // Mostly a rename within one volume; only a move across volumes needs the folders open.
    const int renamed = renameNoReplace(AT_FDCWD, current, AT_FDCWD, original);
    if (renamed != 0 && renamed != EXDEV)
        return errorText(renamed);
    if (renamed == EXDEV) {
        const UniqueFd fromFd(
            ::open(parentOf(current).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!fromFd)
            return errorText(errno);
        const UniqueFd toFd(::open(originalFolder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!toFd)
            return errorText(errno);
        if (std::optional<QString> error = moveEntry(fromFd.get(), lastComponent(current),
                                                     toFd.get(), lastComponent(original)))
            return error;
    }
    Trash::forget(current);
    return std::nullopt;
}

FilePath uniqueDestination(const FilePath& item, const FilePath& folder) {
    const FilePath trimmed = trimmedPath(folder);
    const FilePath prefix = trimmed.endsWith('/') ? trimmed : trimmed + '/';
    const FilePath name = lastComponent(item);
    FilePath candidate = prefix + name;
    struct stat status {};
    // Bounded only so that a file system claiming everything exists cannot hang the caller.
    for (qint64 counter = 2; ::lstat(candidate.constData(), &status) == 0 && counter < 1000000;
         ++counter)
        candidate = prefix + name + ' ' + QByteArray::number(counter);
    return candidate;
}

std::optional<QString> volumeIdentifier(const FilePath& path) {
    return volumeIdentifierOf(path);
}

} // namespace Cleaner
