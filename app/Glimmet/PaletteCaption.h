#pragma once

#include "ui/ElidedLabel.h"
#include "kit/Glimmets/GlimmetPicker.h"

#include <optional>

// Names the palette the stage plays: follows the stage's loop index on its own, so a new loop
// redraws this caption and nothing else of the page.
class PaletteCaption : public ui::ElidedLabel {
    Q_OBJECT

public:
    explicit PaletteCaption(QWidget* parent = nullptr);
    void set(const kit::GlimmetPicker& picker, const kit::PickerGlimmet& glimmet);

Q_SIGNALS:
    // The caption worked out its text again.
    void rebuilt();

private:
    void render();

    kit::GlimmetPicker picker_;
    std::optional<kit::PickerGlimmet> glimmet_;
};
