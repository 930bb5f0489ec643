#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The glow or shadow of a rounded shape (rectangle, capsule, circle), the way the look's
// "shadow of colour, radius r" falls: the shape blurred with a Gaussian of sigma r/2. The shape
// is the item less `padding` on every side; callers anchor it with margins of -padding (plus any
// offset). The blur is computed on the processor once per size, radius and colour; fading it is
// the item's opacity and costs nothing.
class SoftShadow : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(
        double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)
    Q_PROPERTY(double padding READ padding NOTIFY radiusChanged)

public:
    explicit SoftShadow(QQuickItem* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& color);
    double radius() const { return radius_; }
    void setRadius(double radius);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    double padding() const;

    void paint(QPainter* painter) override;

signals:
    void colorChanged();
    void radiusChanged();
    void cornerRadiusChanged();

private:
    QColor color_ = Qt::black;
    double radius_ = 0.0;
    double cornerRadius_ = 0.0;
};

// The alpha mask of a rounded rectangle blurred by three box passes (close to a Gaussian of
// `sigma`), `size` pixels in all with `padding` around the shape. Exposed for the tests.
QImage blurredRoundedRect(QSize size, int padding, double cornerRadius, double sigma);
