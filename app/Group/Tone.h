#pragma once

class QPushButton;
class QWidget;

// Foreground tones of the Group page's texts, kept in step with light and dark: each is worked
// out from the colours the widget inherits, again whenever they change.
namespace group {

enum class Tone {
    primary,    // the inherited text colour
    secondary,  // the text colour at 55 %
    dimmed,     // the text colour at 50 % (an offline member's name)
};

void setTone(QWidget* widget, Tone tone);
// The one button of a card that carries its main action: filled in the accent colour.
void makeProminent(QPushButton* button);

}  // namespace group
