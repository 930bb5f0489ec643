// Placeholder: these rules are being written.
#include "rules/rules.h"

namespace Rules {
QList<ScanItem> derivedDataItems() { return {}; }
QList<ScanItem> deviceSupportItems() { return {}; }
QList<ScanItem> xcodeExtraItems() { return {}; }
QList<ScanItem> archiveItems() { return {}; }
} // namespace Rules
