#pragma once

#include "kit/Glimmets/GlimmetPicker.h"

#include <QMap>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;
class StyleSliderRow;

namespace kit {
class GlimmetPickerModel;
}

// The customise popover's Style tab: one row per style slider of the glimmet, in the model's
// order and kept by slider id, and Reset, enabled while the style differs from how the glimmet
// ships.
class StyleSliderList : public QWidget {
    Q_OBJECT

public:
    StyleSliderList(kit::GlimmetPickerModel& model, kit::PickerGlimmet glimmet, QWidget* parent = nullptr);

    void render();
    // Saved overrides, or a slider away from its default (a value or default that is not a number
    // counts as away).
    static bool isCustomised(const kit::GlimmetSettings& settings, const QList<kit::PickerSlider>& sliders);

    StyleSliderRow* row(const QString& sliderID) const { return rows_.value(sliderID); }
    QList<StyleSliderRow*> rows() const;
    QLabel* noneText() const { return none_; }
    QPushButton* resetButton() const { return reset_; }

private:
    kit::GlimmetPickerModel& model_;
    kit::PickerGlimmet glimmet_;
    QVBoxLayout* layout_ = nullptr;
    QLabel* none_ = nullptr;
    QMap<QString, StyleSliderRow*> rows_;
    QPushButton* reset_ = nullptr;
};
