#pragma once

#include <QObject>
#include <QTimer>

class QWidget;

namespace ui {

class OnScreenWatch;

// Paces an animated widget: asks it to repaint at a fixed rate while it wants to animate and is
// shown, in a window that is shown, exposed and not minimised. Otherwise nothing ticks, so a
// widget nobody sees costs nothing.
class FrameGate : public QObject {
    Q_OBJECT

public:
    FrameGate(QWidget* widget, int framesPerSecond);

    // The widget's own reason to animate (true from the start).
    void setWanted(bool wanted);
    bool isRunning() const { return timer_.isActive(); }

private:
    void apply();

    QTimer timer_;
    OnScreenWatch* onScreen_;
    bool wanted_ = true;
};

}  // namespace ui
