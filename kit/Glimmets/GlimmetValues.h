#pragma once

// Values of the glimmet picker that the catalogue carries besides the declarations.

#include <QString>
#include <optional>

namespace kit {

// How the glimmet of a crossing is picked.
enum class GlimmetChoiceMode { same, randomFavourite, randomAll };

// The raw values "same", "random_favourite" and "random_all", and back (none for any other text).
QString rawValue(GlimmetChoiceMode mode);
std::optional<GlimmetChoiceMode> choiceModeNamed(const QString& raw);

}  // namespace kit
