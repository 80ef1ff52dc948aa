// JSON of the glimmet catalogue slice (see PROTOCOL.md, "GlimmetCatalogueState").

#include "kit/Link/JsonCodec.h"
#include "kit/Link/JsonReading.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

namespace kit {

QString rawValue(GlimmetChoiceMode mode)
{
    switch (mode) {
    case GlimmetChoiceMode::same:
        return QStringLiteral("same");
    case GlimmetChoiceMode::randomFavourite:
        return QStringLiteral("random_favourite");
    case GlimmetChoiceMode::randomAll:
        return QStringLiteral("random_all");
    }
    return QStringLiteral("same");
}

std::optional<GlimmetChoiceMode> choiceModeNamed(const QString& raw)
{
    for (const GlimmetChoiceMode mode :
         {GlimmetChoiceMode::same, GlimmetChoiceMode::randomFavourite, GlimmetChoiceMode::randomAll}) {
        if (rawValue(mode) == raw)
            return mode;
    }
    return std::nullopt;
}

}  // namespace kit

namespace kit::json {

namespace {

using namespace reading;

QString statusName(GlimmetCatalogueStatus status)
{
    switch (status) {
    case GlimmetCatalogueStatus::loading:
        return QStringLiteral("loading");
    case GlimmetCatalogueStatus::unavailable:
        return QStringLiteral("unavailable");
    case GlimmetCatalogueStatus::ready:
        return QStringLiteral("ready");
    }
    return QStringLiteral("loading");
}

GlimmetCatalogueStatus statusOf(const QJsonValue& json, const QString& path)
{
    const QString name = stringOf(json, path);
    for (const auto status : {GlimmetCatalogueStatus::loading, GlimmetCatalogueStatus::unavailable,
                              GlimmetCatalogueStatus::ready}) {
        if (statusName(status) == name)
            return status;
    }
    fail(path, QStringLiteral("unknown value \"%1\"").arg(name));
}

QString textAt(const QJsonObject& o, const char* key, const QString& path)
{
    return stringOf(o.value(QLatin1String(key)), member(path, QLatin1String(key)));
}

// A non-empty identifier: an empty one could never be told apart from "none".
QString idAt(const QJsonObject& o, const char* key, const QString& path)
{
    const QString id = textAt(o, key, path);
    if (id.isEmpty())
        fail(member(path, QLatin1String(key)), QStringLiteral("empty"));
    return id;
}

std::optional<QString> optionalTextAt(const QJsonObject& o, const char* key, const QString& path)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (isAbsent(v))
        return std::nullopt;
    return stringOf(v, member(path, QLatin1String(key)));
}

double numberAt(const QJsonObject& o, const char* key, const QString& path)
{
    return finiteOf(o.value(QLatin1String(key)), member(path, QLatin1String(key)));
}

// A list that may be missing (empty) but is an array when present.
QJsonArray listAt(const QJsonObject& o, const char* key, const QString& path)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (isAbsent(v))
        return {};
    return arrayOf(v, member(path, QLatin1String(key)));
}

QJsonObject encodeSettings(const GlimmetSettings& settings)
{
    QJsonObject o;
    QJsonObject style;
    for (auto it = settings.styleValues.cbegin(); it != settings.styleValues.cend(); ++it)
        style.insert(it.key(), it.value());
    o.insert(QStringLiteral("styleValues"), style);
    o.insert(QStringLiteral("random"), settings.random);
    if (settings.palettes) {
        QJsonArray palettes;
        for (const PaletteState& p : *settings.palettes)
            palettes.append(QJsonObject{{QStringLiteral("name"), p.name},
                                        {QStringLiteral("colors"), encodeColors(p.colors)},
                                        {QStringLiteral("builtIn"), p.builtIn},
                                        {QStringLiteral("edited"), p.edited},
                                        {QStringLiteral("inRotation"), p.inRotation},
                                        {QStringLiteral("selected"), p.selected}});
        o.insert(QStringLiteral("palettes"), palettes);
    }
    return o;
}

