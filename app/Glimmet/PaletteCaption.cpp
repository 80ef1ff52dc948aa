/*
 * Recomputes its text when set() brings new data or the shared preview clock reports another stage
 * leg, which the stage's LivePreview sets as it paints.
 */
#include "Glimmet/PaletteCaption.h"

#include "Glimmet/Preview/PreviewClock.h"
#include "L10n.h"
#include "ui/NodeText.h"
#include "ui/Tone.h"

PaletteCaption::PaletteCaption(QWidget* parent) : ui::ElidedLabel(parent)
{
    setObjectName(QStringLiteral("paletteCaption"));
    ui::setTone(this, ui::Tone::secondary);
    connect(&PreviewClock::shared(), &PreviewClock::stageLegChanged, this, &PaletteCaption::render);
}

void PaletteCaption::set(const kit::GlimmetPicker& picker, const kit::PickerGlimmet& glimmet)
{
    picker_ = picker;
    glimmet_ = glimmet;
    render();
}

void PaletteCaption::render()
{
    // The clock can signal before set() has supplied a glimmet; there is nothing to name then.
    if (!glimmet_)
        return;
    const auto palette = picker_.stagePalette(*glimmet_, PreviewClock::shared().stageLeg());
    // Without a palette for this leg the name is left empty, but the sentence around it stays.
    setFullText(L10n::format(u"glimmet.name.palette", {palette ? ui::nodeText(palette->name) : QString()}));
    Q_EMIT rebuilt();
}
