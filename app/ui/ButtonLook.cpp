#include "ui/ButtonLook.h"

#include "Appearance.h"
#include "StatusCard/StatusColors.h"

#include <QApplication>
#include <QPushButton>

namespace ui {

namespace {

QPalette inherited(const QWidget* widget)
{
    return widget->parentWidget() ? widget->parentWidget()->palette() : QApplication::palette();
}

void setEnabledColors(QPushButton* button, QPalette::ColorRole role, const QColor& active,
                      const QColor& inactive)
{
    QPalette p = button->palette();
    p.setColor(QPalette::Active, role, active);
    p.setColor(QPalette::Inactive, role, inactive);
    if (p != button->palette())
        button->setPalette(p);
}

}  // namespace

void makeProminent(QPushButton* button)
{
    button->setDefault(false);
    button->setAutoDefault(false);
    Appearance::follow(button, [button] {
        const QPalette from = inherited(button);
        setEnabledColors(button, QPalette::Button, from.color(QPalette::Active, QPalette::Highlight),
                         from.color(QPalette::Inactive, QPalette::Highlight));
        setEnabledColors(button, QPalette::ButtonText,
                         from.color(QPalette::Active, QPalette::HighlightedText),
                         from.color(QPalette::Inactive, QPalette::HighlightedText));
    });
}

void makeDestructive(QPushButton* button)
{
    Appearance::follow(button, [button] {
        const QColor red = StatusColors::error().resolve(Appearance::isDark(button));
        setEnabledColors(button, QPalette::ButtonText, red, red);
    });
}

}  // namespace ui
