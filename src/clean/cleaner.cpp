// Placeholder: the clean actions are being written.
#include "clean/cleaner.h"

namespace Cleaner {
namespace {
QString& toolPath() {
    static QString path = QStringLiteral("/usr/bin/xcrun");
    return path;
}
} // namespace
QString simulatorToolPath() { return toolPath(); }
void setSimulatorToolPath(const QString& path) { toolPath() = path; }
CleanOutcome apply(const CleanAction&, const ScanItem&) { return CleanOutcome::failure("not yet"); }
std::optional<QString> moveBack(const FilePath&, const FilePath&) { return QStringLiteral("not yet"); }
FilePath uniqueDestination(const FilePath& item, const FilePath& folder) {
    return folder + '/' + lastComponent(item);
}
std::optional<QString> volumeIdentifier(const FilePath&) { return std::nullopt; }
} // namespace Cleaner
