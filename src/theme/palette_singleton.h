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

public:
    using QObject::QObject;

    QColor spaceBlack() const;
    QColor lime() const;
    QColor cyan() const;
    QColor violet() const;
    QColor amber() const;
    QColor rose() const;
    QColor textPrimary() const;
    QColor textSecondary() const;
    QStringList categories() const;

    // A category's tint by its raw value ("derivedData", ...); textSecondary for an unknown name.
    Q_INVOKABLE QColor tint(const QString& categoryRawValue) const;
    // `color` with its opacity replaced: the "tint at opacity 0.45" of the look.
    Q_INVOKABLE QColor opacity(const QColor& color, double opacity) const;
};
