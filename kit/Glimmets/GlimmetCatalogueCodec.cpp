// JSON of the glimmet catalogue slice (see PROTOCOL.md, "GlimmetCatalogueState").

#include "kit/Link/JsonCodec.h"
#include "kit/Link/JsonReading.h"
#include "kit/Link/ListMemo.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QHash>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kit {

namespace {

using namespace json::reading;

// The mode travels as these raw values, not as case names.
constexpr EnumCase<GlimmetChoiceMode> choiceModeCases[] = {
    {GlimmetChoiceMode::same, "same"},
    {GlimmetChoiceMode::randomFavourite, "random_favourite"},
    {GlimmetChoiceMode::randomAll, "random_all"},
};
// This one table serves rawValue(), choiceModeNamed() and the reading of "mode" in
// readCatalogue(), so the written and accepted names cannot drift apart.
constexpr EnumNames choiceModeNames{choiceModeCases};

constexpr EnumCase<GlimmetCatalogueStatus> statusCases[] = {
    {GlimmetCatalogueStatus::loading, "loading"},
    {GlimmetCatalogueStatus::unavailable, "unavailable"},
    {GlimmetCatalogueStatus::ready, "ready"},
};
constexpr EnumNames statusNames{statusCases};

}  // namespace

QString rawValue(GlimmetChoiceMode mode) { return choiceModeNames.nameOf(mode); }

std::optional<GlimmetChoiceMode> choiceModeNamed(const QString& raw)
{
    return choiceModeNames.caseNamed(raw);
}

}  // namespace kit