bool flagAt(const QJsonObject& o, const char* key, const QString& path)
{
    return boolOf(o.value(QLatin1String(key)), member(path, QLatin1String(key)));
}

GlimmetSettings settingsOf(const QJsonValue& json, const GlimmetDeclaration& d, const QString& path)
{
    GlimmetSettings settings;
    if (isAbsent(json))
        return settings;
    const QJsonObject o = objectOf(json, path);
    QSet<QString> sliderIDs;
    for (const GlimmetSlider& s : d.sliders)
        sliderIDs.insert(s.id);
    QSet<QString> slotKeys;
    for (const GlimmetSlot& s : d.colorSlots)
        slotKeys.insert(s.key);

    const QJsonValue style = o.value(QStringLiteral("styleValues"));
    if (!isAbsent(style)) {
        const QString stylePath = member(path, QStringLiteral("styleValues"));
        const QJsonObject values = objectOf(style, stylePath);
        for (auto it = values.begin(); it != values.end(); ++it) {
            const QString at = member(stylePath, it.key());
            if (!sliderIDs.contains(it.key()))
                fail(at, QStringLiteral("no slider has this id"));
            settings.styleValues.insert(it.key(), finiteOf(it.value(), at));
        }
    }
    if (!isAbsent(o.value(QStringLiteral("random"))))
        settings.random = flagAt(o, "random", path);

    const QJsonValue palettesValue = o.value(QStringLiteral("palettes"));
    if (isAbsent(palettesValue))
        return settings;
    const QString palettesPath = member(path, QStringLiteral("palettes"));
    const QJsonArray palettes = arrayOf(palettesValue, palettesPath);
    QList<PaletteState> states;
    QSet<QString> names;
    bool anySelected = false;
    for (qsizetype i = 0; i < palettes.size(); ++i) {
        const QString at = element(palettesPath, i);
        const QJsonObject p = objectOf(palettes.at(i), at);
        PaletteState state;
        state.name = idAt(p, "name", at);
        if (names.contains(state.name))
            fail(member(at, QStringLiteral("name")),
                 QStringLiteral("\"%1\" is listed twice").arg(state.name));
        names.insert(state.name);
        state.colors =
            colorsOf(p.value(QStringLiteral("colors")), &slotKeys, member(at, QStringLiteral("colors")));
        state.builtIn = flagAt(p, "builtIn", at);
        state.edited = flagAt(p, "edited", at);
        state.inRotation = flagAt(p, "inRotation", at);
        state.selected = flagAt(p, "selected", at);
        if (state.selected && anySelected)
            fail(member(at, QStringLiteral("selected")), QStringLiteral("a second selected palette"));
        anySelected = anySelected || state.selected;
        states.append(std::move(state));
    }
    settings.palettes = std::move(states);
    return settings;
}

QJsonValue encodeDeclaration(const CatalogueGlimmet& g)
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), g.id);
    o.insert(QStringLiteral("name"), g.name);
    const GlimmetDeclaration& d = g.declaration;
    if (d.version)
        o.insert(QStringLiteral("version"), *d.version);
    o.insert(QStringLiteral("builtin"), d.builtin);
    QJsonArray sliders;
    for (const GlimmetSlider& s : d.sliders) {
        sliders.append(QJsonObject{{QStringLiteral("id"), s.id},
                                   {QStringLiteral("label"), s.label},
                                   {QStringLiteral("unit"), s.unit},
                                   {QStringLiteral("min"), s.min},
                                   {QStringLiteral("max"), s.max},
                                   {QStringLiteral("defaultValue"), s.defaultValue}});
    }
    o.insert(QStringLiteral("sliders"), sliders);
    QJsonArray slotList;
    for (const GlimmetSlot& s : d.colorSlots)
        slotList.append(QJsonObject{{QStringLiteral("key"), s.key}, {QStringLiteral("label"), s.label}});
    o.insert(QStringLiteral("slots"), slotList);
    QJsonArray palettes;
    for (const DeclaredPalette& p : d.palettes)
        palettes.append(QJsonObject{{QStringLiteral("name"), p.name},
                                    {QStringLiteral("colors"), encodeColors(p.colors)}});
    o.insert(QStringLiteral("palettes"), palettes);
    if (g.settings != GlimmetSettings{})
        o.insert(QStringLiteral("settings"), encodeSettings(g.settings));
    return o;
}

