/*
 * Lays out a warning triangle beside a wrapping, selectable label, both coloured by the kind given
 * at construction. The label gets its colour through setTone(), while the triangle is a pixmap
 * with colour and size fixed when it is drawn. paintSymbol() therefore has to run again whenever
 * the appearance or the text's font changes.
 */
#include "ui/StatusLine.h"

#include "Appearance.h"
#include "StatusCard/StatusColors.h"
#include "Symbol.h"
#include "ui/NodeText.h"
#include "ui/Tone.h"

#include <QHBoxLayout>
#include <QLabel>

namespace ui {

namespace {

Tone toneOf(StatusLine::Kind kind) { return kind == StatusLine::Kind::warning ? Tone::warning : Tone::error; }

}  // namespace

StatusLine::StatusLine(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    symbol_ = new QLabel(this);
    symbol_->setObjectName(QStringLiteral("statusSymbol"));
    symbol_->setAlignment(Qt::AlignCenter);
    text_ = plainLabel(this);
    text_->setObjectName(QStringLiteral("statusText"));
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setTone(text_, toneOf(kind));
    row->addWidget(symbol_, 0, Qt::AlignTop);
    row->addWidget(text_, 1);
    // Comes after both labels are made, since paintSymbol() measures one and fills the other.
    Appearance::follow(this, [this] { paintSymbol(); });
}

void StatusLine::setText(const QString& text)
{
    text_->setText(text);
    // The row itself carries the text as its name, so assistive technology needn't look into the
    // labels.
    setAccessibleName(text);
}

QString StatusLine::text() const { return text_->text(); }

void StatusLine::setTextFont(const QFont& font)
{
    text_->setFont(font);
    paintSymbol();
}

QColor StatusLine::color() const
{
    return (kind_ == Kind::warning ? StatusColors::warning() : StatusColors::error()).resolve(this);
}

void StatusLine::paintSymbol()
{
    // The symbol takes the height of the text's first line and the size of its capitals, so it
    // stands on the same baseline.
    const QFontMetrics metrics = text_->fontMetrics();
    const int side = metrics.capHeight() + metrics.descent();
    // As tall as one line of text and aligned to the top of the row, so the triangle stays beside
    // the first line when the text wraps. With capitals 9 high and a descent of 3, the pixmap is
    // 12 square in a label 14 wide.
    symbol_->setFixedSize(side + 2, metrics.height());
    symbol_->setPixmap(
        Symbol::pixmap(u"exclamationmark.triangle", color(), QSize(side, side), devicePixelRatioF()));
}

}  // namespace ui
