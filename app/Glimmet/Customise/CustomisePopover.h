#pragma once

#include "kit/GlimmetPicker.h"

#include <QWidget>

namespace kit {
class GlimmetPickerModel;
}

// The customisation of one glimmet; it reads and edits everything through the model.
class CustomisePopover : public QWidget {
    Q_OBJECT

public:
    CustomisePopover(kit::GlimmetPickerModel& model, kit::PickerGlimmet glimmet, QWidget* parent = nullptr);
    const kit::PickerGlimmet& glimmet() const { return glimmet_; }

private:
    kit::GlimmetPickerModel& model_;
    kit::PickerGlimmet glimmet_;
};
