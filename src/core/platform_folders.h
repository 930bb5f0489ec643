#pragma once

#include "core/home.h"
#include "core/scan_item.h"

#include <QByteArray>
#include <QList>

#include <array>
#include <functional>
#include <optional>

// Where this system keeps caches, application data, state and the user's own folders. Worked
// out once per process, together with the home folder, so every rule and the guard agree.
namespace Rules {

namespace Locations {
// The folder a fixed location starts from: the home folder, or the cache, data or state folder
// of the platform (which the environment may move elsewhere).
enum class Base { home, cache, data, state };
} // namespace Locations

enum class UserFolder {
    desktop,
    documents,
    downloads,
    music,
    pictures,
    videos,
    templates,
    publicShare
};
inline constexpr int userFolderCount = 8;

struct PlatformFolders {
    FilePath cache;
    FilePath data;
    FilePath state;
    // Indexed by UserFolder.
    std::array<FilePath, userFolderCount> user;
};

// Looks a variable of the process environment up; empty when unset.
using Environment = std::function<QByteArray(const char* name)>;

// The folders for this home and environment: $XDG_CACHE_HOME, $XDG_DATA_HOME, $XDG_STATE_HOME
// when absolute, else the usual folders of the home; the user folders from user-dirs.dirs of
// the configuration folder, English names of the home for those it does not name.
PlatformFolders platformFoldersFor(const FilePath& home, const Environment& environment);

// The same for Rules::home() and this process's environment, read once.
const PlatformFolders& platformFolders();

FilePath userFolder(UserFolder which);

// `relative` inside the platform folder `base` (the folder itself when empty). Nothing when the
// rules must not look there: a folder outside the home, the home itself, or one that overlaps a
// user folder — the guard would refuse what lies there, or what lies there is the user's own.
std::optional<FilePath> inBase(Locations::Base base, const QByteArray& relative);

} // namespace Rules
