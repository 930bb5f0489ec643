#include "clean/trash.h"

#include "clean/error_text.h"
#include "clean/item_location.h"
#include "clean/move_entry.h"
#include "clean/unique_fd.h"
#include "rules/rules.h"

#include <cerrno>
#include <climits>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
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

// $topdir/.Trash/$uid when $topdir/.Trash is a real folder with the sticky bit, else
// $topdir/.Trash-$uid; created when missing. Empty when neither can be used.
FilePath topTrash(const FilePath& top) {
    const FilePath shared = joined(top, ".Trash");
    struct stat status {};
    if (::lstat(shared.constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
        (status.st_mode & S_ISVTX)) {
        const FilePath own = joined(shared, userId());
        ::mkdir(own.constData(), S_IRWXU);
        if (isOwnFolder(own))
            return own;
    }
    const FilePath own = joined(top, ".Trash-" + userId());
    ::mkdir(own.constData(), S_IRWXU);
    return isOwnFolder(own) ? own : FilePath();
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

// A name in the trash, short enough to leave room for a counter and the info suffix.
QByteArray trashName(const FilePath& name, int counter) {
    constexpr qsizetype room = NAME_MAX - 10 - 8;
    const QByteArray stem = name.size() > room ? name.left(room) : name;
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

} // namespace

FilePath homeTrash() {
    FilePath data = qgetenv("XDG_DATA_HOME");
    if (!data.startsWith('/'))
        data = Rules::inHome(".local/share");
    return joined(trimmedPath(data), "Trash");
}

QByteArray encodedPath(const FilePath& path) {
    return path.toPercentEncoding("/");
}

Placed put(int parentFd, const FilePath& name, const FilePath& originalPath) {
    const auto fail = [](const QString& text) { return Placed{std::nullopt, text}; };

    struct stat item {};
    if (::fstatat(parentFd, name.constData(), &item, AT_SYMLINK_NOFOLLOW) != 0)
        return fail(errorText(errno));

    FilePath trash = homeTrash();
    QByteArray recordedPath = originalPath;
    if (deviceOf(trash) == item.st_dev) {
        if (const int error = makeFolders(trash, S_IRWXU))
            return fail(QStringLiteral("Could not make the Trash folder: ") + errorText(error));
    } else {
        // Another volume: its own trash, recorded relative to the volume's top folder.
        FilePath folder = pathOfDescriptor(parentFd);
        if (folder.isEmpty())
            folder = parentOf(originalPath);
        const FilePath top = topDirectory(folder, item.st_dev);
        trash = topTrash(top);
        if (trash.isEmpty())
            return fail(QStringLiteral("This volume has no Trash that can be used"));
        const FilePath real = joined(folder, name);
        recordedPath = top == "/" ? real.mid(1) : real.mid(top.size() + 1);
    }

    const UniqueFd trashFd(::open(trash.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    const UniqueFd filesFd(trashFd ? openOrMakeFolder(trashFd.get(), "files") : -1);
    const UniqueFd infoFd(filesFd ? openOrMakeFolder(trashFd.get(), "info") : -1);
    if (!infoFd)
        return fail(QStringLiteral("Could not open the Trash: ") + errorText(errno));

    const QByteArray info = "[Trash Info]\nPath=" + encodedPath(recordedPath) +
                            "\nDeletionDate=" + deletionDate() + '\n';
    for (int counter = 1; counter < 100000; ++counter) {
        const QByteArray candidate = trashName(name, counter);
        const QByteArray infoName = candidate + infoSuffix;
        UniqueFd infoFile(::openat(infoFd.get(), infoName.constData(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!infoFile) {
            if (errno == EEXIST)
                continue;
            return fail(QStringLiteral("Could not write to the Trash: ") + errorText(errno));
        }
        if (!writeAll(infoFile.get(), info) || ::close(infoFile.release()) != 0) {
            const int error = errno;
            ::unlinkat(infoFd.get(), infoName.constData(), 0);
            return fail(QStringLiteral("Could not write to the Trash: ") + errorText(error));
        }
        const int error = renameNoReplace(parentFd, name, filesFd.get(), candidate);
        if (error == 0)
            return Placed{joined(joined(trash, "files"), candidate), {}};
        ::unlinkat(infoFd.get(), infoName.constData(), 0);
        if (error != EEXIST && error != ENOTEMPTY)
            return fail(errorText(error));
        // A leftover in files/ without its info file holds this name: try the next.
    }
    return fail(errorText(EEXIST));
}

void forget(const FilePath& formerPath) {
    const FilePath path = normalisedPath(formerPath);
    const FilePath files = parentOf(path);
    if (lastComponent(files) != "files")
        return;
    const FilePath trash = parentOf(files);
    const QByteArray trashName = lastComponent(trash);
    const bool isTrash = trash == normalisedPath(homeTrash()) ||
                         trashName == ".Trash-" + userId() ||
                         (trashName == userId() && lastComponent(parentOf(trash)) == ".Trash");
    if (!isTrash)
        return;
    const FilePath info = joined(joined(trash, "info"), lastComponent(path) + infoSuffix);
    ::unlink(info.constData());
}

} // namespace Trash
