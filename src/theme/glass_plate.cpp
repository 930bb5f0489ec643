/*
 * Paints three layers over the same rounded outline, in this order: the translucent fill, the tint
 * wash and the border ring. The properties have no setters; each write emits changed, which the
 * constructor connects to a repaint.
 */
#include "glass_plate.h"

#include "palette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

GlassPlate::GlassPlate(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAcceptedMouseButtons(Qt::NoButton);
    setAntialiasing(true);
    connect(this, &GlassPlate::changed, this, [this] { update(); });
}

void GlassPlate::paint(QPainter* painter) {
    const QRectF outer(0, 0, width(), height());
    if (outer.isEmpty())
        return;
    // A radius beyond half the shorter side is cut: a 100 by 20 plate with radius 16 uses 10.
    const double r = std::clamp(radius_, 0.0, std::min(outer.width(), outer.height()) / 2.0);
    // Clamping bounds the opacities below; at 1 the wash starts at 0.10 and the border runs from
    // 0.55 to 0.25.
    const double lit = std::clamp(lit_, 0.0, 1.0);
    QPainterPath plate;
    plate.addRoundedRect(outer, r, r);
    painter->setRenderHint(QPainter::Antialiasing);

    // The material: there is no blur-behind here, so a cool milky fill, lighter at the top.
    QLinearGradient material(outer.topLeft(), outer.bottomLeft());
    material.setColorAt(0.0, QColor::fromRgbF(0.16f, 0.17f, 0.26f, 0.34f));
    material.setColorAt(1.0, QColor::fromRgbF(0.09f, 0.10f, 0.16f, 0.30f));
    painter->fillPath(plate, material);

    QLinearGradient wash(outer.topLeft(), outer.bottomRight());
    wash.setColorAt(0.0, Palette::withOpacity(tint_, 0.03 + 0.07 * lit));
    wash.setColorAt(1.0, Palette::withOpacity(tint_, 0.0));
    painter->fillPath(plate, wash);

    QPainterPath ring = plate;
    // Under the odd-even rule, only the one-unit band between the two outlines is filled, since
    // the middle lies inside both. A plate no more than 2 units wide or high has no inner outline,
    // so the border gradient covers all of it.
    const QRectF inner = outer.adjusted(1, 1, -1, -1);
    if (!inner.isEmpty()) {
        // One less than the outer radius keeps the border equally wide round the corners.
        const double ri = std::max(0.0, r - 1.0);
        ring.addRoundedRect(inner, ri, ri);
        ring.setFillRule(Qt::OddEvenFill);
    }
    QLinearGradient border(outer.topLeft(), outer.bottomRight());
    border.setColorAt(0.0, Palette::withOpacity(tint_, 0.15 + 0.40 * lit));
    border.setColorAt(0.5, QColor::fromRgbF(1, 1, 1, 0.06f));
    border.setColorAt(1.0, Palette::withOpacity(tint_, 0.05 + 0.20 * lit));
    painter->fillPath(ring, border);
}
