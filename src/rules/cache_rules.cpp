// Placeholder: these rules are being written.
#include "rules/rules.h"

namespace Rules {
QList<ScanItem> devCacheItems() { return {}; }
QList<ScanItem> appCacheItems() { return {}; }
} // namespace Rules
