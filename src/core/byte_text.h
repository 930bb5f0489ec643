#pragma once

#include <QString>

// Every byte count shown to the user goes through here: decimal units (1 KB = 1,000 bytes),
// no fraction for bytes and KB, one for MB, two from GB up, trailing zeros dropped.
QString byteText(qint64 bytes);

// "3 items", "1 item": plain decimal count, "s" unless the count is exactly one.
QString countedNoun(qint64 count, const QString& noun);

// The part of a selection's size that removing it would not free, because other names of those
// files stay: "2.1 GB shared with files you keep".
QString sharedText(qint64 bytes);
