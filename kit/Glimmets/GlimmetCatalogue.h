#pragma once

// The glimmet catalogue slice of the node's state.

#include "kit/Preview/GlimmetDeclaration.h"
#include "kit/Glimmets/GlimmetValues.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kit {

enum class GlimmetCatalogueStatus { loading, unavailable, ready };

// A palette of a glimmet as the node keeps it for the user: a shipped one (perhaps with changed
// colours) or one the user added.
struct PaletteState {
    QString name;  // unique within the glimmet
    SlotColors colors;
    bool builtIn = false;
    bool edited = false;  // a shipped palette whose colours differ from how it shipped
    bool inRotation = false;
    bool selected = false;
    bool operator==(const PaletteState&) const = default;
};

// The user's customisation of one glimmet.
struct GlimmetSettings {
    StyleValues styleValues;  // the saved style overrides, slider id -> value
    bool random = false;      // random palette rotation
    // In display order; none: the declared palettes as shipped, all in rotation, the first selected.
    std::optional<QList<PaletteState>> palettes;
    bool operator==(const GlimmetSettings&) const = default;
};

// A glimmet the node has on this computer, with its declaration and the user's settings of it.
struct CatalogueGlimmet {
    QString id;
    QString name;  // shown as it is
    GlimmetDeclaration declaration;
    GlimmetSettings settings;
    bool operator==(const CatalogueGlimmet&) const = default;
};

// A built-in glimmet that a newer version of the application ships; versions may be unknown.
struct NewerBuiltin {
    QString id;
    QString name;
    std::optional<QString> firstVersion;
    std::optional<QString> secondVersion;
    bool operator==(const NewerBuiltin&) const = default;
};

// A glimmet that failed to load, with the reason.
struct SkippedGlimmet {
    QString id;
    QString name;
    QString detail;
    bool operator==(const SkippedGlimmet&) const = default;
};

// The catalogue and the user's choices. Decoding refuses duplicate glimmet ids, duplicate
// favourites, duplicate slot keys or slider ids within a glimmet, and palette colours for slots
// the glimmet does not declare.
struct GlimmetCatalogueState {
    GlimmetCatalogueStatus status = GlimmetCatalogueStatus::loading;
    QList<CatalogueGlimmet> glimmets;  // in the order to show
    QStringList favourites;            // ids; may name glimmets that are not on this computer
    QString chosenID;                  // may name a glimmet that is not on this computer; empty: none
    GlimmetChoiceMode mode = GlimmetChoiceMode::same;
    QList<NewerBuiltin> newerBuiltins;
    QList<SkippedGlimmet> skipped;
    bool operator==(const GlimmetCatalogueState&) const = default;
};

}  // namespace kit
