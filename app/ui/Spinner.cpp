/*
 * Paints a wheel of eight spokes whose darkest spoke moves on by one at each timer tick, a full
 * turn in 0.8 seconds. Showing the widget starts the timer and hiding it stops it; the tick only
 * advances step_ and asks for a repaint, and the painting works out every shade from step_.
 */
#include "ui/Spinner.h"

#include "Appearance.h"
#include "ReduceMotion.h"
#include "Style.h"

#include <QPainter>
#include <QTimer>

namespace ui {

namespace {
constexpr int spokes = 8;
}

Spinner::Spinner(QWidget* parent, int diameter)
    : QWidget(parent), diameter_(diameter), timer_(new QTimer(this))
{
    setFixedSize(diameter, diameter);
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % spokes;
        update();
    });
}

void Spinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!ReduceMotion::enabled())
        timer_->start();
}

void Spinner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    timer_->stop();
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = Appearance::secondary(this);
    const QPointF centre = QRectF(rect()).center();
    const qreal outer = diameter_ / 2.0;
    const qreal inner = outer * 0.45;
    for (int i = 0; i < spokes; ++i) {
        // The spoke at the current step is the darkest; the others fade behind it.
        const int age = (step_ - i + spokes) % spokes;
        // With step_ at 2, spoke 2 has age 0 and full strength, spoke 1 has 0.9, and spoke 3, the
        // oldest at age 7, has 0.3. Adding spokes before the remainder keeps the age from going
        // negative.
        QPen pen(style::withAlpha(colour, 1.0 - age * 0.1));
        pen.setWidthF(qMax(1.5, diameter_ / 8.0));
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.save();
        painter.translate(centre);
        painter.rotate(i * 360.0 / spokes);
        // The round cap reaches half a pen width past the line's end, so the line stops short by
        // that much. At diameter 14 the pen is 1.75 wide, the line ends at 6.125 and the cap at 7,
        // the widget's edge.
        painter.drawLine(QPointF(0, -inner), QPointF(0, -outer + pen.widthF() / 2));
        painter.restore();
    }
}

}  // namespace ui
