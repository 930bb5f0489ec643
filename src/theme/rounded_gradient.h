#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// A rounded rectangle (or, with `ringWidth` > 0, the band of that width just inside its edge)
// filled with a linear gradient from the top-leading to the bottom-trailing corner through three
// evenly spaced colours. Qt Quick's own gradients run only along an axis, and its Shape edges are
// not antialiased without multisampling; painting keeps both the diagonal and smooth edges.
class RoundedGradient : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double radius MEMBER radius_ NOTIFY changed)
    Q_PROPERTY(double ringWidth MEMBER ringWidth_ NOTIFY changed)
    Q_PROPERTY(QColor startColor MEMBER start_ NOTIFY changed)
    Q_PROPERTY(QColor middleColor MEMBER middle_ NOTIFY changed)
    Q_PROPERTY(QColor endColor MEMBER end_ NOTIFY changed)

public:
    explicit RoundedGradient(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    double radius_ = 0.0;
    double ringWidth_ = 0.0;
    QColor start_ = Qt::transparent;
    QColor middle_ = Qt::transparent;
    QColor end_ = Qt::transparent;
};
