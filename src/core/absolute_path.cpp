/*
 * Resolves a path purely as text, prefixing the working folder when it is relative; links are not
 * followed and the path need not exist.
 */
#include "core/absolute_path.h"

#include <QList>

#include <cstdlib>
#include <unistd.h>

namespace Core {

FilePath absoluteFolderPath(const FilePath& path) {
    FilePath full = path;
    if (!full.startsWith('/')) {
        char* cwd = ::getcwd(nullptr, 0);
        full = FilePath(cwd ? cwd : "") + '/' + path;
        std::free(cwd);
    }
    QList<QByteArray> kept;
    for (const QByteArray& part : full.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        // A ".." at the root is dropped: "/a/../../b" becomes "/b".
        if (part == "..") {
            if (!kept.isEmpty())
                kept.removeLast();
            continue;
        }
        kept.append(part);
    }
    return '/' + kept.join('/');
}

} // namespace Core
