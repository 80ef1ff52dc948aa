#pragma once

#include <QString>

// The text a style slider's value is shown with: the value rounded half away from zero as a
// whole number in plain digits when it is 10 or more in magnitude or already whole, otherwise
// with one decimal and a full stop whatever the locale; the unit after one space when given.
// Infinite and huge values print their rounded value in plain digits; NaN takes the one-decimal
// branch.
QString valueText(double value, const QString& unit);
