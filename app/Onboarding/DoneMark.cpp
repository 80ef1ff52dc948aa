/*
 * Lays out a check icon beside a short label and gives the whole widget the label's text as its
 * accessible name.
 */
#include "Onboarding/DoneMark.h"

#include "Appearance.h"
#include "StatusCard/StatusColors.h"
#include "Style.h"
#include "Symbol.h"
#include "ui/Tone.h"

#include <QHBoxLayout>
#include <QLabel>

DoneMark::DoneMark(const QString& text, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(style::onboarding.trailingSpacing);
    icon_ = new QLabel(this);
    icon_->setAccessibleName(QString());
    text_ = new QLabel(text, this);
    text_->setFont(style::font(style::type.body));
    layout->addWidget(icon_);
    layout->addWidget(text_);
    setAccessibleName(text);
    ui::setTone(text_, ui::Tone::success);
    // A pixmap has its colour and pixel ratio fixed when it is made, so it is made in this
    // callback rather than once in the constructor. The size is cut to whole pixels before one is
    // added: 13.5 would give 14.
    Appearance::follow(this, [this] {
        const int size = int(style::type.body) + 1;
        icon_->setPixmap(Symbol::pixmap(u"checkmark.circle.fill", StatusColors::success().resolve(this),
                                        QSize(size, size), devicePixelRatioF()));
    });
}

QString DoneMark::text() const { return text_->text(); }
