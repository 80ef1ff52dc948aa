/*
 * Sums the advances with digits widened, so with digits up to 8 wide and a percent sign of 12,
 * "11%" gives 28.
 */
#include "Arrangement/SteadyWidth.h"

#include <QFontMetricsF>
#include <algorithm>

double steadyWidth(const QFontMetricsF& metrics, const QString& text)
{
    double digit = 0;
    for (char c = '0'; c <= '9'; ++c)
        digit = std::max(digit, metrics.horizontalAdvance(QChar::fromLatin1(c)));
    double width = 0;
    for (const QChar c : text)
        width += c.isDigit() ? std::max(digit, metrics.horizontalAdvance(c)) : metrics.horizontalAdvance(c);
    return std::max(width, metrics.horizontalAdvance(text));
}
