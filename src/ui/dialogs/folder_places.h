#pragma once

#include "core/scan_item.h"

#include <QList>
#include <QString>

// What the folder chooser shows: the folders inside a folder and the mounted drives beside them,
// read straight from the file system so a freshly mounted drive appears at once.
namespace FolderPlaces {

struct Drive {
    QString name;
    FilePath path;
    bool removable = false;
    // The drive the home folder lies on; listed as the home folder itself.
    bool home = false;
    // Bytes free for the user there; negative when unknown.
    qint64 available = -1;
};

// The drives worth moving projects to: removable drives first, then the other drives, the
// home's own drive last; by name within each group.
QList<Drive> drives(const FilePath& home);
void order(QList<Drive>& drives);

// The folders directly inside `folder`, by name; hidden ones are left out.
QList<FilePath> subfolders(const FilePath& folder);
// The regular files directly inside `folder`, by name, with their sizes; hidden ones left out.
QList<std::pair<FilePath, qint64>> files(const FilePath& folder);

// Makes the folder `name` inside `folder`; an empty text when it worked, else why not.
QString makeFolder(const FilePath& folder, const QString& name);

} // namespace FolderPlaces