CatalogueGlimmet glimmetOf(const QJsonValue& json, const QString& path)
{
    const QJsonObject o = objectOf(json, path);
    CatalogueGlimmet g;
    g.id = idAt(o, "id", path);
    g.name = textAt(o, "name", path);
    GlimmetDeclaration& d = g.declaration;
    d.version = optionalTextAt(o, "version", path);
    d.builtin = boolOf(o.value(QStringLiteral("builtin")), member(path, QStringLiteral("builtin")));

    const QString slidersPath = member(path, QStringLiteral("sliders"));
    const QJsonArray sliders = listAt(o, "sliders", path);
    QSet<QString> sliderIDs;
    for (qsizetype i = 0; i < sliders.size(); ++i) {
        const QString at = element(slidersPath, i);
        const QJsonObject s = objectOf(sliders.at(i), at);
        GlimmetSlider slider;
        slider.id = idAt(s, "id", at);
        if (sliderIDs.contains(slider.id))
            fail(member(at, QStringLiteral("id")), QStringLiteral("\"%1\" is listed twice").arg(slider.id));
        sliderIDs.insert(slider.id);
        slider.label = textAt(s, "label", at);
        slider.unit = optionalTextAt(s, "unit", at).value_or(QString());
        slider.min = numberAt(s, "min", at);
        slider.max = numberAt(s, "max", at);
        slider.defaultValue = numberAt(s, "defaultValue", at);
        if (slider.max < slider.min)
            fail(member(at, QStringLiteral("max")), QStringLiteral("below min"));
        d.sliders.append(slider);
    }

    const QString slotsPath = member(path, QStringLiteral("slots"));
    const QJsonArray slotList = listAt(o, "slots", path);
    QSet<QString> slotKeys;
    for (qsizetype i = 0; i < slotList.size(); ++i) {
        const QString at = element(slotsPath, i);
        const QJsonObject s = objectOf(slotList.at(i), at);
        GlimmetSlot slot{idAt(s, "key", at), textAt(s, "label", at)};
        if (slotKeys.contains(slot.key))
            fail(member(at, QStringLiteral("key")), QStringLiteral("\"%1\" is listed twice").arg(slot.key));
        slotKeys.insert(slot.key);
        d.colorSlots.append(slot);
    }

    const QString palettesPath = member(path, QStringLiteral("palettes"));
    const QJsonArray palettes = listAt(o, "palettes", path);
    for (qsizetype i = 0; i < palettes.size(); ++i) {
        const QString at = element(palettesPath, i);
        const QJsonObject p = objectOf(palettes.at(i), at);
        DeclaredPalette palette;
        palette.name = textAt(p, "name", at);
        palette.colors =
            colorsOf(p.value(QStringLiteral("colors")), &slotKeys, member(at, QStringLiteral("colors")));
        d.palettes.append(palette);
    }
    g.settings = settingsOf(o.value(QStringLiteral("settings")), d, member(path, QStringLiteral("settings")));
    return g;
}

}  // namespace

