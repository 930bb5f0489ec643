/*
 * Forwards the Palette namespace through an object's const methods. The named getters hold no
 * values of their own, so a colour is changed in the namespace and shows up here unaltered. The
 * methods at the end add what plain forwarding lacks: categories are handled as raw strings, and
 * an unknown one still yields a colour.
 */
#include "palette_singleton.h"

#include "palette.h"

// Returns by value, as the getters below do, so a caller that modifies its colour leaves the
// shared constant untouched.
QColor PaletteSingleton::spaceBlack() const {
    return Palette::spaceBlack();
}
QColor PaletteSingleton::lime() const {
    return Palette::lime();
}
QColor PaletteSingleton::cyan() const {
    return Palette::cyan();
}
QColor PaletteSingleton::violet() const {
    return Palette::violet();
}
QColor PaletteSingleton::amber() const {
    return Palette::amber();
}
QColor PaletteSingleton::rose() const {
    return Palette::rose();
}
QColor PaletteSingleton::textPrimary() const {
    return Palette::textPrimary();
}
QColor PaletteSingleton::textSecondary() const {
    return Palette::textSecondary();
}
// This colour and the other surface colours down to fillTrack carry an alpha below 1, so their
// look depends on what they are drawn over.
QColor PaletteSingleton::scrim() const {
    return Palette::scrim();
}
QColor PaletteSingleton::shade() const {
    return Palette::shade();
}
QColor PaletteSingleton::edge() const {
    return Palette::edge();
}
QColor PaletteSingleton::edgeStrong() const {
    return Palette::edgeStrong();
}
QColor PaletteSingleton::edgeField() const {
    return Palette::edgeField();
}
QColor PaletteSingleton::edgeWell() const {
    return Palette::edgeWell();
}
QColor PaletteSingleton::fillField() const {
    return Palette::fillField();
}
QColor PaletteSingleton::fillWell() const {
    return Palette::fillWell();
}
QColor PaletteSingleton::fillHover() const {
    return Palette::fillHover();
}
QColor PaletteSingleton::fillRow() const {
    return Palette::fillRow();
}
QColor PaletteSingleton::fillTrack() const {
    return Palette::fillTrack();
}
// At 0.8 opacity a fifth of the tint shows through the glyph.
QColor PaletteSingleton::inkOnTint() const {
    return Palette::inkOnTint();
}
QColor PaletteSingleton::inkOnProminent() const {
    return Palette::inkOnProminent();
}
QColor PaletteSingleton::white() const {
    return Palette::white();
}
QColor PaletteSingleton::black() const {
    return Palette::black();
}
// The dish colours are opaque, so they hide whatever is beneath them.
QColor PaletteSingleton::dishCenter() const {
    return Palette::dishCenter();
}
QColor PaletteSingleton::dishRim() const {
    return Palette::dishRim();
}
// From here down to the placeholder text the colours are opaque and need no blending.
QColor PaletteSingleton::controlWindow() const {
    return Palette::controlWindow();
}
QColor PaletteSingleton::controlText() const {
    return Palette::controlText();
}
QColor PaletteSingleton::controlBase() const {
    return Palette::controlBase();
}
QColor PaletteSingleton::controlAlternateBase() const {
    return Palette::controlAlternateBase();
}
QColor PaletteSingleton::controlButton() const {
    return Palette::controlButton();
}
QColor PaletteSingleton::controlBrightText() const {
    return Palette::controlBrightText();
}
QColor PaletteSingleton::controlHighlightedText() const {
    return Palette::controlHighlightedText();
}
QColor PaletteSingleton::controlLight() const {
    return Palette::controlLight();
}
QColor PaletteSingleton::controlMidlight() const {
    return Palette::controlMidlight();
}
QColor PaletteSingleton::controlMid() const {
    return Palette::controlMid();
}
QColor PaletteSingleton::controlDark() const {
    return Palette::controlDark();
}
QColor PaletteSingleton::controlShadow() const {
    return Palette::controlShadow();
}
QColor PaletteSingleton::controlToolTipBase() const {
    return Palette::controlToolTipBase();
}
QColor PaletteSingleton::controlPlaceholderText() const {
    return Palette::controlPlaceholderText();
}

// Builds a new list on each call, in the order of allCategories(). The entries are raw values, the
// form in which tint() takes a category.
QStringList PaletteSingleton::categories() const {
    QStringList raw;
    for (CleanupCategory category : allCategories())
        raw.append(rawValue(category));
    return raw;
}

// The lookup may find nothing, so its result is tested before it is dereferenced. An unrecognised
// string gives the secondary text colour, white at 0.52, instead of an invalid colour.
QColor PaletteSingleton::tint(const QString& categoryRawValue) const {
    const auto category = categoryFromRawValue(categoryRawValue);
    return category ? Palette::tint(*category) : Palette::textSecondary();
}

// The given opacity replaces the colour's alpha and is clamped, so 1.2 gives an opaque colour and
// -0.1 a clear one. Inside the body the parameter hides the method of the same name.
QColor PaletteSingleton::opacity(const QColor& color, double opacity) const {
    return Palette::withOpacity(color, opacity);
}
