#include "rules/version_file_search.h"

#include "core/folder_listing.h"
#include "core/mount_points.h"
#include "rules/rule_support.h"
#include "rules/version_files.h"
#include "scan/cancellation.h"
#include "scan/unreadable_folders.h"

#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Rules {

namespace {

// What package managers and version control fill: no pin of the user's lies in there.
bool neverHoldsPins(QByteArrayView name) {
    return name == "node_modules" || name == ".git";
}

void noteRefusal(const FilePath& folder, int error, FoundVersionFiles& found) {
    if (!isReadRefusal(error))
        return; // gone or replaced meanwhile
    noteUnreadableFolder(folder);
    if (::faccessat(AT_FDCWD, folder.constData(), X_OK, AT_EACCESS) == 0)
        found.complete = false;
}

} // namespace

FoundVersionFiles findVersionFiles(const FilePath& top, const QSet<FilePath>& skipped) {
    FoundVersionFiles found;
    // Mount points are left before they are touched: opening one can wake a sleeping automount
    // or wait on a network server. The check of each opened folder below catches the rest.
    QSet<FilePath> left = skipped;
    if (const std::optional<FilePath> realTop = realPath(top)) {
        for (const FilePath& mount : MountPoints::below(*realTop))
            left.insert(trimmedPath(top) + mount.mid(realTop->size()));
    }
    std::vector<FilePath> pending{trimmedPath(top)};
    bool atTop = true;
    dev_t topDevice = 0;
    std::uint64_t topMount = 0;
    while (!pending.empty()) {
        if (isCancelled()) {
            found.complete = false;
            break;
        }
        const FilePath folder = std::move(pending.back());
        pending.pop_back();
        // The top may be reached through a link, as the home folder itself can be.
        const UniqueFd fd = openFolder(folder, atTop ? LastLink::follow : LastLink::refuse);
        if (!fd) {
            noteRefusal(folder, errno, found);
            atTop = false;
            continue;
        }
        struct stat status {};
        std::uint64_t mount = 0;
        if (MountPoints::statEntry(fd.get(), "", AT_EMPTY_PATH, status, mount) != 0) {
            found.complete = false;
            continue;
        }
        if (atTop) {
            topDevice = status.st_dev;
            topMount = mount;
            atTop = false;
        } else if (status.st_dev != topDevice || mount != topMount) {
            continue; // another mount, a bind mount of this one included
        }
        FolderListing listing;
        if (const int error = listing.read(fd.get()))
            noteRefusal(folder, error, found);
        const FilePath prefix = folder.endsWith('/') ? folder : folder + '/';
        for (qsizetype i = 0; i < listing.size(); ++i) {
            const QByteArrayView name = listing.nameView(i);
            if (listing.isDirectory(i)) {
                if (neverHoldsPins(name))
                    continue;
                FilePath path = prefix + name.toByteArray();
                if (!left.contains(path))
                    pending.push_back(std::move(path));
            } else if (isVersionFileName(name)) {
                found.files.append(prefix + name.toByteArray());
            }
        }
    }
    return found;
}

} // namespace Rules
