#include "ui/Spinner.h"

#include "Appearance.h"
#include "ReduceMotion.h"

#include <QPainter>

namespace ui {

namespace {
constexpr int ticks = 12;
constexpr int frameMs = 80;
}  // namespace

Spinner::Spinner(QWidget* parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
    timer_.setInterval(frameMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % ticks;
        update();
    });
}

void Spinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // With animations off the ring stands still; it still says that something is under way.
    if (!ReduceMotion::enabled())
        timer_.start();
}

void Spinner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    timer_.stop();
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const qreal outer = std::min(width(), height()) / 2.0 - 1;
    const qreal inner = outer * 0.5;
    QColor color = Appearance::primary(this);
    for (int i = 0; i < ticks; ++i) {
        // The newest tick is the darkest; the others fade behind it.
        const int age = (step_ - i + ticks) % ticks;
        color.setAlphaF(float(0.15 + 0.75 * (1.0 - qreal(age) / ticks)));
        p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.save();
        p.translate(centre);
        p.rotate(i * 360.0 / ticks);
        p.drawLine(QPointF(0, -inner), QPointF(0, -outer));
        p.restore();
    }
}

}  // namespace ui
