/*
 * Applies style and palette commands to the settings of one glimmet. apply() works on a copy of
 * the settings and writes it back at the end, so a refusal at an earlier step leaves the glimmet
 * untouched. Palettes come from palettesOf(), which reads the declaration until a stored list
 * exists; applyEdit() then changes that list in place. Colours taken from the declaration or given
 * for a new palette pass through completed(), which gives them one colour per declared slot.
 */
#include "node/SimGlimmetCustomisation.h"

#include "kit/Link/FailureCodes.h"
#include "kit/Link/CommandNames.h"
#include "kit/Link/JsonReading.h"
#include "kit/Glimmets/PaletteEdit.h"

#include <algorithm>

namespace node {

using namespace kit;

namespace {

const RGB8 white{255, 255, 255};

IPCFailure failure(const QString& code, const QString& detail) { return IPCFailure{code, detail}; }

// Every slot of the glimmet gets a colour; a missing one is white.
SlotColors completed(const GlimmetDeclaration& d, const SlotColors& colors)
{
    // Walks the declared slots, not the given colours, so keys without a slot drop out. With slots
    // a and b and colours for a and c, the result holds a as given and b in white.
    SlotColors result;
    for (const GlimmetSlot& slot : d.colorSlots)
        result.insert(slot.key, colors.value(slot.key, white));
    return result;
}

// Points into d.palettes, or is null when no declared palette has exactly this name.
const DeclaredPalette* declared(const GlimmetDeclaration& d, const QString& name)
{
    const auto it = std::find_if(d.palettes.cbegin(), d.palettes.cend(),
                                 [&](const DeclaredPalette& p) { return p.name == name; });
    return it == d.palettes.cend() ? nullptr : &*it;
}

void markEdited(const GlimmetDeclaration& d, PaletteState& p)
{
    const DeclaredPalette* shipped = declared(d, p.name);
    // Both sides are completed first, so a slot left out and the same slot set to white compare
    // equal. Setting the shipped colours again clears the mark, and a palette that is not built in
    // is never marked.
    p.edited = p.builtIn && shipped && completed(d, p.colors) != completed(d, shipped->colors);
}

QSet<QString> slotKeys(const GlimmetDeclaration& d)
{
    QSet<QString> keys;
    for (const GlimmetSlot& s : d.colorSlots)
        keys.insert(s.key);
    return keys;
}

// The comparison is exact, including case; -1 means there is no such palette.
qsizetype indexOf(const QList<PaletteState>& palettes, const QString& name)
{
    for (qsizetype i = 0; i < palettes.size(); ++i)
        if (palettes.at(i).name == name)
            return i;
    return -1;
}

// Changes `settings` and `palettes` directly and returns a failure when it refuses. Both must be
// the caller's working copies, to be thrown away on refusal.
std::optional<IPCFailure> applyEdit(const GlimmetDeclaration& d, GlimmetSettings& settings,
                                    QList<PaletteState>& palettes, const PaletteEdit& edit)
{
    using Kind = PaletteEdit::Kind;
    if (edit.kind == Kind::setRandom) {
        settings.random = edit.on;
        return std::nullopt;
    }
    // Handled before the lookup below, which would refuse a palette that does not exist yet.
    if (edit.kind == Kind::add) {
        // Trimmed before the comparison, so " Sea " is refused when "Sea" exists.
        const QString name = edit.palette.trimmed();
        if (name.isEmpty())
            return failure(codes::badRequest, QStringLiteral("args.palette: empty"));
        if (indexOf(palettes, name) >= 0)
            return failure(codes::paletteNameTaken, name);
        const QSet<QString> keys = slotKeys(d);
        for (auto it = edit.colors.cbegin(); it != edit.colors.cend(); ++it)
            if (!keys.contains(it.key()))
                return failure(codes::badRequest,
                               QStringLiteral("args.colors.%1: no slot has this key").arg(it.key()));
        palettes.append(PaletteState{name, completed(d, edit.colors), false, false, true, false});
        return std::nullopt;
    }

    const qsizetype at = indexOf(palettes, edit.palette);
    if (at < 0)
        return failure(codes::noSuchPalette, edit.palette);
    // The non-const access gives the list its own storage, so this reference stays valid until an
    // entry is added or removed.
    PaletteState& palette = palettes[at];
    switch (edit.kind) {
    case Kind::use:
        // Comparing addresses selects exactly one entry and clears the others in the same pass.
        for (PaletteState& p : palettes)
            p.selected = &p == &palette;
        return std::nullopt;
    case Kind::setInRotation: {
        const auto inRotation = std::count_if(palettes.cbegin(), palettes.cend(),
                                              [](const PaletteState& p) { return p.inRotation; });
        // At least one palette has to stay in rotation. With A and B in rotation, A can be taken
        // out, but then B is the single one left and is refused. Switching off a palette that is
        // already out passes without effect.
        if (!edit.on && palette.inRotation && inRotation == 1)
            return failure(codes::lastInRotation, palette.name);
        palette.inRotation = edit.on;
        return std::nullopt;
    }
    case Kind::reset: {
        const DeclaredPalette* shipped = declared(d, palette.name);
        if (!palette.builtIn || !shipped)
            return failure(codes::paletteNotEditable, QStringLiteral("only a built-in palette can be reset"));
        // Restores the colours alone; whether the palette is selected or in rotation stays as it
        // was.
        palette.colors = completed(d, shipped->colors);
        palette.edited = false;
        return std::nullopt;
    }
    case Kind::rename: {
        if (palette.builtIn)
            return failure(codes::paletteNotEditable, QStringLiteral("a built-in palette keeps its name"));
        const QString name = edit.newName.trimmed();
        if (name.isEmpty())
            return failure(codes::badRequest, QStringLiteral("args.newName: empty"));
        // Must come before the check for a taken name, which would find this very palette and
        // refuse.
        if (name == palette.name)
            return std::nullopt;
        if (indexOf(palettes, name) >= 0)
            return failure(codes::paletteNameTaken, name);
        palette.name = name;
        return std::nullopt;
    }
    case Kind::remove: {
        if (palette.builtIn)
            return failure(codes::paletteNotEditable, QStringLiteral("a built-in palette cannot be deleted"));
        // Read before the removal, after which `palette` no longer refers to the removed entry.
        const bool wasSelected = palette.selected;
        palettes.removeAt(at);
        // Something stays in use and in rotation.
        if (wasSelected && !palettes.isEmpty())
            palettes.first().selected = true;
        // Counted after the removal. If the removed palette was the last one in rotation, the
        // first remaining one takes its place, which keeps the rule that setInRotation enforces.
        const bool anyInRotation = std::any_of(palettes.cbegin(), palettes.cend(),
                                               [](const PaletteState& p) { return p.inRotation; });
        if (!anyInRotation && !palettes.isEmpty())
            palettes.first().inRotation = true;
        return std::nullopt;
    }
    // Both kinds returned above; they are listed so the switch names them.
    case Kind::setRandom:
    case Kind::add:
        break;
    }
    return std::nullopt;
}

}  // namespace

QStringList SimGlimmetCustomisation::commandNames()
{
    return {protocol::commands::setGlimmetStyle, protocol::commands::resetGlimmetStyle,
            protocol::commands::editGlimmetPalette, protocol::commands::setGlimmetPaletteColors};
}

QList<PaletteState> SimGlimmetCustomisation::palettesOf(const CatalogueGlimmet& glimmet)
{
    // A stored list wins over the declaration, even when it is empty.
    if (glimmet.settings.palettes)
        return *glimmet.settings.palettes;
    const GlimmetDeclaration& d = glimmet.declaration;
    QList<PaletteState> palettes;
    // Builds the starting list in declared order; the last flag is true for the first palette
    // alone.
    for (qsizetype i = 0; i < d.palettes.size(); ++i)
        palettes.append(PaletteState{d.palettes.at(i).name, completed(d, d.palettes.at(i).colors), true,
                                     false, true, i == 0});
    return palettes;
}

std::optional<IPCFailure> SimGlimmetCustomisation::apply(CatalogueGlimmet& glimmet,
                                                         const protocol::Command& command, bool& changed)
{
    changed = false;
    const json::Tree tree(command.args);
    const json::Object args = tree.root().toObject();
    const GlimmetDeclaration& d = glimmet.declaration;
    GlimmetSettings settings = glimmet.settings;
    try {
        using namespace json::reading;
        using namespace Qt::StringLiterals;
        if (command.name == protocol::commands::setGlimmetStyle) {
            const QString id = stringOf(args.value("slider"_L1), QStringLiteral("args.slider"));
            const auto slider = std::find_if(d.sliders.cbegin(), d.sliders.cend(),
                                             [&](const GlimmetSlider& s) { return s.id == id; });
            if (slider == d.sliders.cend())
                return failure(codes::badRequest,
                               QStringLiteral("args.slider: no slider has the id \"%1\"").arg(id));
            const double value = finiteOf(args.value("value"_L1), QStringLiteral("args.value"));
            // Values outside the slider's range are pulled to its nearest end instead of refused:
            // with a range of 0 to 1, 1.5 is stored as 1. std::clamp requires min to be no greater
            // than max.
            settings.styleValues.insert(id, std::clamp(value, slider->min, slider->max));
        } else if (command.name == protocol::commands::resetGlimmetStyle) {
            settings.styleValues.clear();
        } else if (command.name == protocol::commands::setGlimmetPaletteColors) {
            QList<PaletteState> palettes = palettesOf(glimmet);
            const QString name = stringOf(args.value("palette"_L1), QStringLiteral("args.palette"));
            const qsizetype at = indexOf(palettes, name);
            if (at < 0)
                return failure(codes::noSuchPalette, name);
            const QSet<QString> keys = slotKeys(d);
            const SlotColors colors = colorsOf(args.value("colors"_L1), &keys, QStringLiteral("args.colors"));
            // Merges into the existing colours, so slots the command does not name keep theirs.
            for (auto it = colors.cbegin(); it != colors.cend(); ++it)
                palettes[at].colors.insert(it.key(), it.value());
            markEdited(d, palettes[at]);
            // From now on palettesOf() returns this stored list instead of reading the
            // declaration.
            settings.palettes = palettes;
        } else if (command.name == protocol::commands::editGlimmetPalette) {
            QString error;
            const auto edit = decodePaletteEdit(command.args, &error);
            if (!edit)
                return failure(codes::badRequest, error);
            QList<PaletteState> palettes = palettesOf(glimmet);
            if (auto refused = applyEdit(d, settings, palettes, *edit))
                return refused;
            // The glimmet is still unchanged here, so this compares the edited list with the old
            // one. Skipping an equal list keeps the palettes tied to the declaration when an edit
            // only sets `random` or has no effect.
            if (palettes != palettesOf(glimmet))
                settings.palettes = palettes;
        } else {
            return failure(codes::unknownCommand, QStringLiteral("unknown command \"%1\"").arg(command.name));
        }
    } catch (const json::DecodeError& e) {
        return failure(codes::badRequest, QStringLiteral("%1: %2").arg(e.field, e.problem));
    }
    // Has to be compared before the move, which replaces the old settings.
    changed = settings != glimmet.settings;
    glimmet.settings = std::move(settings);
    return std::nullopt;
}

}  // namespace node
