#pragma once

// A change to a glimmet's palettes, as the customisation sends it to the node.

#include "kit/Preview/GlimmetDeclaration.h"

#include <QJsonObject>
#include <QString>
#include <optional>

namespace kit {

struct PaletteEdit {
    enum class Kind { use, setRandom, setInRotation, add, reset, rename, remove };

    Kind kind = Kind::use;
    QString palette;    // the palette concerned; for add, the new palette's name
    QString newName;    // rename only
    bool on = false;    // setRandom and setInRotation only
    SlotColors colors;  // add only
    bool operator==(const PaletteEdit&) const = default;

    static PaletteEdit use(QString palette);
    static PaletteEdit setRandom(bool on);
    static PaletteEdit setInRotation(QString palette, bool on);
    static PaletteEdit add(QString name, SlotColors colors);
    static PaletteEdit reset(QString palette);
    static PaletteEdit rename(QString palette, QString newName);
    static PaletteEdit remove(QString palette);
};

// The edit as the arguments of the node's palette command (PROTOCOL.md), and back. Decoding is
// strict: a missing or mistyped field gives none and says which in `error`.
QJsonObject encode(const PaletteEdit& edit);
std::optional<PaletteEdit> decodePaletteEdit(const QJsonObject& json, QString* error);

}  // namespace kit
