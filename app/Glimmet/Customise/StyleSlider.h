#pragma once

#include "ui/MoveSlider.h"

// A style slider's control: a slider over a fine integer scale mapped linearly onto the style
// slider's range, reporting only the user's moves (ui::MoveSlider) as values of that range.
class StyleSlider : public ui::MoveSlider {
    Q_OBJECT

public:
    static constexpr int resolution = 1000;

    explicit StyleSlider(QWidget* parent = nullptr);

    // Shows a range and a value without reporting a move. The range is widened to
    // min … max(max, min + 2^-52); non-finite bounds disable the slider.
    void showValue(double min, double max, double value);
    double lower() const { return min_; }
    double upper() const { return max_; }
    // The value at a position of the integer scale, and the position nearest a value.
    double valueAt(int position) const;
    int positionOf(double value) const;

Q_SIGNALS:
    // A move of the user's; the end of each movement is released().
    void dragged(double value);

private:
    double min_ = 0;
    double max_ = 1;
};
