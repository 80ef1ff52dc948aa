/*
 * Paints a rounded capsule with an outline and one line of text in the error colour. setText()
 * stores the text that both sizeHint() and paintEvent() read, so it asks for a new layout as well
 * as a repaint.
 */
#include "Arrangement/FailureCapsule.h"

#include "Appearance.h"
#include "StatusCard/StatusColors.h"
#include "Style.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int padX = 14;
constexpr int padY = 6;

}  // namespace

FailureCapsule::FailureCapsule(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("failureCapsule"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(style::font(12));
}

void FailureCapsule::setText(const QString& text)
{
    text_ = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QSize FailureCapsule::sizeHint() const
{
    // A text 100 pixels wide asks for 100 + 28 + 2 = 130; less the padding, 102 remain for
    // drawing, so at this size nothing is elided.
    return QSize(fontMetrics().horizontalAdvance(text_) + 2 * padX + 2, fontMetrics().height() + 2 * padY);
}

void FailureCapsule::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so that the outline, one pixel wide and centred on the path,
    // stays inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
    // A frosted material: the window colour, mostly opaque.
    painter.fillPath(capsule, style::withAlpha(palette().color(QPalette::Window), 0.92));
    painter.strokePath(capsule, QPen(style::withAlpha(StatusColors::error().resolve(this), 0.7), 1));
    painter.setPen(StatusColors::error().resolve(this));
    const QRect text = rect().adjusted(padX, padY, -padX, -padY);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(text_, Qt::ElideRight, text.width()));
}
