/*
 * Paints a line of text with a gradient pen, shrinking a copy of the font when the text is wider
 * than the item. Setters ignore equal values; a new text or font also changes the implicit size,
 * which is updated before the signal so that handlers see the new size.
 */
#include "gradient_text.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

GradientText::GradientText(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAcceptedMouseButtons(Qt::NoButton);
    // The colours are written without setters, so their shared signal has to request the repaint.
    connect(this, &GradientText::colorsChanged, this, [this] { update(); });
    updateImplicitSize();
}

void GradientText::setText(const QString& text) {
    if (text == text_)
        return;
    text_ = text;
    updateImplicitSize();
    emit textChanged();
    update();
}

void GradientText::setFont(const QFont& font) {
    if (font == font_)
        return;
    font_ = font;
    updateImplicitSize();
    emit fontChanged();
    update();
}

void GradientText::setMinimumScale(double scale) {
    if (scale == minimumScale_)
        return;
    minimumScale_ = scale;
    // The implicit size stays as it is, since it is measured at the unshrunken font.
    emit fontChanged();
    update();
}

void GradientText::setHorizontalAlignment(int alignment) {
    if (alignment == alignment_)
        return;
    alignment_ = alignment;
    emit alignmentChanged();
    update();
}

void GradientText::updateImplicitSize() {
    const QFontMetricsF metrics(font_);
    setImplicitSize(metrics.horizontalAdvance(text_), metrics.height());
}

void GradientText::paint(QPainter* painter) {
    if (text_.isEmpty())
        return;
    QFont font = font_;
    const double natural = QFontMetricsF(font).horizontalAdvance(text_);
    if (natural > width() && natural > 0) {
        // With a natural width of 200 and a minimum of 0.6, a width of 150 gives 0.75, while a
        // width of 100 gives 0.6 and the text remains too wide.
        const double scale = std::max(minimumScale_, width() / natural);
        // pixelSize() is -1 for a font set in points, which takes the other branch. Pixel sizes
        // are whole numbers, so 15 at 0.75 becomes 11, and never less than 1.
        if (font.pixelSize() > 0)
            font.setPixelSize(std::max(1, static_cast<int>(font.pixelSize() * scale)));
        else
            font.setPointSizeF(font.pointSizeF() * scale);
    }
    // The gradient spans the item, not the text, so a short text shows only the colours it lies
    // over.
    QLinearGradient gradient(0, 0, width(), 0);
    gradient.setColorAt(0.0, leading_);
    gradient.setColorAt(0.5, middle_);
    gradient.setColorAt(1.0, trailing_);
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter->setFont(font);
    painter->setPen(QPen(QBrush(gradient), 1));
    painter->drawText(QRectF(0, 0, width(), height()),
                      static_cast<int>(alignment_ & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter,
                      text_);
}
