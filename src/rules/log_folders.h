#pragma once

#include "core/scan_context.h"
#include "core/scan_item.h"

#include <QList>

namespace Rules {

// Large files in the log folders of the table (the platform's state folder, tool daemons and
// editors), appended to `into`. A folder inside another of them is searched once, as part of
// the outer one; a folder that is a link is not searched.
void appendLogFolderItems(const Core::ScanContext& context, QList<ScanItem>& into);

} // namespace Rules
