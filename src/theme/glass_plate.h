#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The body of a glass card in one texture: a frosted translucent fill, a wash of `tint` from the
// top-leading corner, and a one-point border whose colour runs tint - faint white - tint along
// the diagonal. `lit` (0..1, animated by the card) brightens the wash and the border. One layer
// instead of three keeps the blending cost of a panel of cards low on software rasterisers.
class GlassPlate : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor tint MEMBER tint_ NOTIFY changed)
    Q_PROPERTY(double lit MEMBER lit_ NOTIFY changed)
    Q_PROPERTY(double radius MEMBER radius_ NOTIFY changed)

public:
    explicit GlassPlate(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    QColor tint_ = Qt::white;
    double lit_ = 0.0;
    double radius_ = 16.0;
};
