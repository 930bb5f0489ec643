/*
 * Filters the categories down to those that can find something under a given home. On macOS all
 * apply; elsewhere a category that names a required folder depends on that folder being there.
 */
#include "core/category_applicability.h"

#include "core/category_record.h"

#include <QtGlobal>

#include <sys/stat.h>

bool appliesHere(CleanupCategory category, const FilePath& home) {
#ifdef Q_OS_MACOS
    Q_UNUSED(category);
    Q_UNUSED(home);
    return true;
#else
    const char* folder = categoryRecord(category).requiredFolder;
    if (!folder)
        return true;
    // A real folder, not a link to one.
    struct stat status {};
    const FilePath path = home + '/' + folder;
    // lstat does not follow a link, so a linked folder fails the S_ISDIR test, as a missing one
    // fails the call.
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
