/*
 * Judges from the name alone whether a file is a log. isLogName lowers the name and hands what
 * follows each ".log" to the suffix checks until one accepts it; isEmptiableLog adds the item's
 * kind and its category's record.
 */
#include "core/log_name.h"

#include "core/category_record.h"

#include <array>

namespace {

bool allDigits(QByteArrayView text) {
    if (text.isEmpty())
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// A date stamp after "-": digits with dashes between them ("20261201", "2026-12-01").
bool isDateStamp(QByteArrayView text) {
    // Only the shape is tested, not the calendar: "99" passes, "-2026" does not.
    if (text.isEmpty() || text.front() == '-' || text.back() == '-')
        return false;
    for (char c : text) {
        if ((c < '0' || c > '9') && c != '-')
            return false;
    }
    return true;
}

QByteArrayView withoutCompression(QByteArrayView rest) {
    static constexpr std::array<const char*, 4> suffixes{".gz", ".bz2", ".xz", ".zst"};
    for (const char* suffix : suffixes) {
        // One suffix at most comes off: ".1.gz" leaves ".1", while ".gz" leaves nothing, which
        // counts as a plain ".log" ending.
        if (rest.endsWith(suffix))
            return rest.chopped(qsizetype(std::char_traits<char>::length(suffix)));
    }
    return rest;
}

// What may follow ".log" in a rotated log's name.
bool isRotationSuffix(QByteArrayView rest) {
    rest = withoutCompression(rest);
    if (rest.isEmpty() || rest == ".old")
        return true;
    if (rest.startsWith('.'))
        return allDigits(rest.sliced(1));
    if (rest.startsWith('-'))
        return isDateStamp(rest.sliced(1));
    return false;
}

} // namespace

bool isLogName(QByteArrayView name) {
    QByteArray lower = name.toByteArray();
    // ASCII only, so names that are not UTF-8 compare byte for byte.
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    if (lower == "log")
        return true;
    // An early ".log" may be part of another word: in "app.login.log" the first is followed by
    // "in.log" and fails, the second by nothing and passes.
    for (qsizetype at = lower.indexOf(".log"); at >= 0; at = lower.indexOf(".log", at + 1)) {
        if (isRotationSuffix(QByteArrayView(lower).sliced(at + 4)))
            return true;
    }
    return false;
}

bool isEmptiableLog(const ScanItem& item) {
    return item.kind == ScanItem::Kind::path && categoryRecord(item.category).emptiedInPlace &&
           isLogName(lastComponent(item.url));
}
