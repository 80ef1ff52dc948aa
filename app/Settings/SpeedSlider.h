#pragma once

#include <QSlider>

// The crossing-speed slider. Only the user's moves are reported: a drag of the handle, a
// click on the groove, a keyboard step and a value set through assistive technology each give
// dragged() for every new position and one released() when the move is over (at once for a
// step or a set value). A value the page sets reports nothing. The wheel is left to the page,
// which scrolls.
class SpeedSlider : public QSlider {
    Q_OBJECT

public:
    explicit SpeedSlider(QWidget* parent = nullptr);

    // A value chosen outside the slider's own input (assistive technology): one whole move.
    void moveTo(int value);

Q_SIGNALS:
    void dragged(double value);
    void released();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void onAction(int action);
    void finishMove();

    bool pressed_ = false;  // a mouse button is down on the slider
    bool moving_ = false;   // a move reported dragged() and awaits its released()
};
