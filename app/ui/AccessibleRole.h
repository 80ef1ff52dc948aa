#pragma once

#include <QAccessible>

class QWidget;

// Accessibility roles plain widgets need beyond Qt's defaults.
namespace ui {

// The widget is decoration (a device tile, a status dot, a card's icon): screen readers skip it.
void hideFromAccessibility(QWidget* widget);
// The widget reads as `role` (a section title as a heading, a card as a group), named by its
// accessible name or, for a label, its text. Call before the widget is first shown.
void setAccessibleRole(QWidget* widget, QAccessible::Role role);

}  // namespace ui
