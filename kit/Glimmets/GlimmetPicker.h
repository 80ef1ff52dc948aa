#pragma once

// The glimmet picker's snapshot: what the Glimmet page shows, read from the catalogue slice.

#include "kit/Glimmets/GlimmetCatalogue.h"
#include "kit/Preview/PreviewProgramID.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

namespace kit {

// A glimmet as the picker shows it.
struct PickerGlimmet {
    QString id;
    QString name;  // shown as it is
    bool isFavourite = false;
    GlimmetDeclaration declaration;
    bool operator==(const PickerGlimmet&) const = default;

    // The identity of its preview program: the id and the declaration, field for field.
    PreviewProgramID programID() const { return PreviewProgramID{id, declaration}; }
};

// Where a glimmet's preview is drawn; each place has its own look.
enum class PreviewPlace { stage, card };

// The style values (slider id -> value) and the palettes (slot key -> colour) a preview draws.
struct GlimmetLook {
    QMap<QString, double> style;
    QList<QMap<QString, RGB8>> palettes;
    bool operator==(const GlimmetLook&) const = default;
};

// One palette of a glimmet, with exactly one colour per slot, in slot order.
struct PickerPalette {
    QString name;  // the palette's identity within its glimmet
    QList<RGB8> colors;
    bool builtIn = false;
    bool edited = false;
    bool inRotation = false;
    bool selected = false;
    bool operator==(const PickerPalette&) const = default;
};

// A style slider of a glimmet with its current value.
struct PickerSlider {
    QString id;
    QString label;  // shown as it is
    QString unit;   // may be empty
    double min = 0;
    double max = 1;
    double defaultValue = 0;
    double value = 0;
    bool operator==(const PickerSlider&) const = default;
};

struct GlimmetSections {
    QList<PickerGlimmet> favourites;
    QList<PickerGlimmet> others;
};

// An immutable snapshot, cheap to copy. Rules:
// - No catalogue slice reads as loading with nothing in it.
// - selected: the glimmet whose id is the chosen id, when it is on this computer.
// - The rotation pool: in "same" only the selected glimmet; in "random favourite" the favourites
//   that are on this computer; in "random all" every glimmet on this computer. poolIsEmpty only
//   while ready and in a random mode, so nothing warns before the catalogue has loaded.
// - sections(search): both lists in catalogue order, each glimmet in one of them; a glimmet
//   matches when its name contains the search text, trimmed, ignoring case and accents.
// - settings(of:): the user's settings of a glimmet; defaults for an id not listed.
// - palettes(of:): the node's palette states in order, or, when it reports none, the declared
//   palettes as shipped, all in rotation, the first selected. Each has exactly one colour per
//   slot in slot order: a missing one is white, one for an undeclared slot is dropped.
// - style(of:): the declared sliders in order, each valued by its saved override or its default.
// - Looks: the style is style(of:)'s values; the card draws the selected palette; the stage
//   cycles through the palettes in rotation while random rotation is on and draws the selected
//   palette while it is off; stagePalette(of:loop:) names the palette the stage draws at a loop
//   index (the same wrap as the preview's: ((loop mod n) + n) mod n).
class GlimmetPicker {
public:
    GlimmetPicker();
    explicit GlimmetPicker(const std::optional<GlimmetCatalogueState>& catalogue);

    GlimmetCatalogueStatus status() const;
    std::optional<PickerGlimmet> selected() const;
    QString chosenID() const;
    const QList<PickerGlimmet>& glimmets() const;
    bool poolIsEmpty() const;
    GlimmetChoiceMode mode() const;
    const QSet<QString>& favourites() const;
    const QList<NewerBuiltin>& newerBuiltins() const;
    const QList<SkippedGlimmet>& skipped() const;

    GlimmetSections sections(const QString& search) const;
    bool inPool(const QString& id) const;
    std::optional<PickerPalette> stagePalette(const PickerGlimmet& glimmet, qint64 loop) const;
    GlimmetLook look(const PickerGlimmet& glimmet, PreviewPlace place) const;
    // The look of these sliders and palettes of the glimmet, with random rotation on or off.
    static GlimmetLook lookOf(const PickerGlimmet& glimmet, const QList<PickerSlider>& sliders,
                              const QList<PickerPalette>& palettes, bool random, PreviewPlace place);
    GlimmetSettings settings(const QString& id) const;
    QList<PickerPalette> palettes(const PickerGlimmet& glimmet) const;
    QList<PickerSlider> style(const PickerGlimmet& glimmet) const;

    // The text search compares: trimmed, decomposed, without accents, case-folded.
    static QString searchKey(const QString& text);

    bool operator==(const GlimmetPicker& other) const;

private:
    struct Data;
    std::shared_ptr<const Data> d_;
};

}  // namespace kit
