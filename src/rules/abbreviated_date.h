#pragma once

#include "core/scan_item.h"

#include <QLocale>
#include <QString>

namespace Rules {

// A day in the locale's own order with the month abbreviated and no weekday or time, for
// example "Jan 5, 2024" in American English or "5. Jan. 2024" in German.
QString abbreviatedDate(Timestamp seconds, const QLocale& locale = QLocale::system());

} // namespace Rules
