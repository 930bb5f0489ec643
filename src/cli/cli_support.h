#pragma once

#include "model/scan_item.h"

#include <QByteArray>

class AppModel;

namespace Cli {

extern const char* const scanUsage;
extern const char* const cleanUsage;
extern const char* const fullUsage;

// One line on standard error naming the fault and the usage; returns the exit status 2.
int usageError(const QByteArray& detail, const char* usage = fullUsage);

// The folder as an absolute path, by its bytes: relative to the working folder, with ".", ".."
// and repeated or trailing slashes resolved by name, the way the shell shows a path.
FilePath absoluteFolderPath(const FilePath& path);

// Makes DIR the home folder the engine scans, by its exact bytes; false (with one line on
// standard error) when it is not a folder. The engine reads HOME once per process, so this
// runs before anything asks for it.
bool useHomeFolder(const FilePath& dir);

// Scans the home folder with `model` until the scan ends; progress goes to standard error when
// it is a terminal. False when Ctrl+C cancelled it: "Scan cancelled." has been printed then.
// Needs a QCoreApplication and InterruptWatch::install().
bool scanToEnd(AppModel& model);

} // namespace Cli
