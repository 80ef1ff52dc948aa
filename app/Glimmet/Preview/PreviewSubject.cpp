/*
 * Turns a subject's style values and its palette for one loop into the flat floats that PreviewGPU
 * uploads.
 */
#include "Glimmet/Preview/PreviewSubject.h"

#include "kit/Preview/StyleBlock.h"

QList<float> PreviewSubject::styleRows(int loop, double scale) const
{
    kit::SlotColors picked;
    if (!palettes.isEmpty()) {
        const qint64 n = palettes.size();
        // The remainder takes the sign of loop, hence the second step: with 3 palettes, loop -1
        // gives -1, then 2, the last palette.
        picked = palettes[qsizetype(((qint64(loop) % n) + n) % n)];
    }
    const kit::SlotColors fallback =
        program.palettes.isEmpty() ? kit::SlotColors() : program.palettes.first().colors;
    QList<kit::RGB8> colors;
    colors.reserve(program.colorSlots.size());
    for (const kit::GlimmetSlot& slot : program.colorSlots) {
        if (const auto it = picked.constFind(slot.key); it != picked.cend())
            colors << *it;
        else if (const auto own = fallback.constFind(slot.key); own != fallback.cend())
            colors << *own;
        else
            colors << kit::RGB8{};
    }
    return kit::StyleBlock::rows(program.sliders, style, colors, scale);
}
