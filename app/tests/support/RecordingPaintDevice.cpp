/*
 * Implements a paint engine that stores drawing calls as data. QPainter reports state changes
 * through updateState, which keeps the current pen, brush, transform and clip. The draw calls then
 * turn their geometry into paths, and record maps these to device coordinates and appends them to
 * the device with that state. Text goes to a list of its own, where adjoining runs are joined.
 */
#include "RecordingPaintDevice.h"

#include <QPaintEngineState>
#include <QPainter>
#include <QTextItem>
#include <cmath>

namespace apptest {

namespace {

class RecordingEngine : public QPaintEngine {
public:
    // Claiming all features makes QPainter hand over its calls as they are instead of emulating
    // some of them with others.
    explicit RecordingEngine(RecordingPaintDevice* device) : QPaintEngine(AllFeatures), device_(device) {}

    bool begin(QPaintDevice*) override
    {
        // Resets the engine's state but not the device's lists, so a second painter on the same
        // device adds to what the first one recorded.
        pen_ = QPen();
        brush_ = QBrush();
        transform_ = QTransform();
        clipped_ = false;
        clip_ = QPainterPath();
        return true;
    }
    bool end() override { return true; }
    Type type() const override { return User; }

    void updateState(const QPaintEngineState& state) override
    {
        const auto flags = state.state();
        if (flags & DirtyPen)
            pen_ = state.pen();
        if (flags & DirtyBrush)
            brush_ = state.brush();
        // Taken over before the clip below, which is mapped with the transform of the same update.
        if (flags & DirtyTransform)
            transform_ = state.transform();
        if (flags & DirtyClipEnabled)
            clipped_ = state.isClipEnabled();
        if (flags & (DirtyClipPath | DirtyClipRegion)) {
            QPainterPath clip;
            // The clip is kept in device coordinates, so a later change of transform does not move
            // it.
            if (flags & DirtyClipPath)
                clip = transform_.map(state.clipPath());
            else
                clip.addRegion(transform_.map(state.clipRegion()));
            if (state.clipOperation() == Qt::NoClip) {
                clipped_ = false;
                clip_ = QPainterPath();
            } else {
                clipped_ = true;
                // The first clip has nothing to intersect with and is taken as it is. After that,
                // a clip from x 0 to 100 intersected with one from 50 to 150 leaves 50 to 100.
                clip_ = state.clipOperation() == Qt::IntersectClip && !clip_.isEmpty()
                            ? clip_.intersected(clip)
                            : clip;
            }
        }
    }

    void drawPath(const QPainterPath& path) override { record(path, pen_, brush_); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        QPainterPath path;
        path.addPolygon(QPolygonF(QList<QPointF>(points, points + count)));
        if (mode != PolylineMode)
            path.closeSubpath();
        // A polyline stays open and gets no brush, so its shape does not count as filled.
        record(path, pen_, mode == PolylineMode ? QBrush() : brush_);
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override
    {
        QList<QPointF> list;
        for (int i = 0; i < count; ++i)
            list << points[i];
        drawPolygon(list.constData(), count, mode);
    }
    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            QPainterPath p;
            p.addRect(rects[i]);
            // One shape for each rectangle, so tests can count and check them singly.
            record(p, pen_, brush_);
        }
    }
    void drawRects(const QRect* rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QRectF r(rects[i]);
            drawRects(&r, 1);
        }
    }
    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            QPainterPath p(lines[i].p1());
            p.lineTo(lines[i].p2());
            record(p, pen_, QBrush());
        }
    }
    // Points as one path of move-tos, drawn with the pen.
    void drawPoints(const QPointF* points, int count) override
    {
        // The empty path makes a shape that carries the pen and clip; the mapped points are then
        // added to it.
        record(QPainterPath(), pen_, QBrush());
        for (int i = 0; i < count; ++i)
            device_->shapes.last().points.append(transform_.map(points[i]));
    }
    void drawPoints(const QPoint* points, int count) override
    {
        record(QPainterPath(), pen_, QBrush());
        for (int i = 0; i < count; ++i)
            device_->shapes.last().points.append(transform_.map(QPointF(points[i])));
    }
    void drawEllipse(const QRectF& r) override
    {
        QPainterPath p;
        p.addEllipse(r);
        record(p, pen_, brush_);
    }
    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override
    {
        QPainterPath p;
        p.addRect(r);
        // A pixmap leaves its target rectangle, without a pen and with a pattern brush that tells
        // it from a plain fill. Its pixels are not kept.
        record(p, QPen(Qt::NoPen), QBrush(Qt::black, Qt::Dense7Pattern));
    }
    // Qt hands a line over in runs (one per script or direction, the isolate controls among
    // them); a run that goes on where the last one ended, in the same font and pen, is the
    // same text, as a reader sees it.
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        const QPointF at = transform_.map(p);
        auto& texts = device_->texts;
        // A run that ends at x 40 is continued by one starting at 40.3 on the same baseline, while
        // one starting at 41 becomes a new text.
        if (!texts.isEmpty() && texts.last().font == item.font() && texts.last().pen == pen_
            && std::abs(at.y() - runEnd_.y()) < 0.01 && std::abs(at.x() - runEnd_.x()) < 0.5)
            texts.last().text += item.text();
        else
            texts.append({item.text(), at, item.font(), pen_});
        // Set after joining too, so a third run is measured from the end of the second.
        runEnd_ = transform_.map(p + QPointF(item.width(), 0));
    }

private:
    QPointF runEnd_;

    void record(const QPainterPath& path, const QPen& pen, const QBrush& brush)
    {
        RecordingPaintDevice::Shape s;
        // The path alone is mapped: the pen keeps the width it was set with, whatever the scale.
        s.path = transform_.map(path);
        s.pen = pen;
        s.brush = brush;
        s.clipped = clipped_;
        s.clip = clip_;
        device_->shapes.append(s);
    }

    RecordingPaintDevice* device_;
    QPen pen_;
    QBrush brush_;
    QTransform transform_;
    bool clipped_ = false;
    QPainterPath clip_;
};

}  // namespace

RecordingPaintDevice::RecordingPaintDevice(QSize size)
    : size_(size), engine_(std::make_unique<RecordingEngine>(this))
{
}

RecordingPaintDevice::~RecordingPaintDevice() = default;

QPaintEngine* RecordingPaintDevice::paintEngine() const { return engine_.get(); }

int RecordingPaintDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return size_.width();
    case PdmHeight:
        return size_.height();
    case PdmWidthMM:
        // At 96 dots per inch a pixel is 25.4 / 96 mm, written in whole numbers as 254 / 960: 960
        // pixels give 254 mm.
        return size_.width() * 254 / 960;
    case PdmHeightMM:
        return size_.height() * 254 / 960;
    case PdmNumColors:
        return 0x7fffffff;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return 96;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        // Qt's fixed-point form of the ratio, here for a ratio of 1.
        return int(devicePixelRatioFScale());
    }
    return 0;
}

}  // namespace apptest
