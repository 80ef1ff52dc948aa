/*
 * Paints a framed picture with a round remove button on top, or the same frame with a spinner
 * while there is no picture yet. Both public constructors delegate to the private one, which fixes
 * the size and places the button; the reading form then adds its spinner and accessible role. A
 * null image is the sole mark of the reading state. A click on the button is passed on as
 * removeRequested, and the thumbnail neither hides nor deletes itself.
 */
#include "Feedback/ScreenshotThumbnail.h"

#include "Appearance.h"
#include "L10n.h"
#include "Style.h"
#include "Symbol.h"
#include "ui/AccessibleRole.h"
#include "ui/Spinner.h"

#include <QPainter>
#include <QPainterPath>

ScreenshotRemoveButton::ScreenshotRemoveButton(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::ArrowCursor);
    // The Tab key can reach the button, but clicking it does not move the focus to it.
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(sizeHint());
}

QSize ScreenshotRemoveButton::sizeHint() const
{
    const int side = style::feedback.removeCircle;
    return QSize(side, side);
}

void ScreenshotRemoveButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);
    // A light, nearly opaque disc of the window colour stands in for a material.
    const QColor window = palette().color(QPalette::Window);
    painter.setPen(QPen(style::withAlpha(Appearance::primary(this), 0.15), 0.5));
    painter.setBrush(style::withAlpha(window, isDown() ? 0.75 : 0.9));
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    const qreal glyph = style::type.caption2 * 0.8;
    // The glyph's square is centred by hand: a side of 8 puts its top-left corner 4 left of and 4
    // above this point.
    const QPointF centre = QRectF(rect()).center();
    Symbol::paint(painter, QRectF(centre.x() - glyph / 2, centre.y() - glyph / 2, glyph, glyph), u"xmark",
                  Appearance::primary(this));
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

ScreenshotThumbnail::ScreenshotThumbnail(const kit::FeedbackScreenshot& screenshot, QWidget* parent)
    : ScreenshotThumbnail(screenshot.name, screenshot.image, parent)
{
}

ScreenshotThumbnail::ScreenshotThumbnail(const QString& readingName, QWidget* parent)
    : ScreenshotThumbnail(readingName, QImage(), parent)
{
    // The delegated constructor has already run, so this replaces the object name it set, and
    // width() and height() below already have their fixed values.
    setObjectName(QStringLiteral("readingScreenshot"));
    ui::setAccessibleRole(this, QAccessible::ProgressBar);
    setAccessibleName(L10n::format(u"feedback.screenshot.reading", {readingName}));
    auto* wheel = new ui::Spinner(this, style::feedback.readingSpinner);
    wheel->setObjectName(QStringLiteral("readingSpinner"));
    ui::hideFromAccessibility(wheel);
    // There is no layout, so the wheel is centred by arithmetic; a 60-wide frame with a 20-wide
    // wheel places it at x = 20.
    wheel->move((width() - wheel->sizeHint().width()) / 2, (height() - wheel->sizeHint().height()) / 2);
    wheel->resize(wheel->sizeHint());
    // The wheel was created after the button and would otherwise lie above it. Raising the button
    // keeps it on top, so a file can be removed while it is being read.
    remove_->raise();
}

ScreenshotThumbnail::ScreenshotThumbnail(const QString& name, QImage image, QWidget* parent)
    : QWidget(parent), image_(std::move(image))
{
    setObjectName(QStringLiteral("screenshotThumbnail"));
    setFixedSize(style::feedback.thumbnail);
    setToolTip(name);
    remove_ = new ScreenshotRemoveButton(this);
    remove_->setObjectName(QStringLiteral("removeScreenshotButton"));
    remove_->setAccessibleName(L10n::format(u"feedback.screenshot.remove", {name}));
    const int inset = style::feedback.removeInset;
    // Measured from the right edge: with a width of 100, an inset of 4 and a button of 18, x is 78
    // and y is 4.
    remove_->move(width() - inset - remove_->width(), inset);
    connect(remove_, &QAbstractButton::clicked, this, &ScreenshotThumbnail::removeRequested);
}

void ScreenshotThumbnail::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QColor primary = Appearance::primary(this);
    const qreal radius = style::feedback.fieldRadius;
    const QRectF frame(rect());
    QPainterPath shape;
    shape.addRoundedRect(frame, radius, radius);
    painter.fillPath(shape, style::withAlpha(primary, style::feedback.fieldFillAlpha));
    // Limits the rounded clip to the picture, so that restore() lets the border be drawn
    // unclipped.
    painter.save();
    painter.setClipPath(shape);
    if (!image_.isNull()) {
        // Whole and upright, as large as fits; the fill shows beside a picture of another shape.
        const QSizeF fitted = QSizeF(image_.size()).scaled(frame.size(), Qt::KeepAspectRatio);
        // A 200 by 100 picture in an 80 by 80 frame is fitted to 80 by 40 and centred, leaving 20
        // of fill above and below. Smaller pictures are enlarged by the same rule.
        QRectF target(QPointF(0, 0), fitted);
        target.moveCenter(frame.center());
        painter.drawImage(target, image_);
    }
    painter.restore();
    painter.setPen(QPen(style::withAlpha(primary, style::feedback.fieldBorderAlpha), 1));
    painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
}
