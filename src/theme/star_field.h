#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The 220 twinkling stars of the fallback nebula, a pure function of `time` (seconds).
class StarField : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double time READ time WRITE setTime NOTIFY timeChanged)

public:
    explicit StarField(QQuickItem* parent = nullptr);

    double time() const { return time_; }
    void setTime(double time);
    void paint(QPainter* painter) override;

signals:
    void timeChanged();

private:
    double time_ = 0.0;
};
