/*
 * Turns a catalogue into a snapshot once, in the constructor, and answers queries from that shared
 * data. The constructor indexes the glimmets by id and prepares their search keys, so lookups and
 * searches need not work these out again. For a preview, the saved settings are merged with the
 * declaration into sliders and palettes, palettesFor() picks those the place draws, and lookOf()
 * turns the result into maps by slider id and slot key. stagePalette() uses the same choice, so it
 * agrees with the stage's look.
 */
#include "kit/Glimmets/GlimmetPicker.h"

#include <QHash>

namespace kit {

// `glimmets`, `searchKeys` and the catalogue's own glimmet list run in parallel: a position from
// `indexOf` is used in both glimmet lists, and sections() walks the first two together. Reordering
// or filtering one of them alone would pair a glimmet with another's settings or key.
struct GlimmetPicker::Data {
    // Kept whole because settings() reads from it and equality compares it.
    std::optional<GlimmetCatalogueState> catalogue;
    GlimmetCatalogueStatus status = GlimmetCatalogueStatus::loading;
    QList<PickerGlimmet> glimmets;
    QStringList searchKeys;  // of each glimmet's name, in glimmet order
    QHash<QString, qsizetype> indexOf;
    QSet<QString> favourites;
    QString chosenID;
    GlimmetChoiceMode mode = GlimmetChoiceMode::same;
    QList<NewerBuiltin> newerBuiltins;
    QList<SkippedGlimmet> skipped;
};

QString GlimmetPicker::searchKey(const QString& text)
{
    // Decomposing first splits an accented letter into a base letter and a mark, which the loop
    // can then drop: "Café" becomes "Cafe" plus a combining accent, and ends as "cafe".
    const QString decomposed = text.trimmed().normalized(QString::NormalizationForm_KD);
    QString key;
    key.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const auto category = c.category();
        if (category != QChar::Mark_NonSpacing && category != QChar::Mark_Enclosing
            && category != QChar::Mark_SpacingCombining)
            key.append(c);
    }
    return key.toCaseFolded();
}

GlimmetPicker::GlimmetPicker() : GlimmetPicker(std::nullopt) {}

GlimmetPicker::GlimmetPicker(const std::optional<GlimmetCatalogueState>& catalogue)
{
    auto d = std::make_shared<Data>();
    d->catalogue = catalogue;
    if (catalogue) {
        d->status = catalogue->status;
        // Filled before the loop below, which asks it whether each glimmet is a favourite.
        d->favourites = QSet<QString>(catalogue->favourites.cbegin(), catalogue->favourites.cend());
        d->chosenID = catalogue->chosenID;
        d->mode = catalogue->mode;
        d->newerBuiltins = catalogue->newerBuiltins;
        d->skipped = catalogue->skipped;
        d->glimmets.reserve(catalogue->glimmets.size());
        for (const CatalogueGlimmet& g : catalogue->glimmets) {
            // The size before the append is the position the glimmet is about to take, so this
            // line must stay ahead of the append.
            d->indexOf.insert(g.id, d->glimmets.size());
            d->glimmets.append(PickerGlimmet{g.id, g.name, d->favourites.contains(g.id), g.declaration});
            d->searchKeys.append(searchKey(g.name));
        }
    }
    d_ = std::move(d);
}

GlimmetCatalogueStatus GlimmetPicker::status() const { return d_->status; }

std::optional<PickerGlimmet> GlimmetPicker::selected() const
{
    const auto it = d_->indexOf.constFind(d_->chosenID);
    if (it == d_->indexOf.cend())
        return std::nullopt;
    return d_->glimmets.at(*it);
}

QString GlimmetPicker::chosenID() const { return d_->chosenID; }
const QList<PickerGlimmet>& GlimmetPicker::glimmets() const { return d_->glimmets; }
GlimmetChoiceMode GlimmetPicker::mode() const { return d_->mode; }
const QSet<QString>& GlimmetPicker::favourites() const { return d_->favourites; }
const QList<NewerBuiltin>& GlimmetPicker::newerBuiltins() const { return d_->newerBuiltins; }
const QList<SkippedGlimmet>& GlimmetPicker::skipped() const { return d_->skipped; }

bool GlimmetPicker::inPool(const QString& id) const
{
    // Comes first so that a favourite or chosen id that is not on this computer is never in the
    // pool, whatever the mode.
    if (!d_->indexOf.contains(id))
        return false;
    switch (d_->mode) {
    case GlimmetChoiceMode::same:
        return id == d_->chosenID;
    case GlimmetChoiceMode::randomFavourite:
        return d_->favourites.contains(id);
    case GlimmetChoiceMode::randomAll:
        return true;
    }
    return false;
}

// A ready catalogue with no glimmets counts as an empty pool in a random mode. In "same" the
// answer is false even when nothing is chosen.
bool GlimmetPicker::poolIsEmpty() const
{
    if (d_->status != GlimmetCatalogueStatus::ready || d_->mode == GlimmetChoiceMode::same)
        return false;
    for (const PickerGlimmet& g : d_->glimmets)
        if (inPool(g.id))
            return false;
    return true;
}

GlimmetSections GlimmetPicker::sections(const QString& search) const
{
    // The search text goes through the same folding as the names, or the two could not match. Text
    // of spaces alone gives an empty key, which lets every glimmet through.
    const QString key = searchKey(search);
    GlimmetSections sections;
    for (qsizetype i = 0; i < d_->glimmets.size(); ++i) {
        if (!key.isEmpty() && !d_->searchKeys.at(i).contains(key))
            continue;
        const PickerGlimmet& g = d_->glimmets.at(i);
        (g.isFavourite ? sections.favourites : sections.others).append(g);
    }
    return sections;
}

