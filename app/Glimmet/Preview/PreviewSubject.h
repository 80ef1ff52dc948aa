#pragma once

#include "kit/Preview/GlimmetPreviewProgram.h"
#include "kit/Preview/PreviewProgramID.h"

#include <QList>

// What a glimmet preview draws: which program, with which style values, palettes and seed.
// Equal when all five fields are equal.
struct PreviewSubject {
    kit::PreviewProgramID id;
    kit::GlimmetPreviewProgram program;
    kit::StyleValues style;
    QList<kit::SlotColors> palettes;  // cycled through by loop index, in order
    double seed = 0;

    bool operator==(const PreviewSubject&) const = default;

    // The program's style uniforms for a loop: the palette at that loop index (wrapping, also
    // for negative indexes); each slot's colour from it, else from the program's first
    // palette, else black.
    QList<float> styleRows(int loop, double scale) const;
};
