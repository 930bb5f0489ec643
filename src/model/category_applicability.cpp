/*
 * Decides which cleanup categories make sense on this computer. On macOS they all do; elsewhere a
 * category tied to Apple tools applies only if its folder exists under the given home, and the
 * rest apply without a check. The list is worked out anew on each call, so a folder created later
 * is noticed.
 */
#include "model/category_applicability.h"

#include <QtGlobal>

#include <sys/stat.h>

#ifndef Q_OS_MACOS
namespace {

// The home-relative folder a category needs; null when it applies everywhere.
const char* requiredFolder(CleanupCategory category) {
    switch (category) {
    case CleanupCategory::derivedData:
    case CleanupCategory::deviceSupport:
    case CleanupCategory::simulators:
    case CleanupCategory::xcodeExtras:
    case CleanupCategory::archives:
        return "Library/Developer";
    case CleanupCategory::backups:
        return "Library/Application Support/MobileSync";
    // Categories not named above need no folder, so a newly added one applies everywhere until it
    // is listed here.
    default:
        return nullptr;
    }
}

} // namespace
#endif

bool appliesHere(CleanupCategory category, const FilePath& home) {
#ifdef Q_OS_MACOS
    Q_UNUSED(category);
    Q_UNUSED(home);
    return true;
#else
    const char* folder = requiredFolder(category);
    if (!folder)
        return true;
    // A real folder, not a link to one.
    struct stat status {};
    const FilePath path = home + '/' + folder;
    // lstat() describes a link itself, so a link to a folder fails the S_ISDIR test. A missing or
    // unreadable path fails the call and also means no.
    return ::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
#endif
}

QList<CleanupCategory> applicableCategories(const FilePath& home) {
    QList<CleanupCategory> applicable;
    for (CleanupCategory category : allCategories()) {
        if (appliesHere(category, home))
            applicable.append(category);
    }
    return applicable;
}
