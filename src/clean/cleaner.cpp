#include "clean/cleaner.h"

#include "clean/changed_midway.h"
#include "clean/destination_check.h"
#include "clean/entry_identity.h"
#include "clean/folder_times.h"
#include "clean/held_mounts.h"
#include "clean/item_location.h"
#include "clean/move_entry.h"
#include "clean/removable.h"
#include "clean/safe_remove.h"
#include "clean/trash.h"
#include "clean/volume_id.h"
#include "core/category_record.h"
#include "core/mount_points.h"
#include "tools/container_engines.h"
#include "tools/simulator_tool.h"
#include "tools/tool_run.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <variant>

namespace Cleaner {

namespace {

CleanOutcome success(qint64 freed, std::optional<FilePath> movedTo = std::nullopt,
                     std::optional<PlacedEntry> placed = std::nullopt) {
    return {freed, std::nullopt, std::move(movedTo), std::move(placed)};
}

// The entry a move left at `path`, looked at right after the move.
std::optional<PlacedEntry> placedAt(const FilePath& path) {
    const std::optional<EntryIdentity> identity = identityAt(AT_FDCWD, path);
    if (!identity)
        return std::nullopt;
    return PlacedEntry{*identity, {}, {}};
}

FilePath parentOf(const FilePath& path) {
    const FilePath trimmed = trimmedPath(path);
    const qsizetype slash = trimmed.lastIndexOf('/');
    return slash <= 0 ? FilePath("/") : trimmed.left(slash);
}

// The guard of the scan, asked again, and the item's folder reached without following a link.
// A folder on the way that became a link since the scan is refused like a protected place: the
// guard itself reads the path through such a link and would accept it.
std::variant<ItemLocation, CleanOutcome> admit(const FilePath& path,
                                               const Core::ScanContext& context) {
    if (!Core::isSafeToClean(path, context)) {
        // The guard also refuses what no longer exists; inside the allowed places that is an
        // item removed since the scan.
        struct stat status {};
        if (Core::liesInAllowedPlace(path, context) && ::lstat(path.constData(), &status) != 0)
            return CleanOutcome::failure(OutcomeCode::alreadyGone);
        return CleanOutcome::failure(OutcomeCode::protectedLocation);
    }
    ItemLocation location = locateItem(path, context);
    switch (location.status) {
    case ItemLocation::Status::found:
        return location;
    case ItemLocation::Status::gone:
        return CleanOutcome::failure(OutcomeCode::alreadyGone);
    case ItemLocation::Status::failed:
        return CleanOutcome::failure(Failure::system(location.error));
    case ItemLocation::Status::outside:
    case ItemLocation::Status::redirected:
        break;
    }
    return CleanOutcome::failure(OutcomeCode::protectedLocation);
}

// Cuts the item to length zero: only a regular file with a single link, so that no other name of
// the same data is emptied with it. It is opened without following a link and checked again on
// the open descriptor, so a swap between the check and the open cannot redirect the cut.
CleanOutcome emptyFile(const ItemLocation& location, const struct stat& checked,
                       const ScanItem& item) {
    if (!S_ISREG(checked.st_mode))
        return CleanOutcome::failure(OutcomeCode::notAFile);
    if (checked.st_nlink > 1)
        return CleanOutcome::failure(OutcomeCode::sharedLink);
    const UniqueFd fd(::openat(location.parent.get(), location.name.constData(),
                               O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd) {
        const int error = errno;
        if (error == ELOOP || error == EISDIR)
            return CleanOutcome::failure(OutcomeCode::notAFile);
        return CleanOutcome::failure(Failure::system(error));
    }
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0)
        return CleanOutcome::failure(Failure::system(errno));
    if (!S_ISREG(opened.st_mode))
        return CleanOutcome::failure(OutcomeCode::notAFile);
    if (opened.st_nlink > 1)
        return CleanOutcome::failure(OutcomeCode::sharedLink);
    if (opened.st_dev != checked.st_dev || opened.st_ino != checked.st_ino)
        return CleanOutcome::failure(Failure::system(changedMidwayError));
    if (::ftruncate(fd.get(), 0) != 0)
        return CleanOutcome::failure(Failure::system(errno));
    return success(item.size);
}

CleanOutcome move(const ItemLocation& location, const ScanItem& item, const FilePath& folder) {
    const UniqueFd folderFd(
        ::open(trimmedPath(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd)
        return CleanOutcome::failure(Failure::system(errno));
    if (liesInsideItem(folderFd.get(), location))
        return CleanOutcome::failure(OutcomeCode::destinationInside);
    const FilePath destination = uniqueDestination(location.path, folder);
    const bool sameVolume = volumeIdentifier(location.path) == volumeIdentifier(destination);
    const MoveResult moved = moveEntryReporting(location.parent.get(), location.name,
                                                folderFd.get(), lastComponent(destination));
    if (moved.error && moved.copiedWhole)
        // Both halves exist now; the copy is whole, so it is what Undo brings back.
        return {0, Failure{OutcomeCode::partlyMoved, moved.error->errorNumber, destination},
                destination, std::nullopt};
    if (moved.error)
        return CleanOutcome::failure(*moved.error);
    return success(sameVolume ? 0 : item.size, destination);
}

} // namespace

CleanOutcome apply(const CleanAction& action, const ScanItem& item,
                   const Core::ScanContext& context) {
    if (item.kind == ScanItem::Kind::unavailableSimulators) {
        const std::optional<Tools::ToolResult> result = Tools::runTool(
            context, context.tools().simulatorControl, Tools::simulatorDeleteArguments());
        if (!result || result->status != 0)
            return CleanOutcome::failure(OutcomeCode::toolFailed);
        return success(item.size);
    }
    if (item.kind == ScanItem::Kind::containerEngine) {
        const std::optional<Tools::EnginePrune> prune = Tools::enginePruneFor(item, context);
        if (!prune)
            return CleanOutcome::failure(OutcomeCode::engineGone);
        const std::optional<Tools::ToolResult> result =
            Tools::runTool(context, prune->executable, prune->arguments, Tools::enginePruneLimit);
        if (!result || result->status != 0)
            return CleanOutcome::failure(
                Failure{OutcomeCode::engineFailed, 0, prune->commandText().toUtf8()});
        return success(item.size);
    }

    std::variant<ItemLocation, CleanOutcome> admitted = admit(item.url, context);
    if (auto* refused = std::get_if<CleanOutcome>(&admitted))
        return *refused;
    const ItemLocation& location = std::get<ItemLocation>(admitted);

    // One look at the item serves the presence test, the mount check and the Trash's record of
    // what it moved.
    struct statx entry {};
    if (::statx(location.parent.get(), location.name.constData(), AT_SYMLINK_NOFOLLOW,
                STATX_BASIC_STATS | STATX_BTIME | STATX_MNT_ID, &entry) != 0)
        return CleanOutcome::failure(OutcomeCode::alreadyGone);
    struct stat status {};
    status.st_mode = entry.stx_mode;
    status.st_nlink = entry.stx_nlink;
    status.st_dev = makedev(entry.stx_dev_major, entry.stx_dev_minor);
    status.st_ino = entry.stx_ino;
    // A folder swapped for a link, a file put where a folder was or a folder made again under
    // its name is not what the user chose.
    if (item.seen && *item.seen != seenEntryOf(entry))
        return CleanOutcome::failure(OutcomeCode::changedSinceScan);
    if (action.kind != CleanAction::Kind::emptyFile && holdsMountPoint(location, entry))
        return CleanOutcome::failure(OutcomeCode::holdsMount);

    // What is in the Trash already only ever goes for good, with its info file.
    if (categoryRecord(item.category).trashEntries) {
        if (action.kind != CleanAction::Kind::deleteItem)
            return CleanOutcome::failure(OutcomeCode::protectedLocation);
        if (std::optional<Failure> failure = Trash::erase(location.parent.get(), location.name))
            return CleanOutcome::failure(*failure);
        return success(item.size);
    }

    // Taking the item out changes its folder's times, which the scan reads as recent use.
    switch (action.kind) {
    case CleanAction::Kind::trash: {
        const KeptFolderTimes keptTimes(location.parent.get());
        Trash::Placed placed =
            Trash::put(location.parent.get(), location.name, location.path, context, &entry);
        if (!placed.path)
            return CleanOutcome::failure(*placed.error);
        placed.entry.fromMount = entry.stx_mnt_id;
        if (S_ISDIR(entry.stx_mode))
            Trash::recordFolderSize(*placed.path, placed.entry, item.size);
        return success(item.size, std::move(placed.path), placed.entry);
    }
    case CleanAction::Kind::deleteItem:
        // Either all of it goes or none: a tree half removed is neither kept nor freed.
        if (const int error = checkRemovable(location.parent.get(), location.name))
            return CleanOutcome::failure(Failure{OutcomeCode::notDeletable, error});
        if (const int error = removeTree(location.parent.get(), location.name))
            return CleanOutcome::failure(Failure::system(error));
        return success(item.size);
    case CleanAction::Kind::emptyFile:
        return emptyFile(location, status, item);
    case CleanAction::Kind::move: {
        const KeptFolderTimes keptTimes(location.parent.get());
        CleanOutcome outcome = move(location, item, action.folder);
        if (outcome.movedTo) {
            outcome.placed = placedAt(*outcome.movedTo);
            if (outcome.placed)
                outcome.placed->fromMount = entry.stx_mnt_id;
        }
        return outcome;
    }
    }
    return CleanOutcome::failure(Failure::system(EINVAL));
}

std::optional<Failure> moveBack(const FilePath& current, const FilePath& original,
                                const PlacedEntry& placed, const Core::ScanContext& context) {
    // Only what was put there goes back: another item may have taken the name since (the Trash
    // emptied by hand, then something else trashed under the same name).
    const bool fromTrash = !placed.infoFile.isEmpty();
    const auto refused = [fromTrash](OutcomeCode code) {
        return Failure{.code = code, .fromTrash = fromTrash};
    };
    const FilePath name = lastComponent(current);
    const UniqueFd fromFd(::open(parentOf(current).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!fromFd || identityAt(fromFd.get(), name) != placed.entry ||
        (fromTrash && !Trash::holdsInfo(placed)))
        return refused(OutcomeCode::notThere);

    // The way back is held to the guard of a clean: only into an allowed place, reached without
    // following a link, with missing folders made only where an item could lie.
    if (!Core::liesInAllowedPlace(original, context))
        return refused(OutcomeCode::placeProtected);
    const ItemLocation place = locatePlaceFor(original, context);
    switch (place.status) {
    case ItemLocation::Status::found:
        break;
    case ItemLocation::Status::outside:
        return refused(OutcomeCode::placeProtected);
    case ItemLocation::Status::redirected:
        return refused(OutcomeCode::wayBackReplaced);
    case ItemLocation::Status::gone:
        return refused(OutcomeCode::originalFolderGone);
    case ItemLocation::Status::failed:
        return Failure::system(place.error);
    }
    // Putting it back must not cross into what was mounted over its folder since: that would
    // write onto another drive, perhaps outside the home.
    if (placed.fromMount != 0 &&
        MountPoints::mountIdOf(place.parent.get()) != std::optional(placed.fromMount))
        return refused(OutcomeCode::originalFolderMounted);
    const Failure occupied{OutcomeCode::placeTaken, 0, place.name};
    if (identityAt(place.parent.get(), place.name))
        return occupied;

    const KeptFolderTimes keptTimes(place.parent.get());
    const int renamed = renameNoReplace(fromFd.get(), name, place.parent.get(), place.name);
    if (renamed == EEXIST)
        return occupied;
    if (renamed != 0 && renamed != EXDEV)
        return Failure::system(renamed);
    if (renamed == EXDEV) {
        if (std::optional<Failure> failure =
                moveEntry(fromFd.get(), name, place.parent.get(), place.name))
            return failure;
    }
    Trash::forget(placed);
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