namespace kit::json {

namespace {

using namespace reading;

// Adds `id` to the ids already listed, refusing a second listing of it (at `path`).
void listOnce(QSet<QString>& listed, const QString& id, const FieldPath& path)
{
    // Inserting an id the set already holds leaves its size unchanged, so comparing sizes finds a
    // duplicate without a separate lookup: a second "a" in a set of three leaves it at three.
    const qsizetype before = listed.size();
    listed.insert(id);
    if (listed.size() == before)
        fail(path, QStringLiteral("\"%1\" is listed twice").arg(id));
}

// A style value reads as the nearest value its slider can show: a value saved under an older
// declaration may lie outside the range the slider has now.
double withinRange(const GlimmetSlider& slider, double value)
{
    // std::clamp is undefined when min is above max, so glimmetOf() refuses such a slider before
    // it calls this. With a range of 0 to 10, a saved 12 reads as 10 and a saved -1 as 0.
    return std::clamp(value, slider.min, slider.max);
}

// A non-empty identifier: an empty one could never be told apart from "none".
QString stringIDAt(const Object& o, QLatin1StringView key, const FieldPath& path)
{
    return nonEmptyAt(o, key, path, QStringLiteral("empty"));
}

QJsonObject encodeSettings(const GlimmetSettings& settings)
{
    QJsonObject o;
    QJsonObject style;
    for (auto it = settings.styleValues.cbegin(); it != settings.styleValues.cend(); ++it)
        style.insert(it.key(), it.value());
    o.insert(QStringLiteral("styleValues"), style);
    o.insert(QStringLiteral("random"), settings.random);
    // The key is left out when there is no list, which settingsOf() reads back as none. An empty
    // list is still written as an empty array, because it means something else: the picker then
    // shows no palettes instead of the declared ones.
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

// Reads the settings against the declaration `d`, whose sliders and slots must already be
// complete: style values are looked up by slider id and palette colours are read with the declared
// slot keys. Absent settings give the defaults, the counterpart of encodeDeclaration() leaving
// them out.
GlimmetSettings settingsOf(const Value& json, const GlimmetDeclaration& d, const FieldPath& path)
{
    GlimmetSettings settings;
    if (isAbsent(json))
        return settings;
    const Object o = objectOf(json, path);
    // The pointers refer to elements of d.sliders, so that list must not change while this map is
    // in use.
    QHash<QString, const GlimmetSlider*> sliders;
    for (const GlimmetSlider& s : d.sliders)
        sliders.insert(s.id, &s);
    QSet<QString> slotKeys;
    for (const GlimmetSlot& s : d.colorSlots)
        slotKeys.insert(s.key);

    const Value style = o.value("styleValues"_L1);
    if (!isAbsent(style)) {
        const FieldPath stylePath(path, "styleValues"_L1);
        const Object values = objectOf(style, stylePath);
        for (const auto& [key, value] : values.members()) {
            const FieldPath at(stylePath, key);
            const GlimmetSlider* slider = sliders.value(key);
            // An id without a slider is refused, while a value outside its slider's range is
            // accepted and moved inside it. The dereference below relies on fail() not returning.
            if (!slider)
                fail(at, QStringLiteral("no slider has this id"));
            settings.styleValues.insert(key, withinRange(*slider, finiteOf(value, at)));
        }
    }
    if (!isAbsent(o.value("random"_L1)))
        settings.random = boolAt(o, "random"_L1, path);

    const Value palettesValue = o.value("palettes"_L1);
    // Returning here leaves `palettes` without a value, so the picker falls back to the declared
    // palettes. An empty array does not stop here: it ends as a list with no entries, and no
    // fallback happens.
    if (isAbsent(palettesValue))
        return settings;
    const FieldPath palettesPath(path, "palettes"_L1);
    const Array palettes = arrayOf(palettesValue, palettesPath);
    QList<PaletteState> states;
    QSet<QString> names;
    bool anySelected = false;
    for (qsizetype i = 0; i < palettes.size(); ++i) {
        const FieldPath at(palettesPath, i);
        const Object p = objectOf(palettes.at(i), at);
        PaletteState state;
        state.name = stringIDAt(p, "name"_L1, at);
        listOnce(names, state.name, FieldPath(at, "name"_L1));
        state.colors = colorsOf(p.value("colors"_L1), &slotKeys, FieldPath(at, "colors"_L1));
        state.builtIn = boolAt(p, "builtIn"_L1, at);
        state.edited = boolAt(p, "edited"_L1, at);
        state.inRotation = boolAt(p, "inRotation"_L1, at);
        state.selected = boolAt(p, "selected"_L1, at);
        // At most one palette may be selected, but a list with none selected is accepted; the
        // picker then draws the first one.
        if (state.selected && anySelected)
            fail(FieldPath(at, "selected"_L1), QStringLiteral("a second selected palette"));
        anySelected = anySelected || state.selected;
        states.append(std::move(state));
    }
    settings.palettes = std::move(states);
    return settings;
}

// Writes the declaration's fields flat, beside the glimmet's id and name, which is where
// glimmetOf() looks for them. A key added to one of the two functions needs its counterpart in the
// other.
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
    // Not named `slots`, because Qt's headers define that word as a macro by default.
    QJsonArray slotList;
    for (const GlimmetSlot& s : d.colorSlots)
        slotList.append(QJsonObject{{QStringLiteral("key"), s.key}, {QStringLiteral("label"), s.label}});
    o.insert(QStringLiteral("slots"), slotList);
    QJsonArray palettes;
    for (const DeclaredPalette& p : d.palettes)
        palettes.append(QJsonObject{{QStringLiteral("name"), p.name},
                                    {QStringLiteral("colors"), encodeColors(p.colors)}});
    o.insert(QStringLiteral("palettes"), palettes);
    // Default settings are left out, and settingsOf() turns the absent key back into the same
    // defaults, so nothing is lost. An empty palette list differs from no list in this comparison,
    // so it does get written.
    if (g.settings != GlimmetSettings{})
        o.insert(QStringLiteral("settings"), encodeSettings(g.settings));
    return o;
}

// The order of reading matters: sliders and slots come first, because the declared palettes need
// the slot keys, and the saved settings need both the sliders and the slots.
CatalogueGlimmet glimmetOf(const Value& json, const FieldPath& path)
{
    const Object o = objectOf(json, path);
    CatalogueGlimmet g;
    g.id = stringIDAt(o, "id"_L1, path);
    g.name = stringAt(o, "name"_L1, path);
    GlimmetDeclaration& d = g.declaration;
    d.version = optionalStringAt(o, "version"_L1, path);
    d.builtin = boolAt(o, "builtin"_L1, path);

    const FieldPath slidersPath(path, "sliders"_L1);
    const Array sliders = optionalArrayAt(o, "sliders"_L1, path);
    QSet<QString> sliderIDs;
    for (qsizetype i = 0; i < sliders.size(); ++i) {
        const FieldPath at(slidersPath, i);
        const Object s = objectOf(sliders.at(i), at);
        GlimmetSlider slider;
        slider.id = stringIDAt(s, "id"_L1, at);
        listOnce(sliderIDs, slider.id, FieldPath(at, "id"_L1));
        slider.label = stringAt(s, "label"_L1, at);
        // A missing unit becomes an empty string; encodeDeclaration() writes the unit even when it
        // is empty.
        slider.unit = optionalStringAt(s, "unit"_L1, at).value_or(QString());
        slider.min = finiteAt(s, "min"_L1, at);
        slider.max = finiteAt(s, "max"_L1, at);
        slider.defaultValue = finiteAt(s, "defaultValue"_L1, at);
        // Equal bounds pass, giving a slider with a single value. This has to come before
        // withinRange() below, which needs ordered bounds; a min of 5 with a max of 2 fails here.
        if (slider.max < slider.min)
            fail(FieldPath(at, "max"_L1), QStringLiteral("below min"));
        // A declared default outside the range is moved inside too: with a range of 1 to 10, a
        // default of 0 becomes 1. The picker uses this default as it is when no override is saved.
        slider.defaultValue = withinRange(slider, slider.defaultValue);
        d.sliders.append(slider);
    }

    const FieldPath slotsPath(path, "slots"_L1);
    const Array slotList = optionalArrayAt(o, "slots"_L1, path);
    // Serves two purposes: it finds repeated keys in the loop below, and it is then handed to
    // colorsOf() for the declared palettes.
    QSet<QString> slotKeys;
    for (qsizetype i = 0; i < slotList.size(); ++i) {
        const FieldPath at(slotsPath, i);
        const Object s = objectOf(slotList.at(i), at);
        // Braces evaluate their initialisers from left to right, so the key is read before the
        // label, and a problem with the key is reported first.
        GlimmetSlot slot{stringIDAt(s, "key"_L1, at), stringAt(s, "label"_L1, at)};
        listOnce(slotKeys, slot.key, FieldPath(at, "key"_L1));
        d.colorSlots.append(slot);
    }

    const FieldPath palettesPath(path, "palettes"_L1);
    const Array palettes = optionalArrayAt(o, "palettes"_L1, path);
    for (qsizetype i = 0; i < palettes.size(); ++i) {
        const FieldPath at(palettesPath, i);
        const Object p = objectOf(palettes.at(i), at);
        DeclaredPalette palette;
        palette.name = stringAt(p, "name"_L1, at);
        palette.colors = colorsOf(p.value("colors"_L1), &slotKeys, FieldPath(at, "colors"_L1));
        d.palettes.append(palette);
    }
    g.settings = settingsOf(o.value("settings"_L1), d, FieldPath(path, "settings"_L1));
    return g;
}

}  // namespace

// Writes the form that readCatalogue() reads. The lists are written even when they are empty;
// optional values without a value are left out instead of being written as null.
QJsonValue encode(const GlimmetCatalogueState& value)
{
    QJsonObject o;
    o.insert(QStringLiteral("status"), statusNames.nameOf(value.status));
    QJsonArray glimmets;
    for (const CatalogueGlimmet& g : value.glimmets)
        glimmets.append(encodeDeclaration(g));
    o.insert(QStringLiteral("glimmets"), glimmets);
    // The order is kept, and ids that match no listed glimmet are written as well, since the
    // reader accepts them.
    o.insert(QStringLiteral("favourites"), QJsonArray::fromStringList(value.favourites));
    o.insert(QStringLiteral("chosenID"), value.chosenID);
    o.insert(QStringLiteral("mode"), rawValue(value.mode));
    QJsonArray newer;
    for (const NewerBuiltin& n : value.newerBuiltins) {
        QJsonObject e{{QStringLiteral("id"), n.id}, {QStringLiteral("name"), n.name}};
        // An unknown version is left out, so it stays distinct from a version that is an empty
        // string.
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

// `memo` may be null; the glimmets are then decoded one by one here. With a memo, the same decoder
// and the same duplicate check are handed to it, so both ways follow the same rules.
GlimmetCatalogueState readCatalogue(const Value& json, const FieldPath& path,
                                    ListMemo<CatalogueGlimmet>* memo)
{
    const Object o = objectOf(json, path);
    GlimmetCatalogueState c;
    c.status = statusNames.readAt(o, "status"_L1, path);

    const FieldPath glimmetsPath(path, "glimmets"_L1);
    const Array glimmets = optionalArrayAt(o, "glimmets"_L1, path);
    QSet<QString> ids;
    // Kept apart from glimmetOf() because its answer depends on the glimmets listed before,
    // whereas glimmetOf() depends only on its own JSON and path. The set of ids is shared across
    // the calls, so it must outlive the reading of the list.
    const auto listedOnce = [&ids](const CatalogueGlimmet& g, const FieldPath& at) {
        listOnce(ids, g.id, FieldPath(at, "id"_L1));
    };
    if (memo) {
        c.glimmets = memo->read(glimmets, glimmetsPath, glimmetOf, listedOnce);
    } else {
        for (qsizetype i = 0; i < glimmets.size(); ++i) {
            const FieldPath at(glimmetsPath, i);
            c.glimmets.append(glimmetOf(glimmets.at(i), at));
            // The glimmet is appended first, so last() is the one just decoded.
            listedOnce(c.glimmets.last(), at);
        }
    }

    const FieldPath favouritesPath(path, "favourites"_L1);
    const Array favourites = optionalArrayAt(o, "favourites"_L1, path);
    // The set only detects repeats; the order comes from c.favourites. The ids are not compared
    // with the glimmets read above, because a favourite may be missing from this computer.
    QSet<QString> listedFavourites;
    listedFavourites.reserve(favourites.size());
    c.favourites.reserve(favourites.size());
    for (qsizetype i = 0; i < favourites.size(); ++i) {
        const FieldPath at(favouritesPath, i);
        const QString id = stringOf(favourites.at(i), at);
        // Checked by hand because these ids are bare array elements, and stringIDAt() reads a
        // value by its key in an object.
        if (id.isEmpty())
            fail(at, QStringLiteral("empty"));
        listOnce(listedFavourites, id, at);
        c.favourites.append(id);
    }

    // Read with stringAt() and not stringIDAt(), because an empty id is valid here and means that
    // nothing is chosen.
    c.chosenID = stringAt(o, "chosenID"_L1, path);
    c.mode = choiceModeNames.readAt(o, "mode"_L1, path);

    const FieldPath newerPath(path, "newerBuiltins"_L1);
    const Array newer = optionalArrayAt(o, "newerBuiltins"_L1, path);
    for (qsizetype i = 0; i < newer.size(); ++i) {
        const FieldPath at(newerPath, i);
        const Object e = objectOf(newer.at(i), at);
        c.newerBuiltins.append(NewerBuiltin{stringIDAt(e, "id"_L1, at), stringAt(e, "name"_L1, at),
                                            optionalStringAt(e, "firstVersion"_L1, at),
                                            optionalStringAt(e, "secondVersion"_L1, at)});
    }

    const FieldPath skippedPath(path, "skipped"_L1);
    const Array skipped = optionalArrayAt(o, "skipped"_L1, path);
    // Ids in this list and in the newer built-ins must not be empty, but they do not go through
    // listOnce(), so a repeated id is accepted in either.
    for (qsizetype i = 0; i < skipped.size(); ++i) {
        const FieldPath at(skippedPath, i);
        const Object e = objectOf(skipped.at(i), at);
        c.skipped.append(SkippedGlimmet{stringIDAt(e, "id"_L1, at), stringAt(e, "name"_L1, at),
                                        stringAt(e, "detail"_L1, at)});
    }
    return c;
}

// The plain entry point, for callers that keep no memo between reads: the whole glimmet list is
// decoded on each call.
template <>
GlimmetCatalogueState read<GlimmetCatalogueState>(const Value& json, const FieldPath& path)
{
    return readCatalogue(json, path, nullptr);
}

}  // namespace kit::json
