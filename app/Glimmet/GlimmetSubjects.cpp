/*
 * Turns a glimmet into what a preview plays: its loaded program, the model's current look for the
 * place, and a seed that depends on the id alone, so it is the same on every run.
 */
#include "Glimmet/GlimmetSubjects.h"

#include "kit/Glimmets/GlimmetPickerModel.h"
#include "kit/Preview/PreviewPrograms.h"

namespace GlimmetSubjects {

double seed(const QString& id)
{
    quint32 h = 2166136261u;
    for (const char byte : id.toUtf8()) {
        // Through quint8 first: where char is signed, a byte from 0x80 up would otherwise spread
        // its sign over the upper bits and change the hash.
        h ^= quint32(quint8(byte));
        h *= 16777619u;
    }
    // A remainder of 2500 gives 0.25; the largest, 9999, gives 0.9999, so 1 is not reached.
    return double(h % 10000u) / 10000.0;
}

std::optional<PreviewSubject> subject(const kit::PickerGlimmet& glimmet, const kit::PreviewPrograms& programs,
                                      const kit::GlimmetPickerModel& model, kit::PreviewPlace place)
{
    const kit::PreviewProgramID id = glimmet.programID();
    const auto program = programs.program(id);
    if (!program)
        return std::nullopt;
    const kit::GlimmetLook look = model.look(glimmet, place);
    return PreviewSubject{id, *program, look.style, look.palettes, seed(glimmet.id)};
}

}  // namespace GlimmetSubjects
