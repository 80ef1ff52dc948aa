#pragma once

#include <QBrush>
#include <QFont>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <memory>

namespace apptest {

// A paint device that keeps what was painted on it instead of pixels: every shape in device
// coordinates with the pen, brush and clip in effect, and every text with its position.
// Lets tests check colours, alphas, line widths and geometry of hand-drawn views.
class RecordingPaintDevice : public QPaintDevice {
public:
    struct Shape {
        QPainterPath path;
        QPen pen;      // Qt::NoPen when only filled
        QBrush brush;  // Qt::NoBrush when only stroked
        bool clipped = false;
        QPainterPath clip;      // device coordinates, when clipped
        QList<QPointF> points;  // points drawn with the pen, instead of a path
        bool filled() const { return brush.style() != Qt::NoBrush; }
        bool stroked() const { return pen.style() != Qt::NoPen; }
    };
    struct Text {
        QString text;
        QPointF position;
        QFont font;
        QPen pen;
    };

    explicit RecordingPaintDevice(QSize size);
    ~RecordingPaintDevice() override;

    QPaintEngine* paintEngine() const override;
    QList<Shape> shapes;
    QList<Text> texts;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QSize size_;
    std::unique_ptr<QPaintEngine> engine_;
};

}  // namespace apptest
