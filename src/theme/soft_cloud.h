#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// A filled circle seen through a Gaussian blur: one cloud of the fallback nebula. The circle of
// `diameter` sits in the middle of the item, which is `padding` larger on every side so the blur
// has room. Painted once per size or colour; moving it costs nothing.
class SoftCloud : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(double diameter READ diameter WRITE setDiameter NOTIFY geometryChanged)
    Q_PROPERTY(double blurRadius READ blurRadius WRITE setBlurRadius NOTIFY geometryChanged)
    Q_PROPERTY(double padding READ padding NOTIFY geometryChanged)

public:
    explicit SoftCloud(QQuickItem* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& color);
    double diameter() const { return diameter_; }
    void setDiameter(double diameter);
    double blurRadius() const { return blurRadius_; }
    void setBlurRadius(double radius);
    double padding() const;

    void paint(QPainter* painter) override;

    // Opacity of a blurred disc edge at `distance` from the centre (erfc profile; sigma =
    // radius/2).
    static double coverage(double distance, double discRadius, double blurRadius);

signals:
    void colorChanged();
    void geometryChanged();

private:
    void updateSize();

    QColor color_ = Qt::white;
    double diameter_ = 0.0;
    double blurRadius_ = 0.0;
};
