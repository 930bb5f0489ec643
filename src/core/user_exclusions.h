#pragma once

#include "core/scan_item.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <mutex>

namespace Core {

// The name of the file that keeps its folder, and all inside, from ever being offered.
inline constexpr char keepMarkerName[] = ".halcyra-keep";

// What the user excluded: the ignore entries of their settings and the --exclude patterns,
// and every folder of the home that holds a keep marker. Made once per scan; any thread may
// ask it, and the folders it looked into for a marker are remembered for the rest of the scan.
class UserExclusions {
public:
    // Entries as the user writes them: "~/x" and "/x" are paths, "x/y" lies in the home,
    // a name alone ("*.iso") matches at any depth; *, ? and [...] match within a name, **
    // across folders.
    UserExclusions(const FilePath& home, const QStringList& patterns);

    // Is `path`, or a folder it lies in, excluded? An item that holds an excluded path named
    // without glob characters is excluded as well: removing it would take that path along.
    bool excludes(const FilePath& path) const;

private:
    bool holdsKeepMarker(const FilePath& folder) const;

    FilePath home_;
    QList<FilePath> literals_;
    QList<QRegularExpression> globs_;
    mutable std::mutex mutex_;
    mutable QHash<FilePath, bool> marked_;
};

} // namespace Core
