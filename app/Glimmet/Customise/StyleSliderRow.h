#pragma once

#include "kit/Glimmets/GlimmetPicker.h"

#include <QWidget>

class QLabel;
class StyleSlider;

namespace kit {
class GlimmetPickerModel;
}

// One style slider: its label and value text above the slider. The user's moves go to the
// model as drags, each movement's end as one commit; what it shows comes from setSlider().
class StyleSliderRow : public QWidget {
    Q_OBJECT

public:
    StyleSliderRow(kit::GlimmetPickerModel& model, QString glimmetID, const kit::PickerSlider& slider,
                   QWidget* parent = nullptr);

    void setSlider(const kit::PickerSlider& slider);
    const kit::PickerSlider& slider() const { return slider_; }
    StyleSlider* control() const { return control_; }
    QLabel* valueLabel() const { return value_; }

private:
    kit::GlimmetPickerModel& model_;
    QString glimmetID_;
    kit::PickerSlider slider_;
    QLabel* label_ = nullptr;
    QLabel* value_ = nullptr;
    StyleSlider* control_ = nullptr;
};
