/*
 * Names the two risk levels and gives each its text.
 */
#pragma once

#include <QString>

enum class Risk { safe, review };

inline QString rawValue(Risk risk) {
    return risk == Risk::safe ? QStringLiteral("safe") : QStringLiteral("review");
}
