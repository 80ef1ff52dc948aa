/*
 * Drives a widget's update() from a timer that runs only while the widget's own wish and the
 * on-screen state both hold; setWanted() and the watcher's changed() both lead to apply().
 */
#include "ui/FrameGate.h"

#include "ui/OnScreenWatch.h"

#include <QWidget>

namespace ui {

FrameGate::FrameGate(QWidget* widget, int framesPerSecond) : QObject(widget)
{
    timer_.setInterval(1000 / framesPerSecond);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, widget, qOverload<>(&QWidget::update));
    onScreen_ = new OnScreenWatch(widget);
    connect(onScreen_, &OnScreenWatch::changed, this, &FrameGate::apply);
}

void FrameGate::setWanted(bool wanted)
{
    wanted_ = wanted;
    apply();
}

void FrameGate::apply()
{
    const bool run = wanted_ && onScreen_->onScreen();
    // Starting a running timer would restart its interval, so repeated changed() signals would
    // hold back the next frame.
    if (run && !timer_.isActive())
        timer_.start();
    else if (!run && timer_.isActive())
        timer_.stop();
}

}  // namespace ui
