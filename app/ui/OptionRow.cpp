/*
 * Lays out a wrapping text column that takes the spare width, followed by one replaceable control.
 * The constructor fills the layout from left to right and ends with setControl(), which appends,
 * so the control lands last.
 */
#include "ui/OptionRow.h"

#include "Style.h"
#include "ui/MeasuredLabel.h"
#include "ui/Tone.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace ui {

OptionRow::OptionRow(const QString& title, QWidget* control, QWidget* parent) : QWidget(parent)
{
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(style::optionRow.padding);
    layout_->setSpacing(style::optionRow.spacing);

    auto* text = new QVBoxLayout;
    text->setContentsMargins(0, 0, 0, 0);
    text->setSpacing(style::optionRow.captionSpacing);
    title_ = new MeasuredLabel(title, this);
    title_->setObjectName(QStringLiteral("rowTitle"));
    title_->setFont(style::font(style::type.body));
    title_->setWordWrap(true);
    caption_ = new MeasuredLabel(this);
    caption_->setObjectName(QStringLiteral("rowCaption"));
    caption_->setFont(style::font(style::type.caption));
    caption_->setWordWrap(true);
    caption_->setTextFormat(Qt::PlainText);
    ui::setTone(caption_, ui::Tone::secondary);
    // Hidden until setCaption() gets a text, so a row without a caption keeps no empty line under
    // its title.
    caption_->hide();
    text->addWidget(title_);
    text->addWidget(caption_);
    layout_->addLayout(text, 1);
    layout_->addSpacing(style::optionRow.spacing);

    setMinimumHeight(style::optionRow.minimumHeight);
    setControl(control);
}

void OptionRow::setCaption(const QString& text)
{
    caption_->setText(text);
    caption_->setVisible(!text.isEmpty());
}

// Asks whether the caption would show along with the row, so the text is also returned while the
// row itself is still hidden.
QString OptionRow::caption() const { return caption_->isVisibleTo(this) ? caption_->text() : QString(); }

QString OptionRow::title() const { return title_->text(); }

void OptionRow::setControl(QWidget* control)
{
    // Without this return, passing the current control again would delete it and then add a
    // dangling pointer.
    if (control_ == control)
        return;
    delete control_;
    control_ = control;
    if (control_)
        layout_->addWidget(control_, 0, Qt::AlignVCenter);
}

}  // namespace ui
