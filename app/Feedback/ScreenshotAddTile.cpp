/*
 * Draws a dashed button that also takes file drops, and switches it between a wide and a compact
 * form. The expanded flag drives the symbol, the label visibility and the width limits together,
 * so it is changed through setExpanded, which refreshes all of them. The drag events drive a
 * separate highlight flag that only affects painting. Presses go through the ordinary button
 * signals, while dropped URLs go to dropHandler, whose answer decides whether the drop is
 * accepted.
 */
#include "Feedback/ScreenshotAddTile.h"

#include "Appearance.h"
#include "L10n.h"
#include "Style.h"
#include "Symbol.h"
#include "ui/Tone.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QVBoxLayout>

ScreenshotAddTile::ScreenshotAddTile(QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("addScreenshotsTile"));
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(L10n::text(u"feedback.screenshot.add"));
    setAccessibleDescription(L10n::text(u"feedback.screenshot.hint"));
    setToolTip(L10n::text(u"feedback.screenshot.add"));

    auto* column = new QVBoxLayout(this);
    const int pad = style::feedback.tilePadding;
    column->setContentsMargins(pad, pad, pad, pad);
    column->setSpacing(3);
    column->addStretch(1);
    symbol_ = new QLabel(this);
    symbol_->setAlignment(Qt::AlignCenter);
    title_ = new QLabel(L10n::text(u"feedback.screenshot.add"), this);
    title_->setFont(style::font(style::type.callout, QFont::Medium));
    hint_ = new QLabel(L10n::text(u"feedback.screenshot.hint"), this);
    hint_->setFont(style::font(style::type.caption));
    for (QLabel* label : {symbol_, title_, hint_}) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(label != symbol_);
        // The labels cover much of the tile. Letting the mouse pass through them means a press on
        // the text or symbol still reaches the button.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(label);
    }
    column->addStretch(1);
    ui::setTone(title_, ui::Tone::primary);
    ui::setTone(hint_, ui::Tone::secondary);
    // The symbol is a pixmap with its colour already drawn in, so a changed appearance needs a new
    // pixmap and not just a repaint.
    Appearance::follow(this, [this] { renderSymbol(); });
    // The flag starts as true, so a later setExpanded(true) returns early; the wide size limits
    // have to be applied here.
    renderSize();
}

void ScreenshotAddTile::setExpanded(bool expanded)
{
    if (expanded_ == expanded)
        return;
    expanded_ = expanded;
    renderSymbol();
    renderSize();
    updateGeometry();
}

QSize ScreenshotAddTile::sizeHint() const
{
    const QSize least = style::feedback.thumbnail;
    if (!expanded_)
        return least;
    // The base hint comes from the layout and so covers the wrapped labels. If the thumbnail were
    // 90 by 60 and the layout asked for a height of 75, the result would be 270 by 75.
    return QSize(least.width() * 3, qMax(least.height(), QAbstractButton::sizeHint().height()));
}

QSize ScreenshotAddTile::minimumSizeHint() const
{
    const QSize least = style::feedback.thumbnail;
    return QSize(expanded_ ? least.width() : least.width(), least.height());
}

void ScreenshotAddTile::renderSymbol()
{
    const int side = int(style::feedback.tileSymbolPixels);
    symbol_->setPixmap(Symbol::pixmap(expanded_ ? u"photo.on.rectangle.angled" : u"plus",
                                      Appearance::secondary(this), QSize(side, side), devicePixelRatioF()));
}

void ScreenshotAddTile::renderSize()
{
    title_->setVisible(expanded_);
    hint_->setVisible(expanded_);
    if (expanded_) {
        // Undoes the fixed width of the compact form, which had set both the minimum and the
        // maximum; leaving either would keep the tile from resizing freely.
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        setFixedWidth(style::feedback.thumbnail.width());
    }
    setMinimumHeight(style::feedback.thumbnail.height());
}

void ScreenshotAddTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);
    const QColor primary = Appearance::primary(this);
    const QColor accent = palette().color(QPalette::Highlight);
    const qreal radius = style::feedback.fieldRadius;
    const QRectF frame(rect());
    painter.setPen(Qt::NoPen);
    // A hovering drag takes precedence over the pressed look, so isDown() matters only when no
    // drop is targeted.
    painter.setBrush(dropTargeted_
                         ? style::withAlpha(accent, style::feedback.tileTargetedFillAlpha)
                         : style::withAlpha(primary, isDown() ? 0.08 : style::feedback.tileFillAlpha));
    painter.drawRoundedRect(frame, radius, radius);

    QPen dash(dropTargeted_ ? accent : style::withAlpha(primary, style::feedback.tileDashAlpha), 1);
    // Dash lengths count in pen widths. With a pen of 1, the line is 4 on and 3 off.
    dash.setDashPattern({4, 3});
    dash.setDashOffset(0);
    // Qt's default square cap would add half a pen width to both ends of a dash, turning 4 on and
    // 3 off into 5 on and 2 off.
    dash.setCapStyle(Qt::FlatCap);
    dash.setJoinStyle(Qt::MiterJoin);
    dash.setMiterLimit(10);
    painter.setPen(dash);
    painter.setBrush(Qt::NoBrush);
    // A stroke is centred on its path, so the path moves in by half the pen width to stay inside
    // the widget. The radius shrinks by the same amount to keep the corners concentric with the
    // fill.
    painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    if (hasFocus()) {
        painter.setPen(QPen(accent, 2));
        painter.drawRoundedRect(frame.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }
}

void ScreenshotAddTile::setDropTargeted(bool targeted)
{
    if (dropTargeted_ == targeted)
        return;
    dropTargeted_ = targeted;
    update();
}

// Only the presence of URLs is checked here; whether the files are usable is left to dropHandler
// at the drop.
void ScreenshotAddTile::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    setDropTargeted(true);
    event->acceptProposedAction();
}

void ScreenshotAddTile::dragLeaveEvent(QDragLeaveEvent* event)
{
    setDropTargeted(false);
    QAbstractButton::dragLeaveEvent(event);
}

void ScreenshotAddTile::dropEvent(QDropEvent* event)
{
    // A drop ends the drag without a leave event, so the highlight must be cleared here too.
    setDropTargeted(false);
    // An unset handler counts as a refusal, and the empty std::function is not called.
    const bool taken = dropHandler && dropHandler(event->mimeData()->urls());
    if (taken)
        event->acceptProposedAction();
    else
        event->ignore();
}
