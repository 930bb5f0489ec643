#include "palette_singleton.h"

#include "palette.h"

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

QStringList PaletteSingleton::categories() const {
    QStringList raw;
    for (CleanupCategory category : allCategories())
        raw.append(rawValue(category));
    return raw;
}

QColor PaletteSingleton::tint(const QString& categoryRawValue) const {
    const auto category = categoryFromRawValue(categoryRawValue);
    return category ? Palette::tint(*category) : Palette::textSecondary();
}

QColor PaletteSingleton::opacity(const QColor& color, double opacity) const {
    return Palette::withOpacity(color, opacity);
}
