#pragma once

#include "kit/Glimmets/GlimmetPicker.h"

#include <QWidget>

namespace ui {
class ElidedLabel;
}
class QCheckBox;
class QLabel;
class QPushButton;
class RadioMark;
class Swatch;

namespace kit {
class GlimmetPickerModel;
}

// One palette of the list: the control that chooses it (the rotation checkbox while random
// rotation is on, the radio mark otherwise), its swatch, its name with a badge, and Edit/Done.
// It shows what setPalette() gives and sends the user's choices to the model.
class PaletteRow : public QWidget {
    Q_OBJECT

public:
    PaletteRow(kit::GlimmetPickerModel& model, QString glimmetID, QWidget* parent = nullptr);

    // `lastInRotation`: exactly one palette of the glimmet is in rotation.
    void setPalette(const kit::PickerPalette& palette, bool random, bool lastInRotation, bool editing);
    const kit::PickerPalette& pickerPalette() const { return palette_; }

    QCheckBox* rotationBox() const { return rotation_; }
    RadioMark* useMark() const { return use_; }
    Swatch* swatch() const { return swatch_; }
    ui::ElidedLabel* nameText() const { return name_; }
    QLabel* badge() const { return badge_; }
    QPushButton* editButton() const { return edit_; }

Q_SIGNALS:
    void editPressed();

private:
    kit::GlimmetPickerModel& model_;
    QString glimmetID_;
    kit::PickerPalette palette_;
    QCheckBox* rotation_ = nullptr;
    RadioMark* use_ = nullptr;
    Swatch* swatch_ = nullptr;
    ui::ElidedLabel* name_ = nullptr;
    QLabel* badge_ = nullptr;
    QPushButton* edit_ = nullptr;
};
