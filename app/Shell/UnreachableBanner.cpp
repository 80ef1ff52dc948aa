/*
 * Shows a tinted strip with a warning symbol and one wrapping line of text, closed off by a thin
 * line at the bottom. The labels sit in a layout, while the background and the line are painted
 * behind them.
 */
#include "Shell/UnreachableBanner.h"

#include "Appearance.h"
#include "L10n.h"
#include "StatusCard/StatusColors.h"
#include "Symbol.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

UnreachableBanner::UnreachableBanner(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("unreachableBanner"));
    // Fixed in height, so the strip takes none of the spare room from the content below.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    // 8 above and below; the extra pixel below leaves room for the divider line.
    row->setContentsMargins(14, 8, 14, 9);
    row->setSpacing(8);
    icon_ = new QLabel(this);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    text_ = new QLabel(L10n::text(u"banner.unreachable"), this);
    text_->setObjectName(QStringLiteral("unreachableText"));
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    row->addWidget(text_, 1, Qt::AlignVCenter);
    setAccessibleName(text_->text());
    Appearance::follow(this, [this] {
        // The pixmap has the colour, the font's height and the pixel ratio drawn into it, so it is
        // made in this callback and not just once.
        const int side = fontMetrics().height();
        icon_->setPixmap(Symbol::pixmap(QStringLiteral("exclamationmark.octagon.fill"),
                                        StatusColors::error().resolve(this), QSize(side, side),
                                        devicePixelRatioF()));
    });
}

void UnreachableBanner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The desktop's red, a touch lighter in the dark appearance, at 15 %.
    const QColor red = Appearance::isDark(this) ? QColor(255, 69, 58) : QColor(255, 59, 48);
    // 0.15 * 255 is 38.25, rounded to an alpha of 38.
    p.fillRect(rect(), QColor(red.red(), red.green(), red.blue(), qRound(0.15 * 255)));
    QColor line = palette().color(QPalette::WindowText);
    line.setAlphaF(0.15f);
    // Painted after the tint, in the bottom pixel row that the layout's margin keeps free.
    p.fillRect(QRect(0, height() - 1, width(), 1), line);
}
