#pragma once

#include "core/scan_context.h"
#include "core/scan_item.h"

#include <QByteArray>
#include <QList>

// Folders whose program marked them as caches with a CACHEDIR.TAG file: a cache by its owner's
// word, whatever its name.
namespace Rules {

class ProjectSurvey;

inline constexpr char cacheTagName[] = "CACHEDIR.TAG";

// Does the folder hold a CACHEDIR.TAG that is a regular file beginning with the standard
// signature? A tag reached through a link does not count.
bool holdsCacheTag(const FilePath& folder);

// The tagged folders the project walks met (in active and idle projects: a dormant project is
// offered whole) and those among the home's hidden folders down to three levels, never inside
// a guarded location. None lies at or inside one of `offered` or another tagged folder.
QList<ScanItem> cacheTagItems(const ProjectSurvey& survey, const QList<ScanItem>& offered);

} // namespace Rules
