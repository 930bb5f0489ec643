/*
 * Gives QML one shared, read-only source of colours, with no state of its own beyond what QObject
 * holds. Each colour is a CONSTANT property backed by a const getter, so a binding reads it once
 * and is never told of a change. The two invokables work differently: they take arguments and run
 * again whenever a binding that calls them is re-evaluated. The inherited constructor matters,
 * since the QML engine needs a default-constructible type to create the singleton itself.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The palette and the category tints for QML: `Colors.lime`, `Colors.tint("derivedData")`.
// (QtQuick already has a type named Palette.)
class PaletteSingleton : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Colors)
    QML_SINGLETON
    Q_PROPERTY(QColor spaceBlack READ spaceBlack CONSTANT)
    Q_PROPERTY(QColor lime READ lime CONSTANT)
    Q_PROPERTY(QColor cyan READ cyan CONSTANT)
    Q_PROPERTY(QColor violet READ violet CONSTANT)
    Q_PROPERTY(QColor amber READ amber CONSTANT)
    Q_PROPERTY(QColor rose READ rose CONSTANT)
    Q_PROPERTY(QColor textPrimary READ textPrimary CONSTANT)
    Q_PROPERTY(QColor textSecondary READ textSecondary CONSTANT)
    // Every category's raw value, in the order the window lists them: the names tint() knows.
    Q_PROPERTY(QStringList categories READ categories CONSTANT)
    Q_PROPERTY(QColor scrim READ scrim CONSTANT)
    Q_PROPERTY(QColor shade READ shade CONSTANT)
    Q_PROPERTY(QColor edge READ edge CONSTANT)
    Q_PROPERTY(QColor edgeStrong READ edgeStrong CONSTANT)
    Q_PROPERTY(QColor edgeField READ edgeField CONSTANT)
    Q_PROPERTY(QColor edgeWell READ edgeWell CONSTANT)
    Q_PROPERTY(QColor fillField READ fillField CONSTANT)
    Q_PROPERTY(QColor fillWell READ fillWell CONSTANT)
    Q_PROPERTY(QColor fillHover READ fillHover CONSTANT)
    Q_PROPERTY(QColor fillRow READ fillRow CONSTANT)
    Q_PROPERTY(QColor fillTrack READ fillTrack CONSTANT)
    Q_PROPERTY(QColor inkOnTint READ inkOnTint CONSTANT)
    Q_PROPERTY(QColor inkOnProminent READ inkOnProminent CONSTANT)
    Q_PROPERTY(QColor white READ white CONSTANT)
    Q_PROPERTY(QColor black READ black CONSTANT)
    Q_PROPERTY(QColor dishCenter READ dishCenter CONSTANT)
    Q_PROPERTY(QColor dishRim READ dishRim CONSTANT)
    Q_PROPERTY(QColor controlWindow READ controlWindow CONSTANT)
    Q_PROPERTY(QColor controlText READ controlText CONSTANT)
    Q_PROPERTY(QColor controlBase READ controlBase CONSTANT)
    Q_PROPERTY(QColor controlAlternateBase READ controlAlternateBase CONSTANT)
    Q_PROPERTY(QColor controlButton READ controlButton CONSTANT)
    Q_PROPERTY(QColor controlBrightText READ controlBrightText CONSTANT)
    Q_PROPERTY(QColor controlHighlightedText READ controlHighlightedText CONSTANT)
    Q_PROPERTY(QColor controlLight READ controlLight CONSTANT)
    Q_PROPERTY(QColor controlMidlight READ controlMidlight CONSTANT)
    Q_PROPERTY(QColor controlMid READ controlMid CONSTANT)
    Q_PROPERTY(QColor controlDark READ controlDark CONSTANT)
    Q_PROPERTY(QColor controlShadow READ controlShadow CONSTANT)
    Q_PROPERTY(QColor controlToolTipBase READ controlToolTipBase CONSTANT)
    Q_PROPERTY(QColor controlPlaceholderText READ controlPlaceholderText CONSTANT)

public:
    using QObject::QObject;

    // Each getter here is the READ function of the property with the same name, so renaming or
    // removing one without its Q_PROPERTY line breaks the build. Because the properties have no
    // NOTIFY signal, a getter must return the same value for the object's whole life; a binding
    // that has already read it would keep the old colour.
    QColor spaceBlack() const;
    QColor lime() const;
    QColor cyan() const;
    QColor violet() const;
    QColor amber() const;
    QColor rose() const;
    QColor textPrimary() const;
    // Doubles as the fallback of tint(), so a mistyped category name shows up in this colour
    // rather than as an error.
    QColor textSecondary() const;
    // QML sees the list as an array of strings, and an element can be passed straight on, as in
    // `Colors.tint(Colors.categories[0])`.
    QStringList categories() const;
    QColor scrim() const;
    QColor shade() const;
    QColor edge() const;
    QColor edgeStrong() const;
    QColor edgeField() const;
    QColor edgeWell() const;
    QColor fillField() const;
    QColor fillWell() const;
    QColor fillHover() const;
    QColor fillRow() const;
    QColor fillTrack() const;
    QColor inkOnTint() const;
    QColor inkOnProminent() const;
    QColor white() const;
    QColor black() const;
    QColor dishCenter() const;
    QColor dishRim() const;
    // From here down the part of the name after `control` matches a QPalette colour role, such as
    // AlternateBase or PlaceholderText. Not every role has a property: Highlight, ButtonText and
    // ToolTipText, for instance, have none.
    QColor controlWindow() const;
    QColor controlText() const;
    QColor controlBase() const;
    QColor controlAlternateBase() const;
    QColor controlButton() const;
    QColor controlBrightText() const;
    QColor controlHighlightedText() const;
    QColor controlLight() const;
    QColor controlMidlight() const;
    QColor controlMid() const;
    QColor controlDark() const;
    QColor controlShadow() const;
    QColor controlToolTipBase() const;
    QColor controlPlaceholderText() const;

    // A category's tint by its raw value ("derivedData", ...); textSecondary for an unknown name.
    Q_INVOKABLE QColor tint(const QString& categoryRawValue) const;
    // `color` with its opacity replaced: the "tint at opacity 0.45" of the look.
    Q_INVOKABLE QColor opacity(const QColor& color, double opacity) const;
};
