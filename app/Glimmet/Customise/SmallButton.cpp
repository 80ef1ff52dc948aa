/*
 * Sizes a push button closely around its text, with width kept for the captions given to
 * reserveWidthFor(), so swapping among them does not resize it.
 */
#include "Glimmet/Customise/SmallButton.h"

#include "Glimmet/GlimmetStyle.h"
#include "Style.h"

#include <cmath>

SmallButton::SmallButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    setFont(style::font(style::type.smallControl));
    setAutoDefault(false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SmallButton::reserveWidthFor(const QStringList& texts)
{
    reserved_ = texts;
    // Layouts cache the size hint, so they must be told that it changed.
    updateGeometry();
}

int SmallButton::textWidth(const QString& text) const
{
    return int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text)));
}

QSize SmallButton::sizeHint() const
{
    const auto& metrics = style::glimmet::customise;
    // The current text counts too, so one outside the reserved list still fits.
    int width = textWidth(text());
    for (const QString& t : reserved_)
        width = std::max(width, textWidth(t));
    return {width + 2 * metrics.smallButtonPadX,
            int(std::ceil(QFontMetricsF(font()).height())) + 2 * metrics.smallButtonPadY};
}
