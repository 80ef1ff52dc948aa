/*
 * Filters the events of the widget, its top-level widget and that window's native handle, and
 * turns those that may alter visibility into changed(). onScreen() stores nothing and looks the
 * state up afresh, while watchWindow() moves the filters when the window or its handle is
 * replaced.
 */
#include "ui/OnScreenWatch.h"

#include <QEvent>

namespace ui {

OnScreenWatch::OnScreenWatch(QWidget* widget) : QObject(widget), widget_(widget)
{
    widget->installEventFilter(this);
    watchWindow();
}

bool OnScreenWatch::onScreen() const
{
    if (!widget_->isVisible())
        return false;
    const QWidget* top = widget_->window();
    if (!top || !top->isVisible() || (top->windowState() & Qt::WindowMinimized))
        return false;
    // A top-level widget has no native handle until one is created, which counts as off screen.
    const QWindow* handle = top->windowHandle();
    if (!handle || !handle->isExposed())
        return false;
    const auto visibility = handle->visibility();
    return visibility != QWindow::Hidden && visibility != QWindow::Minimized;
}

void OnScreenWatch::watchWindow()
{
    QWidget* top = widget_->window();
    if (watchedTop_ != top) {
        // When the widget is its own window, the filter from the constructor must stay, so it is
        // neither removed nor installed a second time here.
        if (watchedTop_ && watchedTop_ != widget_)
            watchedTop_->removeEventFilter(this);
        watchedTop_ = top;
        if (top && top != widget_)
            top->installEventFilter(this);
    }
    QWindow* handle = top ? top->windowHandle() : nullptr;
    // The guarded pointer turns null when the old handle is destroyed, so only a living one is
    // unhooked.
    if (watchedHandle_ != handle) {
        if (watchedHandle_) {
            watchedHandle_->removeEventFilter(this);
            disconnect(watchedHandle_, nullptr, this, nullptr);
        }
        watchedHandle_ = handle;
        if (handle) {
            handle->installEventFilter(this);
            connect(handle, &QWindow::visibilityChanged, this, &OnScreenWatch::report);
        }
    }
}

void OnScreenWatch::report() { Q_EMIT changed(); }

bool OnScreenWatch::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Expose:
    case QEvent::WindowStateChange:
    case QEvent::WinIdChange:
        // The native window may only exist from now on, may have been made anew, or the widget
        // may sit in another window.
        if (watched == widget_ || watched == watchedTop_)
            watchWindow();
        report();
        QMetaObject::invokeMethod(this, &OnScreenWatch::report, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    // The event is observed, not consumed: the base class returns false and it goes on to its
    // target.
    return QObject::eventFilter(watched, event);
}

}  // namespace ui
