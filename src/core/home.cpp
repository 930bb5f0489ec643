/*
 * Finds the home folder once, then builds and strips paths against it as text, without looking at
 * the disk.
 */
#include "core/home.h"

#include <pwd.h>
#include <unistd.h>

namespace Rules {

namespace {

FilePath readHome() {
    FilePath path = qgetenv("HOME");
    if (path.isEmpty()) {
        if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_dir)
            path = entry->pw_dir;
    }
    return trimmedPath(path);
}

} // namespace

const FilePath& home() {
    static const FilePath path = readHome();
    return path;
}

const FilePath& homePath() {
    return home();
}

FilePath inHome(const QByteArray& relative) {
    const FilePath& base = home();
    // A home of "/" already ends with the separator.
    return base.endsWith('/') ? base + relative : base + '/' + relative;
}

std::optional<QByteArray> relativeToHome(const FilePath& path) {
    const FilePath& base = home();
    // The added "/" keeps "/home/abc" from passing as inside "/home/ab". A relative, empty or "/"
    // home has no inside here.
    if (!base.startsWith('/') || base.size() < 2 || !path.startsWith(base + '/'))
        return std::nullopt;
    const QByteArray rest = path.mid(base.size() + 1);
    if (rest.isEmpty())
        return std::nullopt;
    return rest;
}

} // namespace Rules
