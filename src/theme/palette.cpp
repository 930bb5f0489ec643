#include "palette.h"

namespace {

QColor rgb(double r, double g, double b, double a = 1.0) {
    return QColor::fromRgbF(r, g, b, a);
}

} // namespace

namespace Palette {

// Function-local statics give the thread-safe, once-only construction the palette needs.
const QColor& spaceBlack() {
    static const QColor c = rgb(0.012, 0.014, 0.03);
    return c;
}
const QColor& lime() {
    static const QColor c = rgb(0.62, 1.0, 0.3);
    return c;
}
const QColor& cyan() {
    static const QColor c = rgb(0.25, 0.95, 0.92);
    return c;
}
const QColor& violet() {
    static const QColor c = rgb(0.62, 0.42, 1.0);
    return c;
}
const QColor& amber() {
    static const QColor c = rgb(1.0, 0.74, 0.28);
    return c;
}
const QColor& rose() {
    static const QColor c = rgb(1.0, 0.32, 0.42);
    return c;
}
const QColor& textPrimary() {
    static const QColor c = rgb(1.0, 1.0, 1.0, 0.92);
    return c;
}
const QColor& textSecondary() {
    static const QColor c = rgb(1.0, 1.0, 1.0, 0.52);
    return c;
}

QColor tint(CleanupCategory category) {
    switch (category) {
    case CleanupCategory::derivedData:
        return cyan();
    case CleanupCategory::deviceSupport:
        return rgb(0.35, 0.7, 1.0);
    case CleanupCategory::simulators:
        return rgb(0.45, 0.55, 1.0);
    case CleanupCategory::xcodeExtras:
        return rgb(0.3, 0.85, 1.0);
    case CleanupCategory::archives:
        return rgb(0.75, 0.6, 1.0);
    case CleanupCategory::devCaches:
        return lime();
    case CleanupCategory::appCaches:
        return rgb(0.3, 1.0, 0.7);
    case CleanupCategory::nodeModules:
        return rgb(0.85, 1.0, 0.35);
    case CleanupCategory::installers:
        return violet();
    case CleanupCategory::logs:
        return rgb(1.0, 0.5, 0.85);
    case CleanupCategory::oldProjects:
        return amber();
    case CleanupCategory::backups:
        return rgb(1.0, 0.6, 0.45);
    }
    return textSecondary();
}

QColor withOpacity(const QColor& color, double opacity) {
    QColor c = color;
    c.setAlphaF(static_cast<float>(opacity));
    return c;
}

} // namespace Palette
