/*
 * Builds catalogue values for tests and wraps them in the forms a test passes on: a state push, a
 * JSON scenario or an attempt at decoding. testGlimmet() makes the plain entries that
 * manyGlimmets() repeats, customisedGlimmet() makes one with user settings, and readyCatalogue()
 * puts a list of them into a catalogue. All values are fixed, so equal arguments give equal
 * results.
 */
#include "GlimmetCatalogues.h"

#include "kit/Link/JsonCodec.h"

namespace kit::testing {

CatalogueGlimmet testGlimmet(const QString& id, const QString& name, int paletteCount)
{
    CatalogueGlimmet g;
    g.id = id;
    g.name = name;
    g.declaration.version = QStringLiteral("1.0");
    g.declaration.builtin = true;
    g.declaration.sliders = {
        GlimmetSlider{QStringLiteral("size"), QStringLiteral("Size"), QString(), 10, 90, 40}};
    g.declaration.colorSlots = {GlimmetSlot{QStringLiteral("core"), QStringLiteral("Core")},
                                GlimmetSlot{QStringLiteral("edge"), QStringLiteral("Edge")}};
    for (int i = 0; i < paletteCount; ++i) {
        // Gives each palette its own shade: 40, 80, 120 and so on. Six palettes reach 240; a
        // seventh would wrap from 280 to 24.
        const quint8 v = quint8(40 * (i + 1));
        g.declaration.palettes.append(DeclaredPalette{
            QStringLiteral("%1 %2").arg(name).arg(i + 1),
            {{QStringLiteral("core"), RGB8{v, 0, 0}}, {QStringLiteral("edge"), RGB8{0, v, 0}}}});
    }
    return g;
}

CatalogueGlimmet customisedGlimmet()
{
    CatalogueGlimmet g;
    g.id = QStringLiteral("spiral");
    g.name = QStringLiteral("Spiral");
    g.declaration.version = QStringLiteral("1.0");
    g.declaration.builtin = true;
    // The last slider has equal bounds, which covers a range without width.
    g.declaration.sliders = {
        GlimmetSlider{QStringLiteral("size"), QStringLiteral("Size"), QString(), 10, 90, 40},
        GlimmetSlider{QStringLiteral("spin"), QStringLiteral("Spin"), QStringLiteral("turns/s"), 0.2, 3, 1.1},
        GlimmetSlider{QStringLiteral("fixed"), QStringLiteral("Fixed"), QString(), 5, 5, 5}};
    g.declaration.colorSlots = {GlimmetSlot{QStringLiteral("core"), QStringLiteral("Core")},
                                GlimmetSlot{QStringLiteral("edge"), QStringLiteral("Edge")},
                                GlimmetSlot{QStringLiteral("halo"), QStringLiteral("Halo")}};
    // Each slot uses a colour channel of its own, so swapped slots show up in a comparison.
    const auto colors = [](quint8 v) {
        return SlotColors{{QStringLiteral("core"), RGB8{v, 0, 0}},
                          {QStringLiteral("edge"), RGB8{0, v, 0}},
                          {QStringLiteral("halo"), RGB8{0, 0, v}}};
    };
    for (int i = 0; i < 3; ++i)
        g.declaration.palettes.append(
            DeclaredPalette{QStringLiteral("Spiral %1").arg(i + 1), colors(quint8(60 * (i + 1)))});
    // Starts from the colours "Spiral 1" is declared with and replaces core alone; edge and halo
    // still match the declaration.
    SlotColors edited = colors(60);
    edited.insert(QStringLiteral("core"), RGB8{255, 128, 0});
    // Only size has a saved value; spin and fixed have none.
    g.settings.styleValues = {{QStringLiteral("size"), 60}};
    g.settings.random = true;
    // The four flags stand for shipped, edited, in rotation and selected, in that order. "Spiral
    // 2" and "Spiral 3" are marked unedited, so their colours must repeat the declared shades 120
    // and 180; change both places together.
    g.settings.palettes =
        QList<PaletteState>{PaletteState{QStringLiteral("Spiral 1"), edited, true, true, true, false},
                            PaletteState{QStringLiteral("Spiral 2"), colors(120), true, false, true, false},
                            PaletteState{QStringLiteral("Spiral 3"), colors(180), true, false, false, false},
                            PaletteState{QStringLiteral("Sunset"),
                                         {{QStringLiteral("core"), RGB8{255, 140, 66}},
                                          {QStringLiteral("edge"), RGB8{128, 0, 128}},
                                          {QStringLiteral("halo"), RGB8{255, 220, 180}}},
                                         false,
                                         false,
                                         true,
                                         true}};
    return g;
}

GlimmetCatalogueState readyCatalogue(const QList<CatalogueGlimmet>& glimmets, const QStringList& favourites)
{
    GlimmetCatalogueState c;
    c.status = GlimmetCatalogueStatus::ready;
    c.glimmets = glimmets;
    c.favourites = favourites;
    // first() needs an element, so an empty list leaves the chosen id empty.
    c.chosenID = glimmets.isEmpty() ? QString() : glimmets.first().id;
    c.mode = GlimmetChoiceMode::same;
    return c;
}

QList<CatalogueGlimmet> manyGlimmets(int count)
{
    QList<CatalogueGlimmet> list;
    for (int i = 0; i < count; ++i) {
        // Padded to three digits, so 7 becomes "007". Index 0 is taken by "spiral": a count of 3
        // gives "spiral", "g001" and "g002".
        const QString number = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        list.append(i == 0 ? testGlimmet(QStringLiteral("spiral"), QStringLiteral("Spiral"))
                           : testGlimmet(QStringLiteral("g") + number, QStringLiteral("Glimmet ") + number));
    }
    return list;
}

protocol::StatePush cataloguePush(const std::optional<GlimmetCatalogueState>& catalogue)
{
    protocol::StatePush push;
    push.full = true;
    push.slices.values.catalogue = catalogue;
    // The slice is named as present only when there is one; without a catalogue the full push
    // lists no slices.
    if (catalogue)
        push.slices.present = {QStringLiteral("catalogue")};
    return push;
}

QString catalogueDecodeFailure(const QJsonObject& catalogue, const QString& path)
{
    // The decoded value is dropped, as only the failing field matters. Exceptions other than
    // DecodeError pass through to the test.
    try {
        (void)json::decode<GlimmetCatalogueState>(catalogue, path);
    } catch (const json::DecodeError& e) {
        return e.field;
    }
    return {};
}

QJsonObject catalogueScenario(const GlimmetCatalogueState& catalogue)
{
    // The session lock sits beside the slices in the state, not among them.
    return QJsonObject{{QStringLiteral("state"),
                        QJsonObject{{QStringLiteral("slices"),
                                     QJsonObject{{QStringLiteral("catalogue"), json::encode(catalogue)}}},
                                    {QStringLiteral("sessionLocked"), false}}}};
}

}  // namespace kit::testing
