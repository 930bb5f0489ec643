// Placeholder: these rules are being written.
#include "rules/rules.h"

namespace Rules {
QList<ScanItem> installerItems() { return {}; }
QList<ScanItem> logItems() { return {}; }
QList<ScanItem> backupItems() { return {}; }
} // namespace Rules
