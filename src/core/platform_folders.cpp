/*
 * Works out the platform and user folders of a home, then decides which paths may be built inside
 * them. platformFoldersFor fills in the defaults first and lets usable values from the environment
 * and user-dirs.dirs take their place; inBaseFolder later tests the result against the home and
 * the user folders. Apart from reading that one file this is work on path bytes alone, so a folder
 * returned here need not exist.
 */
#include "core/platform_folders.h"

#include <QFile>

namespace Core {

namespace {

// Pairs the name user-dirs.dirs uses for a folder with its default place in the home. A row's
// index is also its index in PlatformFolders::user, so the two orders must match.
struct UserFolderKey {
    const char* key;
    const char* englishName;
};

// In UserFolder order.
constexpr std::array<UserFolderKey, userFolderCount> userFolderKeys{{
    {"XDG_DESKTOP_DIR", "Desktop"},
    {"XDG_DOCUMENTS_DIR", "Documents"},
    {"XDG_DOWNLOAD_DIR", "Downloads"},
    {"XDG_MUSIC_DIR", "Music"},
    {"XDG_PICTURES_DIR", "Pictures"},
    {"XDG_VIDEOS_DIR", "Videos"},
    {"XDG_TEMPLATES_DIR", "Templates"},
    {"XDG_PUBLICSHARE_DIR", "Public"},
}};

// The most bytes read from user-dirs.dirs; what follows in a longer file is ignored.
constexpr qint64 userDirsLimit = 64 * 1024;

// An absolute path with "//", "." and a trailing "/" dropped; nothing for a relative path or one
// that steps back with "..", whose place the text alone cannot tell.
std::optional<FilePath> plainAbsolute(const QByteArray& path) {
    if (!path.startsWith('/'))
        return std::nullopt;
    // "/a//b/./c/" leaves a, b and c and becomes "/a/b/c"; "/" leaves no parts and stays "/".
    QList<QByteArray> parts;
    for (const QByteArray& part : path.split('/')) {
        if (part == "..")
            return std::nullopt;
        if (!part.isEmpty() && part != ".")
            parts.append(part);
    }
    return '/' + parts.join('/');
}

FilePath environmentFolder(const FilePath& home, const Environment& environment,
                           const char* variable, const QByteArray& fallback) {
    // An unset variable is empty and so fails the test for a leading "/", which sends it to the
    // fallback just like a relative value.
    return plainAbsolute(environment(variable)).value_or(joinedPath(home, fallback));
}

// A value of user-dirs.dirs: "$HOME/..." or an absolute path, in double quotes, a backslash
// taking the next character as it is.
std::optional<FilePath> userDirsValue(const FilePath& home, QByteArray value) {
    value = value.trimmed();
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() < 2 || !value.startsWith('"') || !value.endsWith('"'))
        return std::nullopt;
    QByteArray text;
    for (qsizetype i = 1; i + 1 < value.size(); ++i) {
        // The bound stops the skip before the closing quote, so a backslash right in front of that
        // quote is kept as a plain character.
        if (value.at(i) == '\\' && i + 2 < value.size())
            ++i;
        text += value.at(i);
    }
    // "$HOME/" is six bytes, so "$HOME/Music" leaves "Music". "$HOME" alone leaves nothing,
    // joinedPath then gives the home itself, and the test below turns it down.
    if (text == "$HOME" || text.startsWith("$HOME/"))
        text = joinedPath(home, text.mid(6));
    const std::optional<FilePath> path = plainAbsolute(text);
    // "$HOME" alone is how a user turns a folder off; the home is never a user folder.
    if (!path || *path == plainAbsolute(home).value_or(home) || *path == "/")
        return std::nullopt;
    return path;
}

// A file that cannot be opened reads as empty, which leaves the default user folders in place.
QByteArray readUserDirs(const FilePath& configFolder) {
    QFile file(QFile::decodeName(joinedPath(configFolder, "user-dirs.dirs")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(userDirsLimit);
}

// The added "/" keeps "/home/u/Music2" from counting as inside "/home/u/Music".
bool within(const FilePath& path, const FilePath& folder) {
    return path == folder || path.startsWith(folder + '/');
}

} // namespace

PlatformFolders platformFoldersFor(const FilePath& home, const Environment& environment) {
    PlatformFolders folders;
    folders.cache = environmentFolder(home, environment, "XDG_CACHE_HOME", ".cache");
    folders.data = environmentFolder(home, environment, "XDG_DATA_HOME", ".local/share");
    folders.state = environmentFolder(home, environment, "XDG_STATE_HOME", ".local/state");
    for (int i = 0; i < userFolderCount; ++i)
        folders.user[i] = joinedPath(home, userFolderKeys[i].englishName);

    // Needed only to find user-dirs.dirs; it is not part of the result.
    const FilePath config = environmentFolder(home, environment, "XDG_CONFIG_HOME", ".config");
    for (const QByteArray& line : readUserDirs(config).split('\n')) {
        const QByteArray trimmed = line.trimmed();
        const qsizetype equals = trimmed.indexOf('=');
        if (trimmed.startsWith('#') || equals < 0)
            continue;
        const QByteArray key = trimmed.left(equals).trimmed();
        for (int i = 0; i < userFolderCount; ++i) {
            if (key != userFolderKeys[i].key)
                continue;
            // A value that is turned down leaves the entry as it was. When a key is repeated, the
            // last usable value wins.
            if (const std::optional<FilePath> path = userDirsValue(home, trimmed.mid(equals + 1)))
                folders.user[i] = *path;
        }
    }
    return folders;
}

FilePath joinedPath(const FilePath& base, const QByteArray& relative) {
    if (relative.isEmpty())
        return base;
    return base.endsWith('/') ? base + relative : base + '/' + relative;
}

std::optional<QByteArray> relativeTo(const FilePath& folder, const FilePath& path) {
    // Expects folder without a trailing "/", since one is added before comparing. For "/home/u",
    // the path "/home/u/x" gives "x".
    if (!folder.startsWith('/') || folder.size() < 2 || !path.startsWith(folder + '/'))
        return std::nullopt;
    const QByteArray rest = path.mid(folder.size() + 1);
    if (rest.isEmpty())
        return std::nullopt;
    return rest;
}

std::optional<FilePath> inBaseFolder(const FilePath& home, const PlatformFolders& folders,
                                     Locations::Base base, const QByteArray& relative) {
    if (base == Locations::Base::home)
        return home.endsWith('/') ? home + relative : home + '/' + relative;
    const FilePath& folder = base == Locations::Base::cache  ? folders.cache
                             : base == Locations::Base::data ? folders.data
                                                             : folders.state;
    // Rejects the home itself as well as folders outside it, because relativeTo needs something
    // left after the home.
    if (!relativeTo(home, folder))
        return std::nullopt;
    for (const FilePath& user : folders.user) {
        // Overlap counts both ways: a cache folder inside Documents is refused, and so is one that
        // has Documents inside it.
        if (within(folder, user) || within(user, folder))
            return std::nullopt;
    }
    return joinedPath(folder, relative);
}

} // namespace Core
