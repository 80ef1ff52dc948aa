#include "kit/Glimmets/PaletteEdit.h"

#include "kit/Link/JsonReading.h"

namespace kit {

namespace {

using namespace json::reading;

struct KindName {
    PaletteEdit::Kind kind;
    const char* name;
};

constexpr KindName kindNames[] = {
    {PaletteEdit::Kind::use, "use"},
    {PaletteEdit::Kind::setRandom, "setRandom"},
    {PaletteEdit::Kind::setInRotation, "setInRotation"},
    {PaletteEdit::Kind::add, "add"},
    {PaletteEdit::Kind::reset, "reset"},
    {PaletteEdit::Kind::rename, "rename"},
    {PaletteEdit::Kind::remove, "delete"},
};

QString nameOf(PaletteEdit::Kind kind)
{
    for (const KindName& k : kindNames)
        if (k.kind == kind)
            return QLatin1String(k.name);
    return {};
}

}  // namespace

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

QJsonObject encode(const PaletteEdit& edit)
{
    QJsonObject o{{QStringLiteral("edit"), nameOf(edit.kind)}};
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

std::optional<PaletteEdit> decodePaletteEdit(const QJsonObject& json, QString* error)
{
    try {
        const QString path = QStringLiteral("args");
        const QString kindName =
            stringOf(json.value(QStringLiteral("edit")), member(path, QStringLiteral("edit")));
        PaletteEdit edit;
        bool known = false;
        for (const KindName& k : kindNames) {
            if (kindName == QLatin1String(k.name)) {
                edit.kind = k.kind;
                known = true;
            }
        }
        if (!known)
            fail(member(path, QStringLiteral("edit")), QStringLiteral("unknown value \"%1\"").arg(kindName));
        if (edit.kind != PaletteEdit::Kind::setRandom)
            edit.palette =
                stringOf(json.value(QStringLiteral("palette")), member(path, QStringLiteral("palette")));
        if (edit.kind == PaletteEdit::Kind::setRandom || edit.kind == PaletteEdit::Kind::setInRotation)
            edit.on = boolOf(json.value(QStringLiteral("on")), member(path, QStringLiteral("on")));
        if (edit.kind == PaletteEdit::Kind::rename)
            edit.newName =
                stringOf(json.value(QStringLiteral("newName")), member(path, QStringLiteral("newName")));
        if (edit.kind == PaletteEdit::Kind::add)
            edit.colors = colorsOf(json.value(QStringLiteral("colors")), nullptr,
                                   member(path, QStringLiteral("colors")));
        return edit;
    } catch (const json::DecodeError& e) {
        if (error)
            *error = e.field + QStringLiteral(": ") + e.problem;
        return std::nullopt;
    }
}

}  // namespace kit
