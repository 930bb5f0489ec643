/*
 * Draws a blurred rounded rectangle in one colour. blurredRoundedRect() draws a sharp alpha mask
 * and blurs it with three box passes in each direction, using the sizes from boxRadii(); paint()
 * then cuts a filled colour image to that mask. The mask is not kept, so each paint() that draws
 * repeats the blur, and the setters ask for a repaint only when a value changes.
 */
#include "soft_shadow.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Box widths whose three passes approximate a Gaussian of sigma (the usual "boxes for gauss").
std::array<int, 3> boxRadii(double sigma) {
    // For sigma 4 the ideal width is about 8.06, which leads to widths 7 and 9; m rounds to 2, so
    // the radii are 3, 3 and 4.
    const double ideal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
    int lower = static_cast<int>(std::floor(ideal));
    // Widths must be odd so that each box has a centre pixel and does not shift the image.
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m = std::round((12.0 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9.0) /
                                (-4.0 * lower - 4.0));
    std::array<int, 3> radii{};
    for (int i = 0; i < 3; ++i)
        radii[i] = ((i < m ? lower : upper) - 1) / 2;
    return radii;
}

// One running-sum box pass along rows (transpose = false) or columns.
void boxPass(std::vector<float>& data, int w, int h, int r, bool columns) {
    // A box of width 1 changes nothing; small sigmas such as 0.5 end up here.
    if (r <= 0)
        return;
    const int lines = columns ? w : h;
    const int length = columns ? h : w;
    const int stride = columns ? w : 1;
    std::vector<float> line(static_cast<size_t>(length));
    const float scale = 1.0f / static_cast<float>(2 * r + 1);
    for (int l = 0; l < lines; ++l) {
        float* base = data.data() + (columns ? l : static_cast<size_t>(l) * w);
        // Copy the line first: results overwrite the image in place, but the running sum still
        // needs the original values.
        for (int i = 0; i < length; ++i)
            line[i] = base[static_cast<size_t>(i) * stride];
        float sum = 0.0f;
        for (int i = -r; i <= r; ++i)
            sum += (i >= 0 && i < length) ? line[i] : 0.0f;
        for (int i = 0; i < length; ++i) {
            base[static_cast<size_t>(i) * stride] = sum * scale;
            const int out = i - r;
            const int in = i + r + 1;
            // Slide the window one step, adding the value that enters and dropping the one that
            // leaves. Positions outside the line count as 0.
            sum += (in < length ? line[in] : 0.0f) - (out >= 0 ? line[out] : 0.0f);
        }
    }
}

} // namespace

QImage blurredRoundedRect(QSize size, int padding, double cornerRadius, double sigma) {
    QImage mask(size, QImage::Format_Alpha8);
    mask.fill(0);
    {
        // The inner scope ends the painter before the mask's pixels are read.
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        const QRectF shape(padding, padding, size.width() - 2.0 * padding,
                           size.height() - 2.0 * padding);
        const double r = std::min(cornerRadius, std::min(shape.width(), shape.height()) / 2.0);
        p.drawRoundedRect(shape, r, r);
    }
    if (sigma <= 0.0)
        return mask;
    const int w = size.width();
    const int h = size.height();
    // Floats keep the fractions between passes; bytes would lose some in each of the six.
    std::vector<float> data(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const uchar* row = mask.constScanLine(y);
        for (int x = 0; x < w; ++x)
            data[static_cast<size_t>(y) * w + x] = row[x];
    }
    for (int r : boxRadii(sigma)) {
        boxPass(data, w, h, r, false);
        boxPass(data, w, h, r, true);
    }
    for (int y = 0; y < h; ++y) {
        uchar* row = mask.scanLine(y);
        // Adding 0.5 turns the cast's truncation into rounding: 127.6 becomes 128.
        for (int x = 0; x < w; ++x)
            row[x] = static_cast<uchar>(
                std::clamp(data[static_cast<size_t>(y) * w + x] + 0.5f, 0.0f, 255.0f));
    }
    return mask;
}

SoftShadow::SoftShadow(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAcceptedMouseButtons(Qt::NoButton);
}

void SoftShadow::setColor(const QColor& color) {
    if (color == color_)
        return;
    color_ = color;
    emit colorChanged();
    update();
}

void SoftShadow::setRadius(double radius) {
    if (radius == radius_)
        return;
    radius_ = radius;
    emit radiusChanged();
    update();
}

void SoftShadow::setCornerRadius(double radius) {
    if (radius == cornerRadius_)
        return;
    cornerRadius_ = radius;
    emit cornerRadiusChanged();
    update();
}

double SoftShadow::padding() const {
    // Rounded up because paint() passes it on as whole pixels: a radius of 5 gives 7.5, so 8. The
    // item's size must include it on each side.
    return std::ceil(1.5 * std::max(0.0, radius_));
}

void SoftShadow::paint(QPainter* painter) {
    const QSize size(static_cast<int>(std::ceil(width())), static_cast<int>(std::ceil(height())));
    if (size.isEmpty() || color_.alpha() == 0)
        return;
    const QImage mask = blurredRoundedRect(size, static_cast<int>(padding()), cornerRadius_,
                                           std::max(0.0, radius_) / 2.0);
    QImage tinted(size, QImage::Format_ARGB32_Premultiplied);
    tinted.fill(color_);
    {
        QPainter p(&tinted);
        // DestinationIn keeps the colour already in the image and scales it by the mask's alpha,
        // so the alpha of color_ still counts.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(0, 0, mask);
    }
    painter->drawImage(0, 0, tinted);
}
