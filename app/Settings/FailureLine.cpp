/*
 * Shows a failure as an icon beside a label. Both get their colour in applyColors(), which runs
 * from the constructor and again on a palette change, because the pixmap is drawn in a fixed
 * colour and would keep the old one.
 */
#include "Settings/FailureLine.h"

#include "StatusCard/StatusColors.h"
#include "Style.h"
#include "Symbol.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr int iconSize = 13;

}  // namespace

FailureLine::FailureLine(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    icon_ = new QLabel(this);
    icon_->setFixedSize(iconSize, iconSize);
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("failureText"));
    // Keeps a message with markup characters from being read as rich text.
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(icon_, 0, Qt::AlignTop);
    row->addWidget(text_, 1);
    applyColors();
}

void FailureLine::setText(const QString& text)
{
    text_->setText(text);
    // The widget itself carries the message as its name for assistive technology.
    setAccessibleName(text);
}

QString FailureLine::text() const { return text_->text(); }

void FailureLine::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void FailureLine::applyColors()
{
    const QColor color = StatusColors::error().resolve(this);
    style::setTextColor(text_, color);
    icon_->setPixmap(
        Symbol::pixmap(u"exclamationmark.triangle", color, QSize(iconSize, iconSize), devicePixelRatioF()));
}
