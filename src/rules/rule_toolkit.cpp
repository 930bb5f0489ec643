// Placeholder: the toolkit is being written.
#include "rules/rules.h"

#include <cstdlib>

namespace Rules {
const FilePath& home() {
    static const FilePath h = qgetenv("HOME");
    return h;
}
const FilePath& homePath() { return home(); }
FilePath inHome(const QByteArray& relative) { return home() + '/' + relative; }
const QList<FilePath>& allowedRoots() {
    static const QList<FilePath> r{"/opt/homebrew/var", "/usr/local/var"};
    return r;
}
const QList<QByteArray>& protectedLocations() {
    static const QList<QByteArray> p;
    return p;
}
QList<ScanItem> topLevelItems(const FilePath&, CleanupCategory, qint64, const Classifier&) {
    return {};
}
bool isSafeToClean(const FilePath&) { return false; }
std::optional<ToolResult> runTool(const QString&, const QStringList&) { return std::nullopt; }
std::optional<Timestamp> modificationDate(const FilePath&) { return std::nullopt; }
QList<ListedEntry> listFolder(const FilePath&) { return {}; }
bool folderExists(const FilePath&) { return false; }
} // namespace Rules
