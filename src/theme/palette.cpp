/*
 * Holds the theme's colours as constants, each built in its own accessor and returned by reference
 * to an object that lives until the program ends. Surface colours are mostly white or black at a
 * low opacity, so they take on what lies below, while the control colours are opaque. The two
 * functions at the end compute a new colour on each call and return it by value.
 */
#include "palette.h"

#include "core/category_record.h"

namespace {

// Components run from 0 to 1, and a colour is opaque unless an alpha is given.
QColor rgb(double r, double g, double b, double a = 1.0) {
    return QColor::fromRgbF(r, g, b, a);
}

// Reads 0xRRGGBB and ignores any alpha bits, so the result is opaque: 0x15171f gives 21, 23, 31.
QColor hex(QRgb value) {
    return QColor::fromRgb(value);
}

} // namespace

namespace Palette {

// Function-local statics give the thread-safe, once-only construction the palette needs.
const QColor& spaceBlack() {
    // Blue is the strongest component, which keeps this from being a neutral black.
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
// The two text colours are the same white and differ only in opacity, 0.92 against 0.52, so both
// pick up some of the background.
const QColor& textPrimary() {
    static const QColor c = rgb(1.0, 1.0, 1.0, 0.92);
    return c;
}
const QColor& textSecondary() {
    static const QColor c = rgb(1.0, 1.0, 1.0, 0.52);
    return c;
}
// Lets 45 % of the covered content show through; shade, at 0.35, lets through 65 %.
const QColor& scrim() {
    static const QColor c = rgb(0, 0, 0, 0.55);
    return c;
}
const QColor& shade() {
    static const QColor c = rgb(0, 0, 0, 0.35);
    return c;
}
// The four edge colours are white at opacities from 0.18 down to 0.08. Over pure black this one
// comes out as a grey of about 31 of 255.
const QColor& edge() {
    static const QColor c = rgb(1, 1, 1, 0.12);
    return c;
}
const QColor& edgeStrong() {
    static const QColor c = rgb(1, 1, 1, 0.18);
    return c;
}
const QColor& edgeField() {
    static const QColor c = rgb(1, 1, 1, 0.1);
    return c;
}
const QColor& edgeWell() {
    static const QColor c = rgb(1, 1, 1, 0.08);
    return c;
}
// The five fills are white between 0.035 and 0.07, all fainter than the weakest edge at 0.08, so a
// frame stands out from its filling.
const QColor& fillField() {
    static const QColor c = rgb(1, 1, 1, 0.05);
    return c;
}
const QColor& fillWell() {
    static const QColor c = rgb(1, 1, 1, 0.04);
    return c;
}
const QColor& fillHover() {
    static const QColor c = rgb(1, 1, 1, 0.06);
    return c;
}
const QColor& fillRow() {
    static const QColor c = rgb(1, 1, 1, 0.035);
    return c;
}
const QColor& fillTrack() {
    static const QColor c = rgb(1, 1, 1, 0.07);
    return c;
}
const QColor& inkOnTint() {
    static const QColor c = rgb(0, 0, 0, 0.8);
    return c;
}
const QColor& inkOnProminent() {
    static const QColor c = rgb(0, 0, 0, 0.85);
    return c;
}
const QColor& white() {
    static const QColor c = rgb(1, 1, 1);
    return c;
}
const QColor& black() {
    static const QColor c = rgb(0, 0, 0);
    return c;
}
// Green leads slightly at the centre, and the rim falls to almost black.
const QColor& dishCenter() {
    static const QColor c = rgb(0.02, 0.09, 0.07);
    return c;
}
const QColor& dishRim() {
    static const QColor c = rgb(0, 0.02, 0.02);
    return c;
}
const QColor& controlWindow() {
    static const QColor c = hex(0x15171f);
    return c;
}
const QColor& controlText() {
    static const QColor c = hex(0xebebf0);
    return c;
}
const QColor& controlBase() {
    static const QColor c = hex(0x0e1016);
    return c;
}
const QColor& controlAlternateBase() {
    static const QColor c = hex(0x181b24);
    return c;
}
const QColor& controlButton() {
    static const QColor c = hex(0x232633);
    return c;
}
const QColor& controlBrightText() {
    static const QColor c = hex(0xffffff);
    return c;
}
// Nearly black, for contrast with the bright highlight behind it.
const QColor& controlHighlightedText() {
    static const QColor c = hex(0x05070d);
    return c;
}
const QColor& controlLight() {
    static const QColor c = hex(0x2a2e3c);
    return c;
}
const QColor& controlMidlight() {
    static const QColor c = hex(0x222533);
    return c;
}
const QColor& controlMid() {
    static const QColor c = hex(0x8a8d99);
    return c;
}
const QColor& controlDark() {
    static const QColor c = hex(0x0a0b10);
    return c;
}
const QColor& controlShadow() {
    static const QColor c = hex(0x000000);
    return c;
}
const QColor& controlToolTipBase() {
    static const QColor c = hex(0x20232e);
    return c;
}
// Opaque grey, darker than controlText, so a hint reads weaker than entered text.
const QColor& controlPlaceholderText() {
    static const QColor c = hex(0x6d7080);
    return c;
}

// Looks the category up on every call, so the record stays the single source of its colour. The
// record's components must be in the 0 to 1 range that rgb expects.
QColor tint(CleanupCategory category) {
    const CategoryRecord::Rgb& c = categoryRecord(category).tint;
    return rgb(c.red, c.green, c.blue);
}

// Replaces the colour's own alpha instead of multiplying it: textSecondary at 0.5 gets 0.5, not
// 0.26.
QColor withOpacity(const QColor& color, double opacity) {
    QColor c = color;
    // Springs overshoot: an opacity driven by one may briefly leave 0...1.
    c.setAlphaF(static_cast<float>(qBound(0.0, opacity, 1.0)));
    return c;
}

} // namespace Palette
