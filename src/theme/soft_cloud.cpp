/*
 * Draws a blurred disc as a radial gradient instead of blurring an image. The diameter and blur
 * setters resize the item through updateSize(), while a colour change only repaints. paint()
 * samples coverage() from the centre to the outer edge and turns the results into gradient stops.
 */
#include "soft_cloud.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace {

constexpr int gradientStops = 28;

} // namespace

SoftCloud::SoftCloud(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAcceptedMouseButtons(Qt::NoButton);
}

void SoftCloud::setColor(const QColor& color) {
    if (color == color_)
        return;
    color_ = color;
    emit colorChanged();
    update();
}

void SoftCloud::setDiameter(double diameter) {
    if (diameter == diameter_)
        return;
    diameter_ = diameter;
    updateSize();
}

void SoftCloud::setBlurRadius(double radius) {
    if (radius == blurRadius_)
        return;
    blurRadius_ = radius;
    updateSize();
}

double SoftCloud::padding() const {
    // Sigma is half the blur radius, so a radius of 40 gives sigma 20 and a padding of 60.
    return 1.5 * std::max(0.0, blurRadius_);
} // three sigma

void SoftCloud::updateSize() {
    const double side = std::max(0.0, diameter_) + 2 * padding();
    setImplicitSize(side, side);
    emit geometryChanged();
    update();
}

double SoftCloud::coverage(double distance, double discRadius, double blurRadius) {
    const double sigma = blurRadius / 2.0;
    // No blur means a hard edge, and leaving here also avoids dividing by zero below.
    if (sigma <= 0.0)
        return distance <= discRadius ? 1.0 : 0.0;
    // Across a straight edge a Gaussian blur gives erfc; near the centre of a small disc it would
    // overestimate, so cap by the share of the disc the kernel can still see.
    const double edge = 0.5 * std::erfc((distance - discRadius) / (sigma * std::sqrt(2.0)));
    const double ratio = discRadius / sigma;
    // With a disc radius equal to sigma the edge term gives 0.84 at the centre, but this cap holds
    // it to 0.39.
    const double peak = 1.0 - std::exp(-0.5 * ratio * ratio);
    return std::min(edge, peak);
}

void SoftCloud::paint(QPainter* painter) {
    const double discRadius = std::max(0.0, diameter_) / 2.0;
    const double outer = discRadius + padding();
    if (outer <= 0.0)
        return;
    const QPointF centre(width() / 2.0, height() / 2.0);
    QRadialGradient gradient(centre, outer);
    // The end is included, giving 29 stops, so both the centre and the outer edge get one.
    for (int i = 0; i <= gradientStops; ++i) {
        const double at = double(i) / gradientStops;
        QColor c = color_;
        c.setAlphaF(
            static_cast<float>(color_.alphaF() * coverage(at * outer, discRadius, blurRadius_)));
        gradient.setColorAt(at, c);
    }
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(gradient);
    painter->drawEllipse(centre, outer, outer);
}
