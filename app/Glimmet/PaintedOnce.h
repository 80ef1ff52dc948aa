#pragma once

#include <QImage>
#include <functional>

class QPainter;

// A picture that many widgets draw alike, painted once and kept while its size and scale stay
// the same, so they draw an image instead of antialiased paths on every paint. GUI thread only.
class PaintedOnce {
public:
    using Painter = std::function<void(QPainter&, QSizeF)>;
    explicit PaintedOnce(Painter paint) : paint_(std::move(paint)) {}

    const QImage& at(QSizeF size, qreal scale);

private:
    Painter paint_;
    QImage image_;
};
