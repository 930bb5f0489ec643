/*
 * Paints a rounded rectangle or ring with a diagonal three-colour gradient. A property change
 * emits changed(), which schedules a repaint, and paint() then builds the path and gradient anew
 * from the current values.
 */
#include "rounded_gradient.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

RoundedGradient::RoundedGradient(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAcceptedMouseButtons(Qt::NoButton);
    setAntialiasing(true);
    connect(this, &RoundedGradient::changed, this, [this] { update(); });
}

void RoundedGradient::paint(QPainter* painter) {
    const QRectF outer(0, 0, width(), height());
    if (outer.isEmpty())
        return;
    // The radius can't exceed half the shorter side: 30 on a 100 by 40 item becomes 20.
    const double r = std::clamp(radius_, 0.0, std::min(outer.width(), outer.height()) / 2.0);
    QPainterPath path;
    path.addRoundedRect(outer, r, r);
    if (ringWidth_ > 0.0) {
        const QRectF inner = outer.adjusted(ringWidth_, ringWidth_, -ringWidth_, -ringWidth_);
        // A ring too wide to leave an inside fills the whole shape; otherwise the odd-even rule
        // leaves the inner rectangle unpainted.
        if (!inner.isEmpty()) {
            const double ri = std::max(0.0, r - ringWidth_);
            path.addRoundedRect(inner, ri, ri);
            path.setFillRule(Qt::OddEvenFill);
        }
    }
    QLinearGradient gradient(outer.topLeft(), outer.bottomRight());
    gradient.setColorAt(0.0, start_);
    gradient.setColorAt(0.5, middle_);
    gradient.setColorAt(1.0, end_);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(path, gradient);
}
