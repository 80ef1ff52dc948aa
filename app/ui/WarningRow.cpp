/*
 * Builds a row for one status warning, which stays the same for the widget's life: an icon, a
 * short text and the full text behind them. The warning's kind picks the colour in two places, the
 * tone given to the text and rowColor() for the icon, so a change to one must be matched in the
 * other.
 */
#include "ui/WarningRow.h"

#include "Appearance.h"
#include "L10n.h"
#include "StatusCard/StatusWarningTexts.h"
#include "StatusCard/StatusColors.h"
#include "Style.h"
#include "Symbol.h"
#include "ui/NodeText.h"
#include "ui/Tone.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>

namespace ui {

WarningRow::WarningRow(kit::StatusWarning warning, QWidget* parent)
    : QWidget(parent), warning_(std::move(warning))
{
    setObjectName(QStringLiteral("warningRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(1, 1, 2, 0);
    row->setSpacing(3);

    icon_ = new QLabel(this);
    icon_->setFixedWidth(style::warningRow.iconColumn);
    icon_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    row->addWidget(icon_, 0, Qt::AlignTop);

    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("warningText"));
    // Markup characters in a reason are shown as they are.
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    // Set before the height limit below, which is measured from this font: with a line spacing of
    // 15, three lines give 3 * 15 + 1 = 46 pixels.
    text_->setFont(style::font(style::type.caption));
    text_->setText(StatusWarningTexts::brief(warning_));
    // At most three lines; a longer reason is cut, the tooltip has it all.
    text_->setMaximumHeight(QFontMetrics(text_->font()).lineSpacing() * style::warningRow.maxLines + 1);
    // Aligned to the top so that a text too tall for the label loses its end and not its
    // beginning.
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    row->addWidget(text_, 1);

    const QString full = StatusWarningTexts::full(warning_);
    setToolTip(plainToolTip(full));
    // Screen readers get the full reason, not the shortened text on show.
    setAccessibleName(full);
    ui::setTone(text_,
                warning_.kind == kit::StatusWarning::Kind::couldNotStart ? Tone::error : Tone::warning);
    // The pixmap has its colour drawn in, so it is made anew when the appearance changes, asking
    // rowColor() each time.
    Appearance::follow(this, [this] {
        icon_->setPixmap(Symbol::pixmap(QStringLiteral("exclamationmark.triangle.fill"), rowColor(),
                                        QSize(style::warningRow.iconSize, style::warningRow.iconSize),
                                        devicePixelRatioF()));
    });
}

QColor WarningRow::rowColor() const
{
    if (warning_.kind == kit::StatusWarning::Kind::couldNotStart)
        return StatusColors::error().resolve(this);
    return StatusColors::warning().resolve(this);
}

}  // namespace ui
