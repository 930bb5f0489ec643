#include "clean/trash.h"

#include "clean/entry_identity.h"
#include "clean/item_location.h"
#include "clean/move_entry.h"
#include "core/unique_fd.h"
#include "rules/rules.h"

#include <QByteArrayView>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <ctime>
#include <fcntl.h>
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

// The device of the path, or of its nearest existing ancestor when it does not exist yet.
std::optional<dev_t> deviceOf(FilePath path) {
    for (;;) {
        struct stat status {};
        if (::stat(path.constData(), &status) == 0)
            return status.st_dev;
        if ((errno != ENOENT && errno != ENOTDIR) || path == "/" || !path.startsWith('/'))
            return std::nullopt;
        path = parentOf(path);
    }
}

// The highest folder on the path to `folder` that is still on `device`: its mount point.
FilePath topDirectory(FilePath folder, dev_t device) {
    while (folder != "/") {
        const FilePath above = parentOf(folder);
        struct stat status {};
        if (::stat(above.constData(), &status) != 0 || status.st_dev != device)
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

// Makes the folder unless it exists; says whether it was made now.
bool madeFolder(const FilePath& path) {
    return ::mkdir(path.constData(), S_IRWXU) == 0;
}

// $topdir/.Trash/$uid when $topdir/.Trash is a real folder with the sticky bit, else
// $topdir/.Trash-$uid; created when missing.
TopTrash topTrash(const FilePath& top) {
    const FilePath shared = joined(top, ".Trash");
    struct stat status {};
    if (::lstat(shared.constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
        (status.st_mode & S_ISVTX)) {
        const FilePath own = joined(shared, userId());
        const bool made = madeFolder(own);
        if (isOwnFolder(own))
            return {own, made};
    }
    const FilePath own = joined(top, ".Trash-" + userId());
    const bool made = madeFolder(own);
    if (isOwnFolder(own))
        return {own, made};
    return {};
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
    FilePath data = context.variable("XDG_DATA_HOME");
    if (!data.startsWith('/'))
        data = context.inHome(".local/share");
    return joined(trimmedPath(data), "Trash");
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
    const dev_t device = makedev(item.stx_dev_major, item.stx_dev_minor);

    FilePath trash = homeTrash(context);
    QByteArray recordedPath = originalPath;
    bool madeTrash = false;
    // The home trash usually exists already: one look then, as trashing many items repeats it.
    struct stat trashStatus {};
    bool homeVolume = ::stat(trash.constData(), &trashStatus) == 0 &&
                      S_ISDIR(trashStatus.st_mode) && trashStatus.st_dev == device;
    if (!homeVolume && deviceOf(trash) == device) {
        if (const int error = makeFolders(trash, S_IRWXU))
            return fail(Failure{OutcomeCode::trashNotMade, error});
        homeVolume = true;
    }
    if (!homeVolume) {
        // Another volume: its own trash, recorded relative to the volume's top folder.
        FilePath folder = pathOfDescriptor(parentFd);
        if (folder.isEmpty())
            folder = parentOf(originalPath);
        const FilePath top = topDirectory(folder, device);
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

    for (int counter = 1; counter < 100000; ++counter) {
        const QByteArray candidate = trashName(name, counter);
        const QByteArray infoName = candidate + infoSuffix;
        // Linking never replaces: the info file's name reserves the item's name in the trash.
        if (!linkDraft(draft, infoFd.get(), infoName)) {
            if (errno == EEXIST)
                continue;
            return fail(Failure{OutcomeCode::trashNotWritten, errno});
        }
        const int error = renameNoReplace(parentFd, name, filesFd.get(), candidate);
        if (error == 0) {
            done = true;
            PlacedEntry entry;
            entry.entry = identityOf(item);
            entry.infoFile = joined(joined(trash, "info"), infoName);
            entry.info = draft.identity;
            return Placed{joined(joined(trash, "files"), candidate), std::nullopt, entry};
        }
        ::unlinkat(infoFd.get(), infoName.constData(), 0);
        if (error != EEXIST && error != ENOTEMPTY)
            return fail(Failure::system(error));
        // A leftover in files/ without its info file holds this name: try the next.
    }
    return fail(Failure::system(EEXIST));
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
