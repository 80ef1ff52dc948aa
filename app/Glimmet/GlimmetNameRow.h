#pragma once

#include "kit/Glimmets/GlimmetPicker.h"

#include <QWidget>

class Badge;
namespace ui {
class ElidedLabel;
}
class PaletteCaption;
class QPushButton;
class StarButton;

namespace kit {
class GlimmetPickerModel;
}

// The row under the stage: the selected glimmet's name, its badge, star and palette caption, or
// why there is none; and the Customise button.
class GlimmetNameRow : public QWidget {
    Q_OBJECT

public:
    GlimmetNameRow(kit::GlimmetPickerModel& model, QWidget* parent = nullptr);
    void setPicker(const kit::GlimmetPicker& picker);

    QPushButton* customiseButton() const { return customise_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void customiseRequested();
    // The row worked out its contents again (not on a new loop of the stage).
    void rebuilt();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeChildren();

    kit::GlimmetPickerModel& model_;
    kit::GlimmetPicker picker_;
    ui::ElidedLabel* title_ = nullptr;
    Badge* badge_ = nullptr;
    StarButton* star_ = nullptr;
    PaletteCaption* caption_ = nullptr;
    ui::ElidedLabel* hint_ = nullptr;
    QPushButton* customise_ = nullptr;
};
