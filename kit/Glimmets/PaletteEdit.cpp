/*
 * Builds palette edits and converts them to and from the JSON arguments of the node's command. One
 * name table serves both directions, and encode() and decodePaletteEdit() choose the fields by the
 * same conditions on the kind, so a new kind or field has to be added to both. Fields a kind does
 * not use keep their defaults, in the factory functions as in decoding.
 */
#include "kit/Glimmets/PaletteEdit.h"

#include "kit/Link/JsonReading.h"

using namespace Qt::StringLiterals;

namespace kit {

namespace {

using namespace json::reading;

// These texts are what the node receives. They need not match the enumerators: remove is sent as
// "delete".
constexpr EnumCase<PaletteEdit::Kind> kindCases[] = {
    {PaletteEdit::Kind::use, "use"},
    {PaletteEdit::Kind::setRandom, "setRandom"},
    {PaletteEdit::Kind::setInRotation, "setInRotation"},
    {PaletteEdit::Kind::add, "add"},
    {PaletteEdit::Kind::reset, "reset"},
    {PaletteEdit::Kind::rename, "rename"},
    {PaletteEdit::Kind::remove, "delete"},
};
constexpr EnumNames kindNames{kindCases};

}  // namespace

// The factories fill the struct by position, so their values must follow its declaration order:
// kind, palette, newName, on, colors.
PaletteEdit PaletteEdit::use(QString palette) { return {Kind::use, std::move(palette), {}, false, {}}; }
PaletteEdit PaletteEdit::setRandom(bool on) { return {Kind::setRandom, {}, {}, on, {}}; }
PaletteEdit PaletteEdit::setInRotation(QString palette, bool on)
{
    return {Kind::setInRotation, std::move(palette), {}, on, {}};
}
PaletteEdit PaletteEdit::add(QString name, SlotColors colors)
{
    return {Kind::add, std::move(name), {}, false, std::move(colors)};
}
PaletteEdit PaletteEdit::reset(QString palette) { return {Kind::reset, std::move(palette), {}, false, {}}; }
PaletteEdit PaletteEdit::rename(QString palette, QString newName)
{
    return {Kind::rename, std::move(palette), std::move(newName), false, {}};
}
PaletteEdit PaletteEdit::remove(QString palette) { return {Kind::remove, std::move(palette), {}, false, {}}; }

// For example, setInRotation("Dusk", true) gives edit "setInRotation", palette "Dusk" and on true,
// and no other field.
QJsonObject encode(const PaletteEdit& edit)
{
    QJsonObject o{{QStringLiteral("edit"), kindNames.nameOf(edit.kind)}};
    if (edit.kind != PaletteEdit::Kind::setRandom)
        o.insert(QStringLiteral("palette"), edit.palette);
    if (edit.kind == PaletteEdit::Kind::setRandom || edit.kind == PaletteEdit::Kind::setInRotation)
        o.insert(QStringLiteral("on"), edit.on);
    if (edit.kind == PaletteEdit::Kind::rename)
        o.insert(QStringLiteral("newName"), edit.newName);
    if (edit.kind == PaletteEdit::Kind::add)
        o.insert(QStringLiteral("colors"), encodeColors(edit.colors));
    return o;
}

std::optional<PaletteEdit> decodePaletteEdit(const QJsonObject& args, QString* error)
{
    try {
        const json::Tree tree(args);
        const json::Object json = tree.root().toObject();
        const QString path = QStringLiteral("args");
        PaletteEdit edit;
        // Read first because the kind decides which other fields are required; fields that do not
        // belong to it are not looked at.
        edit.kind = kindNames.readAt(json, "edit"_L1, path);
        if (edit.kind != PaletteEdit::Kind::setRandom)
            edit.palette = stringAt(json, "palette"_L1, path);
        if (edit.kind == PaletteEdit::Kind::setRandom || edit.kind == PaletteEdit::Kind::setInRotation)
            edit.on = boolAt(json, "on"_L1, path);
        if (edit.kind == PaletteEdit::Kind::rename)
            edit.newName = stringAt(json, "newName"_L1, path);
        if (edit.kind == PaletteEdit::Kind::add)
            edit.colors = colorsOf(json.value("colors"_L1), nullptr, member(path, "colors"_L1));
        return edit;
    } catch (const json::DecodeError& e) {
        // A caller that does not need the reason may pass null.
        if (error)
            *error = e.field + QStringLiteral(": ") + e.problem;
        return std::nullopt;
    }
}

}  // namespace kit
