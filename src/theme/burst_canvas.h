#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The 140-particle spray played after a clean: a pure function of `elapsed` (seconds since the
// burst was fired) and `lifetime`; empty once the burst has played.
class BurstCanvas : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double elapsed READ elapsed WRITE setElapsed NOTIFY elapsedChanged)
    Q_PROPERTY(double lifetime READ lifetime WRITE setLifetime NOTIFY lifetimeChanged)

public:
    explicit BurstCanvas(QQuickItem* parent = nullptr);

    double elapsed() const { return elapsed_; }
    void setElapsed(double elapsed);
    double lifetime() const { return lifetime_; }
    void setLifetime(double lifetime);
    void paint(QPainter* painter) override;

signals:
    void elapsedChanged();
    void lifetimeChanged();

private:
    double elapsed_ = 0.0;
    double lifetime_ = 2.2;
};
