#pragma once

#include "core/scan_item.h"

#include <QByteArray>
#include <QList>

#include <array>
#include <functional>
#include <optional>

// Where this system keeps caches, application data, state and the user's own folders. Worked
// out once per scan context (core/scan_context.h), together with the home folder, so every rule
// and the guard agree.
namespace Core {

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

// Looks a variable of an environment up; empty when unset.
using Environment = std::function<QByteArray(const char* name)>;

// The folders for this home and environment: $XDG_CACHE_HOME, $XDG_DATA_HOME, $XDG_STATE_HOME
// when absolute, else the usual folders of the home; the user folders from user-dirs.dirs of
// the configuration folder, English names of the home for those it does not name.
PlatformFolders platformFoldersFor(const FilePath& home, const Environment& environment);

// `base` + "/" + relative (`base` itself when `relative` is empty).
FilePath joinedPath(const FilePath& base, const QByteArray& relative);

// The path relative to `folder`, when it lies strictly inside it (and the folder is an absolute
// path other than "/").
std::optional<QByteArray> relativeTo(const FilePath& folder, const FilePath& path);

// `relative` inside the platform folder `base` of `folders`, made for `home`; see
// ScanContext::inBase.
std::optional<FilePath> inBaseFolder(const FilePath& home, const PlatformFolders& folders,
                                     Locations::Base base, const QByteArray& relative);

} // namespace Core
