/*
 * Shows a slider's label and value text above its control and passes the user's moves to the
 * model. A drag is sent as it happens and the release starts a commit; neither handler touches the
 * texts, which change when setSlider() is given the slider again. Both handlers read the id from
 * slider_ when they run, so they follow the latest slider set.
 */
#include "Glimmet/Customise/StyleSliderRow.h"

#include "Glimmet/Customise/CustomisePopover.h"
#include "Glimmet/Customise/StyleSlider.h"
#include "Glimmet/GlimmetStyle.h"
#include "Style.h"
#include "Tasks.h"
#include "kit/Glimmets/GlimmetPickerModel.h"
#include "ui/NodeText.h"
#include "ui/Tone.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

StyleSliderRow::StyleSliderRow(kit::GlimmetPickerModel& model, QString glimmetID,
                               const kit::PickerSlider& slider, QWidget* parent)
    : QWidget(parent), model_(model), glimmetID_(std::move(glimmetID)), slider_(slider)
{
    setObjectName(QStringLiteral("styleRow_") + slider.id);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(style::glimmet::customise.sliderRowSpacing);
    auto* texts = new QHBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("styleLabel"));
    // QLabel would otherwise guess the format and render a label that looks like markup as rich
    // text.
    label_->setTextFormat(Qt::PlainText);
    label_->setFont(style::font(style::type.callout));
    value_ = new QLabel(this);
    value_->setObjectName(QStringLiteral("styleValue"));
    value_->setTextFormat(Qt::PlainText);
    value_->setFont(style::font(style::type.callout));
    value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui::setTone(value_, ui::Tone::secondary);
    texts->addWidget(label_, 1);
    texts->addWidget(value_);
    column->addLayout(texts);

    control_ = new StyleSlider(this);
    control_->setObjectName(QStringLiteral("styleSlider"));
    column->addWidget(control_);

    connect(control_, &StyleSlider::dragged, this,
            [this](double value) { model_.drag(glimmetID_, slider_.id, value); });
    connect(control_, &StyleSlider::released, this,
            [this] { runTask(this, model_.commitStyle(glimmetID_, slider_.id)); });
    // The labels and the control are empty until here, and setSlider() uses them unchecked, so
    // this call has to follow their creation.
    setSlider(slider);
}

void StyleSliderRow::setSlider(const kit::PickerSlider& slider)
{
    slider_ = slider;
    const QString label = ui::nodeText(slider.label);
    label_->setText(label);
    const QString text = CustomisePopover::format(slider.value, slider.unit);
    value_->setText(text);
    control_->setAccessibleName(label);
    control_->setValueText(text);
    // A range of 0 to 4 with value 1 puts the handle at position 250 of 1000. During a drag the
    // handle stays put while the texts above still take the new value.
    control_->showValue(slider.min, slider.max, slider.value);
}
