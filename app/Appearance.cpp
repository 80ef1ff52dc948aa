#include "Appearance.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QWidget>

namespace Appearance {

namespace {

QPalette paletteOf(const QWidget* widget) { return widget ? widget->palette() : QApplication::palette(); }

class Follower : public QObject {
public:
    Follower(QWidget* widget, std::function<void()> apply) : QObject(widget), apply_(std::move(apply))
    {
        widget->installEventFilter(this);
    }

    void run()
    {
        // Setting a palette inside `apply` sends another change: it is the one being answered.
        if (running_)
            return;
        running_ = true;
        apply_();
        running_ = false;
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        const auto type = event->type();
        if (type == QEvent::PaletteChange || type == QEvent::ParentChange || type == QEvent::StyleChange)
            run();
        return false;
    }

private:
    std::function<void()> apply_;
    bool running_ = false;
};

}  // namespace

bool isDark(const QWidget* widget) { return paletteOf(widget).color(QPalette::Window).lightnessF() < 0.5; }

QColor primary(const QWidget* widget) { return paletteOf(widget).color(QPalette::WindowText); }

QColor secondary(const QWidget* widget)
{
    QColor c = primary(widget);
    c.setAlphaF(0.55f);
    return c;
}

QColor gray() { return QColor::fromRgbF(0.5f, 0.5f, 0.5f); }

void follow(QWidget* widget, std::function<void()> apply) { (new Follower(widget, std::move(apply)))->run(); }

}  // namespace Appearance
