#pragma once

#include "core/scan_item.h"

#include <QString>

// A date relative to now in words, named where English has a name: "yesterday", "last week",
// "3 months ago", "in 2 hours". Units are spelled out; the largest unit that fits is used.
QString relativeDateText(Timestamp date, Timestamp now);
