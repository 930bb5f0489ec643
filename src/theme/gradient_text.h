/*
 * Declares a painted text item whose state changes in two ways. Text, font, scale and alignment
 * pass through setters that compare before they store, while the colours are written directly by
 * the property system and share one signal.
 */
#pragma once

#include <QColor>
#include <QFont>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// One line of text filled with a horizontal gradient through three evenly spaced colours: the
// holographic text where shader effects are unavailable. The font shrinks, down to
// `minimumScale`, to fit the width.
class GradientText : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    Q_PROPERTY(QColor leadingColor MEMBER leading_ NOTIFY colorsChanged)
    Q_PROPERTY(QColor middleColor MEMBER middle_ NOTIFY colorsChanged)
    Q_PROPERTY(QColor trailingColor MEMBER trailing_ NOTIFY colorsChanged)
    Q_PROPERTY(double minimumScale READ minimumScale WRITE setMinimumScale NOTIFY fontChanged)
    Q_PROPERTY(int horizontalAlignment READ horizontalAlignment WRITE setHorizontalAlignment NOTIFY
                   alignmentChanged)

public:
    explicit GradientText(QQuickItem* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    QFont font() const { return font_; }
    // Like setText, this updates the implicit size as well as repainting; the other setters only
    // repaint.
    void setFont(const QFont& font);
    double minimumScale() const { return minimumScale_; }
    void setMinimumScale(double scale);
    int horizontalAlignment() const { return alignment_; }
    // Takes Qt alignment flags, of which painting uses the horizontal bits; the text is always
    // centred vertically.
    void setHorizontalAlignment(int alignment);

    // Shrinks a local copy, so font() keeps reporting the font that was set.
    void paint(QPainter* painter) override;

signals:
    void textChanged();
    // Sent for a new minimumScale too, so it does not prove that the font itself differs.
    void fontChanged();
    void colorsChanged();
    void alignmentChanged();

private:
    // Must run whenever text_ or font_ changes, as the implicit size is derived from both.
    void updateImplicitSize();

    QString text_;
    QFont font_;
    QColor leading_ = Qt::white;
    QColor middle_ = Qt::white;
    QColor trailing_ = Qt::white;
    // At 1.0 the text is not shrunk, however narrow the item.
    double minimumScale_ = 1.0;
    int alignment_ = Qt::AlignHCenter;
};
