/*
 * Builds the fonts and foreground colours that painted widgets share. Fonts start from the
 * application font, and the tertiary colour from Appearance's primary.
 */
#include "Style.h"

#include "Appearance.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace style {

QFont font(qreal pixels, QFont::Weight weight)
{
    QFont f = QGuiApplication::font();
    // QFont takes pixel sizes only as integers. 13 is set directly, while 9.5 at 96 dpi becomes
    // 9.5 * 72 / 96 = 7.125 points.
    if (std::abs(pixels - std::round(pixels)) < 0.01) {
        f.setPixelSize(static_cast<int>(std::round(pixels)));
    } else {
        // Fractional pixel sizes go through points at the screen's logical resolution.
        const QScreen* screen = QGuiApplication::primaryScreen();
        const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
        f.setPointSizeF(pixels * 72.0 / dpi);
    }
    f.setWeight(weight);
    return f;
}

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    widget->setPalette(p);
}

QColor withAlpha(QColor color, qreal alpha)
{
    // Replaces the alpha instead of multiplying it: a half-transparent colour given 0.3 ends at
    // 0.3, not 0.15.
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

QColor tertiary(const QWidget* widget)
{
    return withAlpha(Appearance::primary(widget), Appearance::tertiaryAlpha);
}

QFont GroupStyle::monospaced(qreal pixels, QFont::Weight weight) const
{
    QFont f = font(pixels, weight);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Swaps only the families; the size and weight set by font() stay.
    f.setFamilies(fixed.families());
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    return f;
}

}  // namespace style
