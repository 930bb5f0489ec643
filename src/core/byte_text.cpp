/*
 * Formats counts and sizes as display text. byteText scales by 1,000 until the value fits its
 * unit, rounds to that unit's digits, then trims trailing zeros; sharedText builds on it.
 */
#include "core/byte_text.h"

#include <cmath>
#include <cstdlib>

QString countedNoun(qint64 count, const QString& noun) {
    return QString::number(count) + QLatin1Char(' ') + noun +
           (count == 1 ? QString() : QStringLiteral("s"));
}

QString byteText(qint64 bytes) {
    static const char* const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    static const int digits[] = {0, 1, 2, 2, 2, 2};
    const bool negative = bytes < 0;
    // Magnitude in double: exact enough for display, and safe for the most negative value.
    const double magnitude = std::fabs(static_cast<double>(bytes));
    const QString sign = negative ? QStringLiteral("-") : QString();
    if (magnitude < 1000.0) {
        const auto n = static_cast<qint64>(magnitude);
        return sign + QString::number(n) +
               (n == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    }
    int unit = 0;
    double value = magnitude / 1000.0;
    // Stops at index 5, EB, the last entry of both tables.
    while (unit < 5 && value >= 1000.0) {
        value /= 1000.0;
        ++unit;
    }
    double scale = std::pow(10.0, digits[unit]);
    double rounded = std::round(value * scale) / scale;
    // 999,999 bytes rounds to 1,000 KB: say 1 MB instead.
    if (rounded >= 1000.0 && unit < 5) {
        // Rounding is repeated from the unrounded value with the new unit's digits: 999.999 KB
        // becomes 0.999999 MB, which rounds to 1.
        ++unit;
        value /= 1000.0;
        scale = std::pow(10.0, digits[unit]);
        rounded = std::round(value * scale) / scale;
    }
    QString number = QString::number(rounded, 'f', digits[unit]);
    // Zeros are trimmed only after a decimal point, or "100" KB would shrink to "1". "1.50"
    // becomes "1.5", and "2.00" loses its point as well.
    if (number.contains(QLatin1Char('.'))) {
        while (number.endsWith(QLatin1Char('0')))
            number.chop(1);
        if (number.endsWith(QLatin1Char('.')))
            number.chop(1);
    }
    return sign + number + QLatin1Char(' ') + QLatin1String(units[unit]);
}

QString sharedText(qint64 bytes) {
    return byteText(bytes) + QStringLiteral(" shared with files you keep");
}
