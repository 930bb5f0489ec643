#pragma once

#include "theme/spring.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// A spring turned into what a Qt Quick animation can play: a duration and an easing curve made
// of cubic Bézier segments that follow Spring::progress, overshoot included.
namespace SpringCurve {

// Seconds until the motion stays within 0.1% of its target; 0 for "no animation".
double duration(const Spring& spring);
// The easing.bezierCurve list (c1x, c1y, c2x, c2y, x, y per segment), from (0, 0) to (1, 1),
// over duration(spring). A spring with no duration gives a straight line.
QList<qreal> bezierCurve(const Spring& spring);

} // namespace SpringCurve

// `Springs` for QML; the Spring and SpringBehavior components are built on it.
class SpringCurves : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Springs)
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE int durationMs(double response, double dampingFraction) const;
    Q_INVOKABLE QList<qreal> bezierCurve(double response, double dampingFraction) const;
    Q_INVOKABLE double progress(double t, double response, double dampingFraction) const;

private:
    struct Entry {
        int durationMs = 0;
        QList<qreal> curve;
    };
    const Entry& entry(double response, double dampingFraction) const;
    mutable QHash<QPair<double, double>, Entry> cache_; // a handful of springs, asked often
};