QJsonValue encode(const GlimmetCatalogueState& value)
{
    QJsonObject o;
    o.insert(QStringLiteral("status"), statusName(value.status));
    QJsonArray glimmets;
    for (const CatalogueGlimmet& g : value.glimmets)
        glimmets.append(encodeDeclaration(g));
    o.insert(QStringLiteral("glimmets"), glimmets);
    o.insert(QStringLiteral("favourites"), QJsonArray::fromStringList(value.favourites));
    o.insert(QStringLiteral("chosenID"), value.chosenID);
    o.insert(QStringLiteral("mode"), rawValue(value.mode));
    QJsonArray newer;
    for (const NewerBuiltin& n : value.newerBuiltins) {
        QJsonObject e{{QStringLiteral("id"), n.id}, {QStringLiteral("name"), n.name}};
        if (n.firstVersion)
            e.insert(QStringLiteral("firstVersion"), *n.firstVersion);
        if (n.secondVersion)
            e.insert(QStringLiteral("secondVersion"), *n.secondVersion);
        newer.append(e);
    }
    o.insert(QStringLiteral("newerBuiltins"), newer);
    QJsonArray skipped;
    for (const SkippedGlimmet& s : value.skipped)
        skipped.append(QJsonObject{{QStringLiteral("id"), s.id},
                                   {QStringLiteral("name"), s.name},
                                   {QStringLiteral("detail"), s.detail}});
    o.insert(QStringLiteral("skipped"), skipped);
    return o;
}

template <>
GlimmetCatalogueState decode<GlimmetCatalogueState>(const QJsonValue& json, const QString& path)
{
    const QJsonObject o = objectOf(json, path);
    GlimmetCatalogueState c;
    c.status = statusOf(o.value(QStringLiteral("status")), member(path, QStringLiteral("status")));

    const QString glimmetsPath = member(path, QStringLiteral("glimmets"));
    const QJsonArray glimmets = listAt(o, "glimmets", path);
    QSet<QString> ids;
    for (qsizetype i = 0; i < glimmets.size(); ++i) {
        CatalogueGlimmet g = glimmetOf(glimmets.at(i), element(glimmetsPath, i));
        if (ids.contains(g.id))
            fail(member(element(glimmetsPath, i), QStringLiteral("id")),
                 QStringLiteral("\"%1\" is listed twice").arg(g.id));
        ids.insert(g.id);
        c.glimmets.append(std::move(g));
    }

    const QString favouritesPath = member(path, QStringLiteral("favourites"));
    const QJsonArray favourites = listAt(o, "favourites", path);
    for (qsizetype i = 0; i < favourites.size(); ++i) {
        const QString at = element(favouritesPath, i);
        const QString id = stringOf(favourites.at(i), at);
        if (id.isEmpty())
            fail(at, QStringLiteral("empty"));
        if (c.favourites.contains(id))
            fail(at, QStringLiteral("\"%1\" is listed twice").arg(id));
        c.favourites.append(id);
    }

    c.chosenID = textAt(o, "chosenID", path);
    const QString modePath = member(path, QStringLiteral("mode"));
    const QString modeName = stringOf(o.value(QStringLiteral("mode")), modePath);
    const auto mode = choiceModeNamed(modeName);
    if (!mode)
        fail(modePath, QStringLiteral("unknown value \"%1\"").arg(modeName));
    c.mode = *mode;

    const QString newerPath = member(path, QStringLiteral("newerBuiltins"));
    const QJsonArray newer = listAt(o, "newerBuiltins", path);
    for (qsizetype i = 0; i < newer.size(); ++i) {
        const QString at = element(newerPath, i);
        const QJsonObject e = objectOf(newer.at(i), at);
        c.newerBuiltins.append(NewerBuiltin{idAt(e, "id", at), textAt(e, "name", at),
                                            optionalTextAt(e, "firstVersion", at),
                                            optionalTextAt(e, "secondVersion", at)});
    }

    const QString skippedPath = member(path, QStringLiteral("skipped"));
    const QJsonArray skipped = listAt(o, "skipped", path);
    for (qsizetype i = 0; i < skipped.size(); ++i) {
        const QString at = element(skippedPath, i);
        const QJsonObject e = objectOf(skipped.at(i), at);
        c.skipped.append(SkippedGlimmet{idAt(e, "id", at), textAt(e, "name", at), textAt(e, "detail", at)});
    }
    return c;
}

}  // namespace kit::json
