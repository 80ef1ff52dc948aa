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
    c.setAlphaF(secondaryAlpha);
    return c;
}

QColor gray() { return QColor::fromRgbF(0.5f, 0.5f, 0.5f); }

void follow(QWidget* widget, std::function<void()> apply) { (new Follower(widget, std::move(apply)))->run(); }

QPalette darkPalette()
{
    const QColor window(40, 40, 42);
    const QColor text(235, 235, 237);
    const QColor accent(10, 110, 230);
    QPalette p(window);
    const std::pair<QPalette::ColorRole, QColor> roles[] = {
        {QPalette::Window, window},
        {QPalette::WindowText, text},
        {QPalette::Base, QColor(30, 30, 32)},
        {QPalette::AlternateBase, QColor(46, 46, 48)},
        {QPalette::Text, text},
        {QPalette::PlaceholderText, QColor(140, 140, 142)},
        {QPalette::Button, QColor(58, 58, 60)},
        {QPalette::ButtonText, text},
        {QPalette::BrightText, Qt::white},
        {QPalette::Light, QColor(80, 80, 82)},
        {QPalette::Midlight, QColor(66, 66, 68)},
        {QPalette::Mid, QColor(52, 52, 54)},
        {QPalette::Dark, QColor(24, 24, 26)},
        {QPalette::Shadow, QColor(10, 10, 10)},
        {QPalette::Highlight, accent},
        {QPalette::HighlightedText, Qt::white},
        {QPalette::Link, QColor(90, 160, 255)},
        {QPalette::LinkVisited, QColor(170, 130, 255)},
        {QPalette::ToolTipBase, QColor(58, 58, 60)},
        {QPalette::ToolTipText, text},
    };
    for (const auto& [role, colour] : roles)
        p.setColor(role, colour);
    // Disabled: text sinks towards the window and the accent goes grey, so nothing disabled
    // looks pressable.
    const QColor faded(118, 118, 120);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText,
          QPalette::BrightText, QPalette::Link, QPalette::PlaceholderText})
        p.setColor(QPalette::Disabled, role, faded);
    p.setColor(QPalette::Disabled, QPalette::Button, QColor(48, 48, 50));
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(72, 72, 72));
    return p;
}

void applyColorScheme(bool preferDark)
{
    // Every widget repaints on a palette change: the palette is set only when it differs,
    // and in one step.
    const bool oursShown = QApplication::palette() == darkPalette();
    // Ours is only ever shown over a light platform palette.
    const bool platformLight = oursShown || !isDark(nullptr);
    const bool wantOurs = preferDark && platformLight;
    if (wantOurs == oursShown)
        return;
    // An empty palette hands the application back to the platform's.
    QApplication::setPalette(wantOurs ? darkPalette() : QPalette());
}

}  // namespace Appearance
