#include "capsule_mask.h"

#include <algorithm>

bool CapsuleMask::contains(const QPointF& point) const {
    if (!item_)
        return false;
    const double w = item_->width();
    const double h = item_->height();
    const double r = std::min(w, h) / 2.0;
    // Distance from the capsule's spine, the segment between the centres of its two ends.
    const double x = std::clamp(point.x(), r, w - r);
    const double y = std::clamp(point.y(), r, h - r);
    const double dx = point.x() - x;
    const double dy = point.y() - y;
    return dx * dx + dy * dy <= r * r;
}
