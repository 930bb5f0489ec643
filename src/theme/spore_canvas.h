#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The 70 drifting spores, a pure function of `time` (seconds since 1 January 2001 UTC), added
// onto each other with an additive blend.
class SporeCanvas : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double time READ time WRITE setTime NOTIFY timeChanged)

public:
    explicit SporeCanvas(QQuickItem* parent = nullptr);

    double time() const { return time_; }
    void setTime(double time);
    void paint(QPainter* painter) override;

signals:
    void timeChanged();

private:
    double time_ = 0.0;
};
