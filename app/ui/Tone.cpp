/*
 * Colours a widget's text by writing a worked-out colour into its palette. setTone() stores the
 * tone in a dynamic property, and apply() reads it back, takes the parent's palette as its source
 * and sets the text roles of each colour group. Appearance::follow() is given apply() once per
 * widget, so later tones reuse that registration.
 */
#include "ui/Tone.h"

#include "Appearance.h"
#include "StatusCard/StatusColors.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace ui {

namespace {

const char* const toneProperty = "trevaloTone";

QPalette inherited(const QWidget* widget)
{
    // The widget's own palette already holds the result of an earlier apply(). Starting from it
    // would stack the alpha, turning a dimmed 0.5 into 0.25 on the second run.
    return widget->parentWidget() ? widget->parentWidget()->palette() : QApplication::palette();
}

qreal alphaOf(Tone tone)
{
    switch (tone) {
    case Tone::secondary:
        return Appearance::secondaryAlpha;
    case Tone::tertiary:
        return Appearance::tertiaryAlpha;
    case Tone::dimmed:
        return 0.5;
    default:
        return 1;
    }
}

const AdaptiveColor* statusColorOf(Tone tone)
{
    switch (tone) {
    case Tone::error:
        return &StatusColors::error();
    case Tone::warning:
        return &StatusColors::warning();
    case Tone::success:
        return &StatusColors::success();
    case Tone::info:
        return &StatusColors::info();
    default:
        return nullptr;
    }
}

void apply(QWidget* widget)
{
    const Tone tone = Tone(widget->property(toneProperty).toInt());
    const QPalette from = inherited(widget);
    // Light or dark is judged by the inherited window colour, so a status colour suits the
    // surroundings the widget sits in.
    const bool dark = from.color(QPalette::Window).lightnessF() < 0.5;
    QPalette p = widget->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor text = from.color(group, QPalette::WindowText);
        QColor shown = text;
        if (const AdaptiveColor* status = statusColorOf(tone); status && group != QPalette::Disabled)
            shown = status->resolve(dark);
        // Scales the alpha the colour already has: inherited text at 0.8 becomes 0.4 when dimmed.
        // Status tones have a factor of 1 and keep theirs.
        shown.setAlphaF(float(shown.alphaF() * alphaOf(tone)));
        // Labels paint with WindowText, Text or ButtonText depending on the parent's background.
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            p.setColor(group, role, shown);
    }
    // A rerun that comes to the same colours leaves the widget's palette untouched.
    if (p != widget->palette())
        widget->setPalette(p);
}

}  // namespace

void setTone(QWidget* widget, Tone tone)
{
    // Read before the new tone is written, because an invalid value is the sign that the widget
    // isn't followed yet. The callback looks the tone up each time it runs, so registering it
    // again would only add a second one doing the same work.
    const QVariant now = widget->property(toneProperty);
    widget->setProperty(toneProperty, int(tone));
    if (!now.isValid())
        Appearance::follow(widget, [widget] { apply(widget); });
    else if (Tone(now.toInt()) != tone)
        apply(widget);
}

}  // namespace ui
