#include "GlimmetCatalogues.h"

#include "kit/JsonCodec.h"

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
        const quint8 v = quint8(40 * (i + 1));
        g.declaration.palettes.append(DeclaredPalette{
            QStringLiteral("%1 %2").arg(name).arg(i + 1),
            {{QStringLiteral("core"), RGB8{v, 0, 0}}, {QStringLiteral("edge"), RGB8{0, v, 0}}}});
    }
    return g;
}

GlimmetCatalogueState readyCatalogue(const QList<CatalogueGlimmet>& glimmets, const QStringList& favourites)
{
    GlimmetCatalogueState c;
    c.status = GlimmetCatalogueStatus::ready;
    c.glimmets = glimmets;
    c.favourites = favourites;
    c.chosenID = glimmets.isEmpty() ? QString() : glimmets.first().id;
    c.mode = GlimmetChoiceMode::same;
    return c;
}

QList<CatalogueGlimmet> manyGlimmets(int count)
{
    QList<CatalogueGlimmet> list;
    for (int i = 0; i < count; ++i) {
        const QString number = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        list.append(i == 0 ? testGlimmet(QStringLiteral("spiral"), QStringLiteral("Spiral"))
                           : testGlimmet(QStringLiteral("g") + number, QStringLiteral("Glimmet ") + number));
    }
    return list;
}

QJsonObject catalogueScenario(const GlimmetCatalogueState& catalogue)
{
    return QJsonObject{{QStringLiteral("state"),
                        QJsonObject{{QStringLiteral("slices"),
                                     QJsonObject{{QStringLiteral("catalogue"), json::encode(catalogue)}}},
                                    {QStringLiteral("sessionLocked"), false}}}};
}

}  // namespace kit::testing
