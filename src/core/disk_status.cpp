/*
 * Answers two questions by asking the system afresh on each call: statvfs gives the sizes, and
 * trial opens show whether access is granted.
 */
#include "core/disk_status.h"

#include "core/folder_listing.h"
#include "core/scan_context.h"

#include <sys/statvfs.h>

DiskStatus readDiskStatus(const Core::ScanContext& context) {
    struct statvfs info {};
    if (::statvfs(context.home().constData(), &info) != 0)
        return {};
    // Block counts are in units of f_frsize, with f_bsize standing in when that is zero: 1000
    // blocks of 4096 bytes give 4096000.
    const auto fragment = static_cast<qint64>(info.f_frsize ? info.f_frsize : info.f_bsize);
    return {static_cast<qint64>(info.f_blocks) * fragment,
            static_cast<qint64>(info.f_bavail) * fragment};
}

bool probeFullDiskAccess(const Core::ScanContext& context) {
    static const char* const probes[] = {"Library/Safari", "Library/Mail",
                                         "Library/Containers/com.apple.stocks"};
    for (const char* probe : probes) {
        const FilePath path = context.inHome(probe);
        if (openFolder(path, LastLink::follow))
            return true;
    }
    return false;
}
