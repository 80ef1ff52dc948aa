#pragma once

#include <QSlider>

// A style slider's control: a QSlider over a fine integer scale mapped linearly onto the
// slider's range. Only the user's moves are reported: a drag reports every change and ends on
// release; a keyboard step, a click on the groove or a value set through accessibility is a
// change that ends at once. The wheel is left to the scroll area around it.
class StyleSlider : public QSlider {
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
    // The value as the row shows it; assistive technology reads it as the slider's value.
    void setValueText(const QString& text);
    QString valueText() const { return valueText_; }

Q_SIGNALS:
    void dragged(double value);
    // The end of one movement; follows its last dragged().
    void released();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void onValueChanged(int position);
    void finishMove();

    double min_ = 0;
    double max_ = 1;
    bool moving_ = false;
    bool pressed_ = false;
    QString valueText_;
};