GlimmetSettings GlimmetPicker::settings(const QString& id) const
{
    const auto it = d_->indexOf.constFind(id);
    if (it == d_->indexOf.cend() || !d_->catalogue)
        return {};
    return d_->catalogue->glimmets.at(*it).settings;
}

QList<PickerPalette> GlimmetPicker::palettes(const PickerGlimmet& glimmet) const
{
    const GlimmetDeclaration& d = glimmet.declaration;
    // One colour per slot, so the editor never reads past the end; a missing one is white.
    const auto colorsFor = [&](const SlotColors& colors) {
        QList<RGB8> list;
        list.reserve(d.colorSlots.size());
        for (const GlimmetSlot& slot : d.colorSlots)
            list.append(colors.value(slot.key, RGB8{255, 255, 255}));
        return list;
    };
    QList<PickerPalette> palettes;
    // A saved list is used even when it is empty; only a missing one leads to the declared
    // palettes below. `states` holds its own value, so it outlives the temporary settings it came
    // from.
    if (const auto states = settings(glimmet.id).palettes) {
        palettes.reserve(states->size());
        for (const PaletteState& s : *states)
            palettes.append(
                PickerPalette{s.name, colorsFor(s.colors), s.builtIn, s.edited, s.inRotation, s.selected});
        return palettes;
    }
    palettes.reserve(d.palettes.size());
    for (qsizetype i = 0; i < d.palettes.size(); ++i)
        palettes.append(PickerPalette{d.palettes.at(i).name, colorsFor(d.palettes.at(i).colors), true, false,
                                      true, i == 0});
    return palettes;
}

// A saved value whose id matches no declared slider is ignored. Values are not clamped here;
// decoding the catalogue has already done that.
QList<PickerSlider> GlimmetPicker::style(const PickerGlimmet& glimmet) const
{
    const StyleValues saved = settings(glimmet.id).styleValues;
    QList<PickerSlider> sliders;
    sliders.reserve(glimmet.declaration.sliders.size());
    for (const GlimmetSlider& s : glimmet.declaration.sliders)
        sliders.append(PickerSlider{s.id, s.label, s.unit, s.min, s.max, s.defaultValue,
                                    saved.value(s.id, s.defaultValue)});
    return sliders;
}

namespace {

QMap<QString, RGB8> colorMap(const PickerGlimmet& glimmet, const PickerPalette& palette)
{
    QMap<QString, RGB8> colors;
    const auto& slotList = glimmet.declaration.colorSlots;
    // Stops at the shorter list, because lookOf() accepts palettes from its callers: three slots
    // and two colours give two entries, and the third slot gets none.
    for (qsizetype i = 0; i < slotList.size() && i < palette.colors.size(); ++i)
        colors.insert(slotList.at(i).key, palette.colors.at(i));
    return colors;
}

// The palettes a place draws, in the order the stage cycles through them: the stage plays the
// palettes in rotation only while random rotation is on, and the chosen one otherwise.
QList<PickerPalette> palettesFor(const QList<PickerPalette>& all, bool random, PreviewPlace place)
{
    const bool rotating = random && place == PreviewPlace::stage;
    QList<PickerPalette> chosen;
    for (const PickerPalette& p : all)
        if (rotating ? p.inRotation : p.selected)
            chosen.append(p);
    // With nothing selected or in rotation, the first palette stands in, so the result is empty
    // only when `all` is.
    if (chosen.isEmpty() && !all.isEmpty())
        chosen.append(all.first());
    return chosen;
}

}  // namespace

// Works only from its arguments, so a caller can get the look of values that are not in a
// snapshot, under the same rules as look().
GlimmetLook GlimmetPicker::lookOf(const PickerGlimmet& glimmet, const QList<PickerSlider>& sliders,
                                  const QList<PickerPalette>& palettes, bool random, PreviewPlace place)
{
    GlimmetLook look;
    for (const PickerSlider& s : sliders)
        look.style.insert(s.id, s.value);
    for (const PickerPalette& p : palettesFor(palettes, random, place))
        look.palettes.append(colorMap(glimmet, p));
    return look;
}

GlimmetLook GlimmetPicker::look(const PickerGlimmet& glimmet, PreviewPlace place) const
{
    return lookOf(glimmet, style(glimmet), palettes(glimmet), settings(glimmet.id).random, place);
}

std::optional<PickerPalette> GlimmetPicker::stagePalette(const PickerGlimmet& glimmet, qint64 loop) const
{
    const QList<PickerPalette> shown =
        palettesFor(palettes(glimmet), settings(glimmet.id).random, PreviewPlace::stage);
    if (shown.isEmpty())
        return std::nullopt;
    const qint64 n = shown.size();
    // The remainder of a negative number is negative or zero in C++, hence the second step: with
    // three palettes, loop -1 gives -1, then 2, the last palette. The empty check above keeps n
    // from being zero.
    return shown.at(qsizetype(((loop % n) + n) % n));
}

bool GlimmetPicker::operator==(const GlimmetPicker& other) const
{
    // Copies share their data, so the pointer test settles those cheaply. Otherwise comparing the
    // catalogues is enough, as the other fields are derived from them; no catalogue and a default
    // one are unequal.
    return d_ == other.d_ || d_->catalogue == other.d_->catalogue;
}

}  // namespace kit
