#pragma once

#include "kit/GlimmetCatalogue.h"

#include <QJsonObject>
#include <QStringList>

namespace kit::testing {

// A built-in glimmet with two slots, one slider and `paletteCount` palettes named "<name> 1"...
CatalogueGlimmet testGlimmet(const QString& id, const QString& name, int paletteCount = 2);

// A ready catalogue of the given glimmets, the first one chosen, in the "same" mode.
GlimmetCatalogueState readyCatalogue(const QList<CatalogueGlimmet>& glimmets,
                                     const QStringList& favourites = {});

// `count` glimmets with ids "g000"... and names "Glimmet 000"..., "spiral" first.
QList<CatalogueGlimmet> manyGlimmets(int count);

// A full scenario whose state holds only this catalogue (and an idle session lock).
QJsonObject catalogueScenario(const GlimmetCatalogueState& catalogue);

}  // namespace kit::testing
