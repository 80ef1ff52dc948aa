/*
 * Works out the name and colours of a palette to be added, from its arguments alone and without
 * touching a model. make() settles the name first and gives up if there is none; then the source
 * palette it picks supplies the colours.
 */
#include "Glimmet/Customise/NewPalette.h"

#include "L10n.h"

#include <QLocale>
#include <QSet>

std::optional<QString> NewPalette::nameFor(const QString& format, const QList<kit::PickerPalette>& palettes)
{
    QSet<QString> taken;
    for (const kit::PickerPalette& p : palettes)
        taken.insert(p.name);
    // A format without its number (a bad translation) would give one name for every n.
    const bool numbered = L10n::fill(format, {1}) != L10n::fill(format, {2});
    const qsizetype candidates = palettes.size() + 1;
    for (qsizetype n = 1; n <= candidates; ++n) {
        QString candidate = L10n::fill(format, {n});
        if (!numbered)
            candidate += QLatin1Char(' ') + QLocale().toString(qlonglong(n));
        // With "Mix 1" and "Mix 3" taken there are three candidates: n = 1 is refused and n = 2
        // gives "Mix 2", so gaps are filled first.
        if (!taken.contains(candidate))
            return candidate;
    }
    return std::nullopt;
}

kit::SlotColors NewPalette::colorsFor(const QList<kit::GlimmetSlot>& slotList,
                                      const std::optional<kit::PickerPalette>& source)
{
    kit::SlotColors colors;
    const kit::RGB8 white{255, 255, 255};
    // Three slots and a source of two colours give a count of 2, and the third slot gets no entry
    // at all.
    const qsizetype count = source ? std::min(slotList.size(), source->colors.size()) : slotList.size();
    // The check keeps insert() from replacing an earlier colour. A repeated key still uses up its
    // position, so the keys after it stay paired with their own colours.
    for (qsizetype i = 0; i < count; ++i)
        if (!colors.contains(slotList[i].key))
            colors.insert(slotList[i].key, source ? source->colors[i] : white);
    return colors;
}

std::optional<kit::PickerPalette> NewPalette::sourceOf(const QList<kit::PickerPalette>& palettes)
{
    for (const kit::PickerPalette& p : palettes)
        if (p.selected)
            return p;
    if (palettes.isEmpty())
        return std::nullopt;
    return palettes.first();
}

std::optional<NewPalette> NewPalette::make(const QString& format, const QList<kit::GlimmetSlot>& slotList,
                                           const QList<kit::PickerPalette>& palettes)
{
    const std::optional<QString> newName = nameFor(format, palettes);
    if (!newName)
        return std::nullopt;
    return NewPalette{*newName, colorsFor(slotList, sourceOf(palettes))};
}
