#pragma once

#include "kit/Glimmets/GlimmetCatalogue.h"
#include "kit/Link/Protocol.h"

#include <QJsonObject>
#include <QStringList>

namespace kit::testing {

// A built-in glimmet with two slots, one slider and `paletteCount` palettes named "<name> 1"...
CatalogueGlimmet testGlimmet(const QString& id, const QString& name, int paletteCount = 2);

// "spiral" with three slots (core, edge, halo), the sliders size (10..90), spin (0.2..3, in
// "turns/s") and fixed (5..5), three shipped palettes "Spiral 1".."Spiral 3", and the user's
// settings: size saved at 60, random rotation on, "Spiral 1" edited, "Spiral 3" out of rotation,
// the custom palette "Sunset" selected.
CatalogueGlimmet customisedGlimmet();

// A ready catalogue of the given glimmets, the first one chosen, in the "same" mode.
GlimmetCatalogueState readyCatalogue(const QList<CatalogueGlimmet>& glimmets,
                                     const QStringList& favourites = {});

// `count` glimmets with ids "g000"... and names "Glimmet 000"..., "spiral" first.
QList<CatalogueGlimmet> manyGlimmets(int count);

// A full push holding this catalogue (or none) and nothing else.
protocol::StatePush cataloguePush(const std::optional<GlimmetCatalogueState>& catalogue);

// The field a catalogue's decoding fails at; empty when it decodes.
QString catalogueDecodeFailure(const QJsonObject& catalogue, const QString& path);

// A full scenario whose state holds only this catalogue (and an idle session lock).
QJsonObject catalogueScenario(const GlimmetCatalogueState& catalogue);

}  // namespace kit::testing
