/*
 * Copies an address on a click and shows a checkmark for a while. The single-shot timer is the
 * only record of that confirmation: copy() starts it, paintEvent() asks whether it still runs, and
 * its timeout requests the repaint that brings the copy symbol back.
 */
#include "Group/CopyAddressButton.h"

#include "Appearance.h"
#include "L10n.h"
#include "StatusCard/StatusColors.h"
#include "Style.h"
#include "Symbol.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>

CopyAddressButton::CopyAddressButton(QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("copyAddressButton"));
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    confirmation_.setSingleShot(true);
    confirmation_.setInterval(confirmationMs);
    // A single-shot timer is already inactive when it emits timeout, so this repaint no longer
    // finds a confirmation.
    connect(&confirmation_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::clicked, this, &CopyAddressButton::copy);
}

void CopyAddressButton::setAddress(const QString& address)
{
    // The text check lets an empty first address set the labels, although it equals the initial
    // address_.
    if (address == address_ && !text().isEmpty())
        return;
    address_ = address;
    const QString label = L10n::format(u"group.thisMac.copyAddress", {address});
    setText(label);
    setToolTip(label);
    setAccessibleName(label);
}

QSize CopyAddressButton::sizeHint() const
{
    return {style::group.copyButtonSize, style::group.copyButtonSize};
}

void CopyAddressButton::copy()
{
    // Plain text only, replacing whatever was there.
    auto* data = new QMimeData;
    data->setText(address_);
    // The clipboard takes ownership of the data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
    // Starting a running timer begins its interval again: clicks at 0 and 1000 ms keep the
    // checkmark until 2500 ms.
    confirmation_.start();
    update();
}

void CopyAddressButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool confirming = isConfirming();
    QColor color = hovering_ ? Appearance::primary(this) : Appearance::secondary(this);
    // Comes after the hover choice, so the confirmation colour wins while the mouse is still over
    // the button.
    if (confirming)
        color = StatusColors::success().resolve(this);
    const qreal glyph = style::group.copyGlyphPixels;
    const QRectF symbol(QRectF(rect()).center() - QPointF(glyph / 2, glyph / 2), QSizeF(glyph, glyph));
    Symbol::paint(p, symbol, confirming ? Symbol::name(u"checkmark") : Symbol::name(u"doc.on.doc"), color);
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
        p.setBrush(Qt::NoBrush);
        // Half of the 1.5 wide pen is 0.75; with this inset the ring is not cut off at the edges.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 3, 3);
    }
}

void CopyAddressButton::enterEvent(QEnterEvent* event)
{
    hovering_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CopyAddressButton::leaveEvent(QEvent* event)
{
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}
