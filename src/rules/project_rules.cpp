// Placeholder: these rules are being written.
#include "rules/rules.h"

namespace Rules {
QList<ScanItem> projectItems() { return {}; }
} // namespace Rules
