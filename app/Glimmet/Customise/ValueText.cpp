#include "Glimmet/Customise/ValueText.h"

#include <charconv>
#include <cmath>

namespace {

// std::to_chars formats as printf does in the C locale, whatever the locale the application set,
// and writes every digit of a huge value: no 64-bit conversion that could overflow.
QString fixed(double value, int decimals)
{
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString wholeNumber(double whole)
{
    if (std::isinf(whole))
        return whole < 0 ? QStringLiteral("-∞") : QStringLiteral("∞");
    // Rounding -0.4 gives -0, which reads as 0.
    if (whole == 0)
        return QStringLiteral("0");
    return fixed(whole, 0);
}

}  // namespace

QString valueText(double value, const QString& unit)
{
    const double rounded = std::round(value);  // halves away from zero
    const QString number =
        std::fabs(value) >= 10 || value == rounded ? wholeNumber(rounded) : fixed(value, 1);
    return unit.isEmpty() ? number : number + QLatin1Char(' ') + unit;
}
