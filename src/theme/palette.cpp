/*
 * Builds the theme's fixed colours and derives others. The named accessors return references to
 * function-local statics, so a caller gets the same object on each call, while tint() and
 * withOpacity() return fresh values. tint() takes its components from the category's record, so a
 * category's colour is changed there and not here.
 */
#include "palette.h"

#include "core/category_record.h"

namespace {

// Components are fractions from 0 to 1, not bytes; leaving out the alpha gives an opaque colour.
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
    const CategoryRecord::Rgb& c = categoryRecord(category).tint;
    return rgb(c.red, c.green, c.blue);
}

QColor withOpacity(const QColor& color, double opacity) {
    // The argument may be one of the shared statics, so only a copy is changed.
    QColor c = color;
    // Springs overshoot: an opacity driven by one may briefly leave 0...1.
    c.setAlphaF(static_cast<float>(qBound(0.0, opacity, 1.0)));
    return c;
}

} // namespace Palette
