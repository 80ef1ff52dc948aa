#pragma once

#include "kit/Glimmets/GlimmetPicker.h"

#include <optional>

// What Add makes: a new palette's name and its colours.
struct NewPalette {
    QString name;
    kit::SlotColors colors;
    bool operator==(const NewPalette&) const = default;

    // The name: the first of format(1), format(2), … that no palette has, trying at most one
    // more candidate than there are palettes. A format that leaves no place for its number gets
    // the number appended, so the candidates always differ. None only if every candidate is taken.
    static std::optional<QString> nameFor(const QString& format, const QList<kit::PickerPalette>& palettes);
    // The colours: the slots' keys paired by position with the source's colours (the shorter list
    // ends the pairing; of keys that repeat the first wins); white for every slot without a source.
    static kit::SlotColors colorsFor(const QList<kit::GlimmetSlot>& slotList,
                                     const std::optional<kit::PickerPalette>& source);
    // The source: the first selected palette, else the first one, else none.
    static std::optional<kit::PickerPalette> sourceOf(const QList<kit::PickerPalette>& palettes);
    // All three for the glimmet's palettes, with the name format of the string table.
    static std::optional<NewPalette> make(const QString& format, const QList<kit::GlimmetSlot>& slotList,
                                          const QList<kit::PickerPalette>& palettes);
};
