#include "ui/cards/relative_date.h"

#include "core/byte_text.h"

namespace {

struct Unit {
    qint64 seconds;
    const char* noun;
    const char* lastName; // the named form for one unit in the past
    const char* nextName; // the named form for one unit in the future
};

// A year is 365 days and a month 30, not their calendar averages: the cards call a project
// dormant after 365 days and idle after 182, and its date must not read younger than that
// ("11 months ago" for a project untouched for over a year, "5 months" for one idle for six).
constexpr Unit units[] = {
    {365 * 86400, "year", "last year", "next year"},
    {30 * 86400, "month", "last month", "next month"},
    {7 * 86400, "week", "last week", "next week"},
    {86400, "day", "yesterday", "tomorrow"},
    {3600, "hour", nullptr, nullptr},
    {60, "minute", nullptr, nullptr},
    {1, "second", nullptr, nullptr},
};

} // namespace

QString relativeDateText(Timestamp date, Timestamp now) {
    const qint64 delta = now - date;
    if (delta == 0)
        return QStringLiteral("now");
    const bool past = delta > 0;
    const qint64 magnitude = past ? delta : -delta;
    for (const Unit& unit : units) {
        const qint64 count = magnitude / unit.seconds;
        if (count < 1)
            continue;
        if (count == 1 && unit.lastName)
            return QString::fromLatin1(past ? unit.lastName : unit.nextName);
        const QString amount = countedNoun(count, QString::fromLatin1(unit.noun));
        return past ? amount + QStringLiteral(" ago") : QStringLiteral("in ") + amount;
    }
    return QStringLiteral("now");
}
