#include "Appearance.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace Appearance {

namespace {
QPalette paletteOf(const QWidget* widget) { return widget ? widget->palette() : QApplication::palette(); }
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

}  // namespace Appearance
