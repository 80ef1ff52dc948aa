/*
 * Builds the built-in catalogue once, on first use, and answers lookups by id from it. Small
 * helpers turn hex colours and resource names into the parts of an entry, makeShipped joins the
 * parts in catalogue order, and both public functions read the same function-local static list.
 * Nothing changes that list after it is built, so references and pointers into it stay good until
 * static destruction. Within an entry the slots and palettes are tied together by key: each
 * palette names the same two keys as the slots.
 */
#include "kit/Preview/ShippedGlimmets.h"

namespace kit {

namespace {

// Takes a colour as 0xRRGGBB. The cast to quint8 keeps the low eight bits after each shift, so
// bits above the 24th are dropped: 0xFFD166 gives 255, 209, 102.
RGB8 rgb(quint32 hex) { return {quint8(hex >> 16), quint8(hex >> 8), quint8(hex)}; }

// Holds exactly two colours, which fits the two slots that each shipped entry declares; an entry
// with a third slot needs a wider helper.
DeclaredPalette palette(QString name, QString firstKey, quint32 first, QString secondKey, quint32 second)
{
    return {std::move(name),
            SlotColors{{std::move(firstKey), rgb(first)}, {std::move(secondKey), rgb(second)}}};
}

// Fixes the string and the flag that the shipped declarations share, so entries differ only in
// their sliders, slots and palettes.
GlimmetDeclaration builtin(QList<GlimmetSlider> sliders, QList<GlimmetSlot> colorSlots,
                           QList<DeclaredPalette> palettes)
{
    return {QStringLiteral("1.0"), true, std::move(sliders), std::move(colorSlots), std::move(palettes)};
}

// The name becomes the file stem inside the kit's resources: "spiral" gives
// ":/kit/programs/spiral.glsl".
QString source(const char* name) { return QStringLiteral(":/kit/programs/%1.glsl").arg(QLatin1String(name)); }

// The order of appending is the catalogue order, and the header promises "spiral" first, so a new
// entry goes after it. In each slider the third number lies within the first two; StyleBlock::rows
// clamps to the bounds, so a default outside them would not be drawn as written.
QList<ShippedGlimmet> makeShipped()
{
    const QString none;
    const QString turns = QStringLiteral("turns/s");
    QList<ShippedGlimmet> list;
    // The window's numbers are lead, duration, reach and peak. This effect starts 0.1 s before the
    // crossing and shows most 0.3 × 1.4 = 0.42 s after it.
    list << ShippedGlimmet{QStringLiteral("spiral"), QStringLiteral("Spiral"),
                           builtin({{QStringLiteral("size"), QStringLiteral("Size"), none, 20, 90, 46},
                                    {QStringLiteral("arms"), QStringLiteral("Arms"), none, 1, 6, 3},
                                    {QStringLiteral("spin"), QStringLiteral("Spin"), turns, 0.2, 3, 1.1}},
                                   {{QStringLiteral("core"), QStringLiteral("Core")},
                                    {QStringLiteral("edge"), QStringLiteral("Edge")}},
                                   {palette(QStringLiteral("Ember"), QStringLiteral("core"), 0xFFD166,
                                            QStringLiteral("edge"), 0xEF476F),
                                    palette(QStringLiteral("Lagoon"), QStringLiteral("core"), 0x9BF6FF,
                                            QStringLiteral("edge"), 0x3A86FF),
                                    palette(QStringLiteral("Moss"), QStringLiteral("core"), 0xD9F99D,
                                            QStringLiteral("edge"), 0x2E9E5B)}),
                           PreviewWindow{0.1, 1.4, 60, 0.3}, source("spiral")};
    // With a lead of 0 nothing shows before the crossing; the peak comes 0.35 × 1.3 = 0.455 s
    // after it.
    list << ShippedGlimmet{QStringLiteral("ripple"), QStringLiteral("Ripple"),
                           builtin({{QStringLiteral("size"), QStringLiteral("Size"), none, 20, 90, 50},
                                    {QStringLiteral("rings"), QStringLiteral("Rings"), none, 1, 6, 3},
                                    {QStringLiteral("width"), QStringLiteral("Width"), none, 1, 8, 3}},
                                   {{QStringLiteral("ring"), QStringLiteral("Ring")},
                                    {QStringLiteral("glow"), QStringLiteral("Glow")}},
                                   {palette(QStringLiteral("Tide"), QStringLiteral("ring"), 0xBDE0FE,
                                            QStringLiteral("glow"), 0x4361EE),
                                    palette(QStringLiteral("Dusk"), QStringLiteral("ring"), 0xFFC8DD,
                                            QStringLiteral("glow"), 0xB5179E)}),
                           PreviewWindow{0, 1.3, 64, 0.35}, source("ripple")};
    // Slider values are fractional throughout, so 2.5 is a valid default, and StyleBlock::rows
    // also passes the count on as a float without rounding it.
    list << ShippedGlimmet{QStringLiteral("sparks"), QStringLiteral("Sparks"),
                           builtin({{QStringLiteral("count"), QStringLiteral("Count"), none, 6, 40, 18},
                                    {QStringLiteral("spread"), QStringLiteral("Spread"), none, 10, 80, 42},
                                    {QStringLiteral("size"), QStringLiteral("Size"), none, 1, 6, 2.5}},
                                   {{QStringLiteral("hot"), QStringLiteral("Hot")},
                                    {QStringLiteral("cool"), QStringLiteral("Cool")}},
                                   {palette(QStringLiteral("Forge"), QStringLiteral("hot"), 0xFFF3B0,
                                            QStringLiteral("cool"), 0xF77F00),
                                    palette(QStringLiteral("Frost"), QStringLiteral("hot"), 0xFFFFFF,
                                            QStringLiteral("cool"), 0x48CAE4),
                                    palette(QStringLiteral("Jade"), QStringLiteral("hot"), 0xE9FF70,
                                            QStringLiteral("cool"), 0x06D6A0)}),
                           PreviewWindow{0.05, 1.0, 56, 0.25}, source("sparks")};
    // The longest lead and the earliest peak in the catalogue: the effect runs ahead of the
    // pointer by 0.35 s and shows most just 0.1 × 0.9 = 0.09 s after the crossing.
    list << ShippedGlimmet{QStringLiteral("comet"), QStringLiteral("Comet"),
                           builtin({{QStringLiteral("length"), QStringLiteral("Length"), none, 10, 120, 60},
                                    {QStringLiteral("width"), QStringLiteral("Width"), none, 2, 16, 7}},
                                   {{QStringLiteral("head"), QStringLiteral("Head")},
                                    {QStringLiteral("tail"), QStringLiteral("Tail")}},
                                   {palette(QStringLiteral("Halley"), QStringLiteral("head"), 0xFFFFFF,
                                            QStringLiteral("tail"), 0x9D4EDD),
                                    palette(QStringLiteral("Solar"), QStringLiteral("head"), 0xFFEA00,
                                            QStringLiteral("tail"), 0xFF5400)}),
                           PreviewWindow{0.35, 0.9, 70, 0.1}, source("comet")};
    // The latest peak in the catalogue, 0.4 × 1.5 = 0.6 s after the crossing, again with no lead.
    list << ShippedGlimmet{QStringLiteral("bloom"), QStringLiteral("Bloom"),
                           builtin({{QStringLiteral("petals"), QStringLiteral("Petals"), none, 3, 12, 6},
                                    {QStringLiteral("size"), QStringLiteral("Size"), none, 16, 80, 40}},
                                   {{QStringLiteral("petal"), QStringLiteral("Petal")},
                                    {QStringLiteral("heart"), QStringLiteral("Heart")}},
                                   {palette(QStringLiteral("Sakura"), QStringLiteral("petal"), 0xFFB3C6,
                                            QStringLiteral("heart"), 0xFF4D6D),
                                    palette(QStringLiteral("Marigold"), QStringLiteral("petal"), 0xFFD60A,
                                            QStringLiteral("heart"), 0xFF8500)}),
                           PreviewWindow{0, 1.5, 52, 0.4}, source("bloom")};
    return list;
}

}  // namespace

const QList<ShippedGlimmet>& shippedGlimmets()
{
    // The first caller builds the list and concurrent first callers wait for it, as the language
    // guarantees for local statics, so no lock is needed here.
    static const QList<ShippedGlimmet> list = makeShipped();
    return list;
}

// Scans the list with an exact, case-sensitive comparison: "spiral" is found, "Spiral" is not. If
// an id were repeated, the earlier entry would win. The result points into the shared list, so the
// caller must not delete it.
const ShippedGlimmet* findShippedGlimmet(const QString& id)
{
    for (const ShippedGlimmet& g : shippedGlimmets())
        if (g.id == id)
            return &g;
    return nullptr;
}

}  // namespace kit
