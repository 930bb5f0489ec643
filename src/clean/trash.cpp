#include "clean/trash.h"

#include "clean/entry_identity.h"
#include "clean/item_location.h"
#include "clean/move_entry.h"
#include "clean/removable.h"
#include "clean/safe_remove.h"
#include "core/trash_folders.h"
#include "core/unique_fd.h"

#include <QByteArrayView>
#include <QHash>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace Trash {

namespace {

const QByteArray infoSuffix = ".trashinfo";

FilePath parentOf(const FilePath& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? FilePath("/") : path.left(slash);
}

FilePath joined(const FilePath& folder, const QByteArray& name) {
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

QByteArray userId() {
    return QByteArray::number(static_cast<qulonglong>(::geteuid()));
}

// The mount the path lies on, or its nearest existing ancestor when it does not exist yet.
std::optional<std::uint64_t> mountOf(FilePath path) {
    for (;;) {
        struct statx status {};
        if (::statx(AT_FDCWD, path.constData(), 0, STATX_MNT_ID, &status) == 0)
            return (status.stx_mask & STATX_MNT_ID) ? std::optional(status.stx_mnt_id)
                                                    : std::nullopt;
        if ((errno != ENOENT && errno != ENOTDIR) || path == "/" || !path.startsWith('/'))
            return std::nullopt;
        path = parentOf(path);
    }
}

// The highest folder on the path to `folder` that is still on the mount `mount`: its top
// directory. A bind mount of the same file system is a mount of its own, with its own top.
FilePath topDirectory(FilePath folder, std::uint64_t mount) {
    while (folder != "/") {
        const FilePath above = parentOf(folder);
        if (mountOf(above) != mount)
            break;
        folder = above;
    }
    return folder;
}

bool isOwnFolder(const FilePath& path) {
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid();
}

struct TopTrash {
    FilePath path;     // empty when none can be used
    bool made = false; // made just now, so ours to take away again if the trashing fails
};

// Makes the folder unless it exists (or, with `onlyLook`, says whether it could be made);
// says whether it was made now.
bool madeFolder(const FilePath& path, bool onlyLook, bool& usable) {
    if (onlyLook) {
        usable = isOwnFolder(path) || ::access(parentOf(path).constData(), W_OK | X_OK) == 0;
        return false;
    }
    const bool made = ::mkdir(path.constData(), S_IRWXU) == 0;
    usable = isOwnFolder(path);
    return made;
}

// $topdir/.Trash/$uid when $topdir/.Trash is a real folder with the sticky bit, else
// $topdir/.Trash-$uid; created when missing, unless `onlyLook`.
TopTrash topTrash(const FilePath& top, bool onlyLook = false) {
    const FilePath shared = joined(top, ".Trash");
    struct stat status {};
    bool usable = false;
    if (::lstat(shared.constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
        (status.st_mode & S_ISVTX)) {
        const FilePath own = joined(shared, userId());
        const bool made = madeFolder(own, onlyLook, usable);
        if (usable)
            return {own, made};
    }
    const FilePath own = joined(top, ".Trash-" + userId());
    const bool made = madeFolder(own, onlyLook, usable);
    if (usable)
        return {own, made};
    return {};
}

// Where the search for a free name in a trash folder stopped, per trash folder and name, for
// the life of the process: trashing many items of one name (idle node_modules) then costs a
// constant number of calls each, not one more for every item trashed before it. A name freed
// since (the Trash emptied) is simply not reused.
class NameCounters {
public:
    int firstToTry(const FilePath& trash, const QByteArray& stem) {
        const std::lock_guard lock(mutex_);
        return counters_.value(key(trash, stem), 1);
    }
    void taken(const FilePath& trash, const QByteArray& stem, int counter) {
        const std::lock_guard lock(mutex_);
        // Bounded: past this many names, start over rather than grow without end.
        if (counters_.size() > 100000)
            counters_.clear();
        int& next = counters_[key(trash, stem)];
        next = std::max(next, counter + 1);
    }

private:
    static QByteArray key(const FilePath& trash, const QByteArray& stem) {
        return trash + '\0' + stem;
    }
    std::mutex mutex_;
    QHash<QByteArray, int> counters_;
};

NameCounters& nameCounters() {
    static NameCounters counters;
    return counters;
}

QByteArray deletionDate() {
    const std::time_t now = std::time(nullptr);
    struct tm local {};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

bool writeAll(int fd, const QByteArray& data) {
    for (qsizetype done = 0; done < data.size();) {
        const ssize_t step = ::write(fd, data.constData() + done, data.size() - done);
        if (step < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += step;
    }
    return true;
}

// A name in the trash, short enough to leave room for a counter and the info suffix. A name that
// is valid UTF-8 is cut between characters, so the file manager can still show it.
QByteArray trashName(const FilePath& name, int counter) {
    constexpr qsizetype room = NAME_MAX - 10 - 8;
    qsizetype length = std::min(name.size(), room);
    if (length < name.size() && QByteArrayView(name).isValidUtf8()) {
        while (length > 0 && (static_cast<uchar>(name.at(length)) & 0xC0) == 0x80)
            --length;
    }
    const QByteArray stem = name.left(length);
    return counter == 1 ? stem : stem + '.' + QByteArray::number(counter);
}

int openOrMakeFolder(int parentFd, const char* name) {
    const int flags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    const int fd = ::openat(parentFd, name, flags);
    if (fd >= 0 || errno != ENOENT)
        return fd;
    if (::mkdirat(parentFd, name, S_IRWXU) != 0 && errno != EEXIST)
        return -1;
    return ::openat(parentFd, name, flags);
}

// The info file's content, written whole before it gets its name: a file without a name where
// the file system allows it (nothing to leave behind at all), else a name no trash reader looks
// at. Either way a trashing cut short leaves no empty or partial info file.
struct DraftInfo {
    UniqueFd fd;     // the file, kept open until it is linked
    QByteArray name; // the named draft in the info folder, when the file has no name
    EntryIdentity identity;
    int error = 0;
};

bool writeContent(DraftInfo& draft, const QByteArray& content) {
    const std::optional<EntryIdentity> identity =
        writeAll(draft.fd.get(), content) ? identityAt(draft.fd.get(), {}) : std::nullopt;
    if (!identity) {
        draft.error = errno ? errno : EIO;
        return false;
    }
    draft.identity = *identity;
    return true;
}

QByteArray selfLink(int fd) {
    return "/proc/self/fd/" + QByteArray::number(fd);
}

// An unnamed file is linked through its /proc link, so it is only of use where /proc is.
bool canLinkUnnamed() {
    static const bool procMounted = ::access("/proc/self/fd", F_OK) == 0;
    return procMounted;
}

DraftInfo writeDraft(int infoFd, const QByteArray& content) {
    DraftInfo draft;
    if (canLinkUnnamed())
        draft.fd.reset(::openat(infoFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (draft.fd) {
        writeContent(draft, content);
        return draft;
    }
    static std::atomic<quint64> drafts{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        draft.name = ".halcyra-" + QByteArray::number(::getpid()) + '-' +
                     QByteArray::number(++drafts) + ".part";
        draft.fd.reset(::openat(infoFd, draft.name.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!draft.fd && errno == EEXIST)
            continue;
        if (!draft.fd) {
            draft.error = errno;
            draft.name.clear();
        } else if (!writeContent(draft, content)) {
            ::unlinkat(infoFd, draft.name.constData(), 0);
            draft.name.clear();
        }
        return draft;
    }
    draft.error = EEXIST;
    draft.name.clear();
    return draft;
}

// Gives the draft the name `infoName`, never replacing a file already there.
bool linkDraft(const DraftInfo& draft, int infoFd, const QByteArray& infoName) {
    if (!draft.name.isEmpty())
        return ::linkat(infoFd, draft.name.constData(), infoFd, infoName.constData(), 0) == 0;
    return ::linkat(AT_FDCWD, selfLink(draft.fd.get()).constData(), infoFd, infoName.constData(),
                    AT_SYMLINK_FOLLOW) == 0;
}

// Runs the action when it goes out of scope.
template <typename Action> struct OnExit {
    Action action;
    ~OnExit() { action(); }
};
template <typename Action> OnExit(Action) -> OnExit<Action>;

} // namespace

FilePath homeTrash(const Core::ScanContext& context) {
    return Core::homeTrashFolder(context);
}

QByteArray encodedPath(const FilePath& path) {
    return path.toPercentEncoding("/");
}

Placed put(int parentFd, const FilePath& name, const FilePath& originalPath,
           const Core::ScanContext& context, const struct statx* known) {
    const auto fail = [](const Failure& failure) { return Placed{std::nullopt, failure, {}}; };

    // What is about to be moved: the entry an undo may take back, and nothing put in its place
    // meanwhile.
    struct statx item {};
    if (known)
        item = *known;
    else if (::statx(parentFd, name.constData(), AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME,
                     &item) != 0)
        return fail(Failure::system(errno));
    if (!(item.stx_mask & STATX_MNT_ID)) {
        struct statx mount {};
        if (::statx(parentFd, name.constData(), AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &mount) != 0)
            return fail(Failure::system(errno));
        item.stx_mnt_id = mount.stx_mnt_id;
    }
    const std::uint64_t itemMount = item.stx_mnt_id;

    FilePath trash = homeTrash(context);
    QByteArray recordedPath = originalPath;
    bool madeTrash = false;
    // Trashing is a rename, which works within one mount only: a bind mount of the home's own
    // file system is another mount, with a trash of its own.
    struct statx trashStatus {};
    bool homeMount =
        ::statx(AT_FDCWD, trash.constData(), 0, STATX_TYPE | STATX_MNT_ID, &trashStatus) == 0 &&
        S_ISDIR(trashStatus.stx_mode) && trashStatus.stx_mnt_id == itemMount;
    if (!homeMount && mountOf(trash) == itemMount) {
        if (const int error = makeFolders(trash, S_IRWXU))
            return fail(Failure{OutcomeCode::trashNotMade, error});
        homeMount = true;
    }
    if (!homeMount) {
        // Another mount: its own trash, recorded relative to the mount's top folder.
        FilePath folder = pathOfDescriptor(parentFd);
        if (folder.isEmpty())
            folder = parentOf(originalPath);
        const FilePath top = topDirectory(folder, itemMount);
        const TopTrash topTrashFolder = topTrash(top);
        trash = topTrashFolder.path;
        madeTrash = topTrashFolder.made;
        if (trash.isEmpty())
            return fail(Failure{OutcomeCode::noVolumeTrash});
        const FilePath real = joined(folder, name);
        recordedPath = top == "/" ? real.mid(1) : real.mid(top.size() + 1);
    }

    const UniqueFd trashFd(::open(trash.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    const UniqueFd filesFd(trashFd ? openOrMakeFolder(trashFd.get(), "files") : -1);
    const UniqueFd infoFd(filesFd ? openOrMakeFolder(trashFd.get(), "info") : -1);
    const int openError = infoFd ? 0 : errno;

    // A trash folder made for this item goes again when the item does not get there (as with a
    // mount point, which cannot be renamed): rmdir takes only what is still empty.
    bool done = false;
    const OnExit removeMadeTrash{[&] {
        if (done || !madeTrash)
            return;
        if (trashFd) {
            ::unlinkat(trashFd.get(), "files", AT_REMOVEDIR);
            ::unlinkat(trashFd.get(), "info", AT_REMOVEDIR);
        }
        ::rmdir(trash.constData());
    }};
    if (!infoFd)
        return fail(Failure{OutcomeCode::trashNotOpened, openError});

    const QByteArray info = "[Trash Info]\nPath=" + encodedPath(recordedPath) +
                            "\nDeletionDate=" + deletionDate() + '\n';
    const DraftInfo draft = writeDraft(infoFd.get(), info);
    if (draft.error)
        return fail(Failure{OutcomeCode::trashNotWritten, draft.error});
    const OnExit removeDraft{[&] {
        if (!draft.name.isEmpty())
            ::unlinkat(infoFd.get(), draft.name.constData(), 0);
    }};

    // The info file's name reserves the item's name in the trash: linked exclusively first, then
    // renamed exclusively along to the next name while a leftover without an info file (an
    // orphan in files/) holds the item's name. An unnamed draft can be linked only once.
    const QByteArray stem = trashName(name, 1);
    QByteArray reserved; // the info file's name while it holds one
    const auto release = [&] {
        if (!reserved.isEmpty())
            ::unlinkat(infoFd.get(), reserved.constData(), 0);
        reserved.clear();
    };
    int counter = nameCounters().firstToTry(trash, stem);
    for (int tries = 0; tries < 100000; ++tries, ++counter) {
        const QByteArray candidate = trashName(name, counter);
        const QByteArray infoName = candidate + infoSuffix;
        int error = 0;
        if (reserved.isEmpty())
            error = linkDraft(draft, infoFd.get(), infoName) ? 0 : errno;
        else
            error = renameNoReplace(infoFd.get(), reserved, infoFd.get(), infoName);
        if (error == EEXIST)
            continue;
        if (error != 0) {
            release();
            return fail(Failure{OutcomeCode::trashNotWritten, error});
        }
        reserved = infoName;
        error = renameNoReplace(parentFd, name, filesFd.get(), candidate);
        if (error == 0) {
            done = true;
            nameCounters().taken(trash, stem, counter);
            PlacedEntry entry;
            entry.entry = identityOf(item);
            entry.infoFile = joined(joined(trash, "info"), infoName);
            entry.info = draft.identity;
            return Placed{joined(joined(trash, "files"), candidate), std::nullopt, entry};
        }
        if (error != EEXIST && error != ENOTEMPTY) {
            release();
            return fail(Failure::system(error));
        }
    }
    release();
    return fail(Failure::system(EEXIST));
}

bool canTake(const FilePath& path, const Core::ScanContext& context) {
    struct statx item {};
    if (::statx(AT_FDCWD, path.constData(), AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &item) != 0 ||
        !(item.stx_mask & STATX_MNT_ID))
        return true; // nothing to tell beforehand; the clean itself says what it meets
    if (mountOf(homeTrash(context)) == item.stx_mnt_id)
        return true;
    return !topTrash(topDirectory(parentOf(path), item.stx_mnt_id), true).path.isEmpty();
}

namespace {

const QByteArray sizesName = "directorysizes";

// The trash's directorysizes cache rewritten whole through a temporary file and a rename, so a
// reader never sees half of it: the lines of `dropped` names left out, `added` appended. A cache
// that is missing stays missing unless a line is added; one that cannot be rewritten is left
// as it was (it is only a cache).
void rewriteSizes(const FilePath& trash, const QList<FilePath>& dropped, const QByteArray& added) {
    const UniqueFd trashFd(::open(trash.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!trashFd)
        return;
    QByteArray content;
    const UniqueFd current(
        ::openat(trashFd.get(), sizesName.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!current && (errno != ENOENT || added.isEmpty()))
        return;
    if (current) {
        char buffer[65536];
        for (;;) {
            const ssize_t length = ::read(current.get(), buffer, sizeof buffer);
            if (length < 0 && errno == EINTR)
                continue;
            if (length < 0)
                return;
            if (length == 0)
                break;
            content.append(buffer, length);
        }
    }
    QByteArray kept;
    kept.reserve(content.size() + added.size());
    bool changed = !added.isEmpty();
    for (const QByteArray& line : content.split('\n')) {
        if (line.isEmpty())
            continue;
        const qsizetype second = line.indexOf(' ', line.indexOf(' ') + 1);
        const FilePath name =
            second < 0 ? FilePath() : QByteArray::fromPercentEncoding(line.mid(second + 1));
        if (second >= 0 && dropped.contains(name)) {
            changed = true;
            continue;
        }
        kept += line + '\n';
    }
    if (!changed)
        return;
    kept += added;
    static std::atomic<quint64> drafts{0};
    const QByteArray draft = sizesName + ".halcyra-" + QByteArray::number(::getpid()) + '-' +
                             QByteArray::number(++drafts);
    const UniqueFd out(::openat(trashFd.get(), draft.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out)
        return;
    if (!writeAll(out.get(), kept) ||
        ::renameat(trashFd.get(), draft.constData(), trashFd.get(), sizesName.constData()) != 0)
        ::unlinkat(trashFd.get(), draft.constData(), 0);
}

} // namespace

void recordFolderSize(const FilePath& placedPath, const PlacedEntry& placed, qint64 size) {
    struct stat info {};
    if (placed.infoFile.isEmpty() || ::stat(placed.infoFile.constData(), &info) != 0)
        return;
    const FilePath trash = parentOf(parentOf(placed.infoFile));
    rewriteSizes(trash, {},
                 QByteArray::number(std::max<qint64>(size, 0)) + ' ' +
                     QByteArray::number(qint64(info.st_mtim.tv_sec)) + ' ' +
                     lastComponent(placedPath).toPercentEncoding() + '\n');
}

std::optional<Failure> erase(int filesFd, const FilePath& name,
                             const std::optional<PlacedEntry>& placed) {
    // Only an entry of a trash's files folder, whose info file lies beside it.
    const FilePath files = pathOfDescriptor(filesFd);
    if (lastComponent(files) != "files")
        return Failure{OutcomeCode::protectedLocation};
    const FilePath trash = parentOf(files);
    const UniqueFd infoFd(
        ::open(joined(trash, "info").constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    const QByteArray infoName = name + infoSuffix;
    if (placed) {
        if (identityAt(filesFd, name) != placed->entry || !holdsInfo(*placed))
            return Failure{.code = OutcomeCode::notThere, .fromTrash = true};
    }
    if (const int error = checkRemovable(filesFd, name))
        return Failure{OutcomeCode::notDeletable, error};
    if (const int error = removeTree(filesFd, name))
        return Failure::system(error);
    if (placed)
        forget(*placed);
    else if (infoFd)
        ::unlinkat(infoFd.get(), infoName.constData(), 0);
    rewriteSizes(trash, {name}, {});
    return std::nullopt;
}

std::optional<Failure> erase(const FilePath& placedPath, const PlacedEntry& placed) {
    const UniqueFd filesFd(
        ::open(parentOf(placedPath).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!filesFd)
        return Failure{.code = OutcomeCode::notThere, .fromTrash = true};
    return erase(filesFd.get(), lastComponent(placedPath), placed);
}

bool holdsInfo(const PlacedEntry& placed) {
    const UniqueFd folder(
        ::open(parentOf(placed.infoFile).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return folder && identityAt(folder.get(), lastComponent(placed.infoFile)) == placed.info;
}

void forget(const PlacedEntry& placed) {
    if (placed.infoFile.isEmpty())
        return;
    const UniqueFd folder(
        ::open(parentOf(placed.infoFile).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    const FilePath name = lastComponent(placed.infoFile);
    if (folder && identityAt(folder.get(), name) == placed.info)
        ::unlinkat(folder.get(), name.constData(), 0);
}

} // namespace Trash
