#pragma once

// The simulated node's side of glimmet customisation: style values and palette edits applied to
// one glimmet's settings. A refused command changes nothing.

#include "kit/Link/Errors.h"
#include "kit/Glimmets/GlimmetCatalogue.h"
#include "kit/Link/Protocol.h"

#include <QStringList>
#include <optional>

namespace node {

class SimGlimmetCustomisation {
public:
    static QStringList commandNames();
    static bool handles(const QString& command) { return commandNames().contains(command); }

    // Carries out a customisation command on the glimmet it names; `changed` tells whether
    // anything changed.
    static std::optional<kit::IPCFailure> apply(kit::CatalogueGlimmet& glimmet,
                                                const kit::protocol::Command& command, bool& changed);

    // The glimmet's palettes as the node keeps them: as declared until something changed them.
    static QList<kit::PaletteState> palettesOf(const kit::CatalogueGlimmet& glimmet);
};

}  // namespace node
