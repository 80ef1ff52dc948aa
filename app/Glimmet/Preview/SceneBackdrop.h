#pragma once

#include <QWidget>

class QPainter;

// The painted backdrop of a preview: a dark background and two coloured walls, each with a
// menu-bar strip and one window. Fills the space it is given.
class SceneBackdrop : public QWidget {
    Q_OBJECT

public:
    explicit SceneBackdrop(QWidget* parent = nullptr);

    static void paint(QPainter& painter, const QRectF& area);

protected:
    void paintEvent(QPaintEvent* event) override;
};
