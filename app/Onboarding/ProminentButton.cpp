#include "Onboarding/ProminentButton.h"

#include <QEvent>

ProminentButton::ProminentButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    takeAccent();
}

void ProminentButton::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        takeAccent();
}

void ProminentButton::takeAccent()
{
    if (taking_)
        return;
    taking_ = true;
    // Only the enabled button roles are set here: the accent itself stays inherited, so a new
    // palette brings its own, and a disabled button looks like any disabled button.
    QPalette p = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Button, p.color(group, QPalette::Highlight));
        p.setColor(group, QPalette::ButtonText, p.color(group, QPalette::HighlightedText));
    }
    setPalette(p);
    taking_ = false;
}
