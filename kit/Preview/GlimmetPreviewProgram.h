#pragma once

#include "kit/Preview/GlimmetDeclaration.h"
#include "kit/Preview/PreviewWindow.h"

#include <QByteArray>
#include <QList>

namespace kit {

// A glimmet's loaded preview program: its declaration's sliders, slots and palettes, its
// preview window, and the complete GLSL 3.30 fragment source (the kit's prelude, the glimmet's
// own `main_` and the kit's `main`).
//
// The contract of the source (see kit/PREVIEW.md): the prelude declares
//   uniform float zarp[PreviewScene::floatCount];  uniform int zarpCount;
//   uniform vec4 styleRows[StyleBlock::maxRows];   uniform int styleRowCount;
// and `main` writes `main_(p)` to the one colour output, where p is the fragment's position in
// target pixels from the top-left corner. `main_` returns premultiplied colour.
struct GlimmetPreviewProgram {
    QList<GlimmetSlider> sliders;
    QList<GlimmetSlot> colorSlots;
    QList<DeclaredPalette> palettes;
    PreviewWindow window;
    QByteArray source;
    bool operator==(const GlimmetPreviewProgram&) const = default;

    // The complete source around a glimmet's own part, which defines `vec4 main_(vec2 p)`.
    static QByteArray assemble(const QByteArray& body);
};

}  // namespace kit
