#pragma once

#include "Glimmet/Preview/PreviewSubject.h"
#include "kit/Glimmets/GlimmetPicker.h"

#include <QString>
#include <optional>

namespace kit {
class GlimmetPickerModel;
class PreviewPrograms;
}  // namespace kit

// What the stage and the cards hand their previews.
namespace GlimmetSubjects {

// A glimmet id's preview seed in [0, 1): FNV-1a (32-bit) of its UTF-8 bytes, mod 10000, / 10000.
double seed(const QString& id);

// The subject of a glimmet at a place, or none while its program is not loaded.
std::optional<PreviewSubject> subject(const kit::PickerGlimmet& glimmet, const kit::PreviewPrograms& programs,
                                      const kit::GlimmetPickerModel& model, kit::PreviewPlace place);

}  // namespace GlimmetSubjects
