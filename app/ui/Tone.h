#pragma once

class QWidget;

namespace ui {

// The colour roles of text. Each is worked out from the colours the widget inherits, again
// whenever they change, and set for the enabled groups only: a disabled widget (or one inside
// a disabled card) dims its text like any other.
enum class Tone {
    primary,    // the inherited text colour
    secondary,  // the text colour at Appearance::secondaryAlpha
    tertiary,   // the text colour at Appearance::tertiaryAlpha (decoration)
    dimmed,     // the text colour at 50 % (an offline member's name)
    error,
    warning,
    success,
    info,
};

// Colours the widget's text (labels, and widgets painting with the text roles) in `tone`,
// whatever background role its parent paints.
void setTone(QWidget* widget, Tone tone);

}  // namespace ui
