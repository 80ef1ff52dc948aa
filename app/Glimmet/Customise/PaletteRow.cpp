/*
 * Builds a palette's row once in the constructor and refills the same widgets on each setPalette()
 * call. State comes in through setPalette(), which stores the palette and shows it on the
 * controls. Clicks go out as edits run against the model, addressed by the name in that stored
 * copy. A click never alters the stored palette, so the row keeps its old look until setPalette()
 * is called again.
 */
#include "Glimmet/Customise/PaletteRow.h"

#include "Glimmet/Customise/RadioMark.h"
#include "Glimmet/Customise/SmallButton.h"
#include "Glimmet/Customise/Swatch.h"
#include "ui/ElidedLabel.h"
#include "Glimmet/GlimmetStyle.h"
#include "L10n.h"
#include "Style.h"
#include "Tasks.h"
#include "kit/Glimmets/GlimmetPickerModel.h"
#include "ui/AccessibleRole.h"
#include "ui/NodeText.h"
#include "ui/Tone.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

const auto& metrics = style::glimmet::customise;

}  // namespace

PaletteRow::PaletteRow(kit::GlimmetPickerModel& model, QString glimmetID, QWidget* parent)
    : QWidget(parent), model_(model), glimmetID_(std::move(glimmetID))
{
    // A group named by the palette, so its controls are found by the palette's name.
    ui::setAccessibleRole(this, QAccessible::Grouping);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(metrics.rowSpacing);

    rotation_ = new QCheckBox(this);
    rotation_->setObjectName(QStringLiteral("paletteRotation"));
    use_ = new RadioMark(this);
    use_->setObjectName(QStringLiteral("paletteUse"));
    swatch_ = new Swatch(this);

    auto* nameColumn = new QHBoxLayout;
    nameColumn->setContentsMargins(0, 0, 0, 0);
    nameColumn->setSpacing(metrics.nameBadgeSpacing);
    name_ = new ui::ElidedLabel(this);
    name_->setObjectName(QStringLiteral("paletteName"));
    name_->setFont(style::font(style::type.body));
    badge_ = new QLabel(this);
    badge_->setObjectName(QStringLiteral("paletteBadge"));
    badge_->setTextFormat(Qt::PlainText);
    badge_->setFont(style::font(style::type.callout));
    badge_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    nameColumn->addWidget(name_, 0);
    nameColumn->addWidget(badge_, 0);
    // The stretch takes the leftover width, so the badge follows a short name directly instead of
    // sitting at the far edge.
    nameColumn->addStretch(1);
    // The name may shrink and elide; the badge keeps its width.
    name_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto* edit = new SmallButton(QString(), this);
    // Room for both captions is reserved up front, because setPalette() swaps them and a changing
    // width would shift the name column.
    edit->reserveWidthFor({L10n::text(u"glimmet.palettes.edit"), L10n::text(u"glimmet.palettes.done")});
    edit_ = edit;
    edit_->setObjectName(QStringLiteral("paletteEdit"));

    layout->addWidget(rotation_);
    layout->addWidget(use_);
    layout->addWidget(swatch_);
    // The row's spacing keeps the button clear of the name.
    layout->addLayout(nameColumn, 1);
    layout->addWidget(edit_);

    // Both controls show what the model reports; a click only asks for the change.
    connect(rotation_, &QCheckBox::clicked, this, [this](bool wanted) {
        // Qt has already flipped the box when clicked arrives, so it is put back to the stored
        // state before the edit goes out. With inRotation false, a click gives wanted = true, the
        // box returns to unchecked, and it turns checked once setPalette() brings true. The
        // blocker keeps that step back from being signalled as a toggle.
        const QSignalBlocker blocker(rotation_);
        rotation_->setChecked(palette_.inRotation);
        runTask(this, model_.edit(glimmetID_, kit::PaletteEdit::setInRotation(palette_.name, wanted)));
    });
    // The mark does not change itself on a click, so there is nothing to put back here.
    connect(use_, &RadioMark::clicked, this,
            [this] { runTask(this, model_.edit(glimmetID_, kit::PaletteEdit::use(palette_.name))); });
    connect(edit_, &QPushButton::clicked, this, &PaletteRow::editPressed);
    ui::setTone(badge_, ui::Tone::secondary);
}

void PaletteRow::setPalette(const kit::PickerPalette& palette, bool random, bool lastInRotation, bool editing)
{
    // The click handlers read this copy later and send its raw name, while the labels show the
    // text made by ui::nodeText().
    palette_ = palette;
    const QString name = ui::nodeText(palette.name);
    setAccessibleName(name);
    rotation_->setVisible(random);
    use_->setVisible(!random);
    {
        const QSignalBlocker blocker(rotation_);
        rotation_->setChecked(palette.inRotation);
    }
    // The last palette in rotation cannot be taken out of it.
    rotation_->setEnabled(!(palette.inRotation && lastInRotation));
    rotation_->setAccessibleName(L10n::format(u"glimmet.palettes.inRotation", {name}));
    use_->setSelected(palette.selected);
    use_->setAccessibleName(L10n::format(u"glimmet.palettes.use", {name}));
    swatch_->setColors(palette.colors);
    name_->setFullText(name);
    // Custom wins over edited: with builtIn false the edited flag is not looked at. A built-in,
    // unedited palette leaves the text empty, which hides the badge.
    QString badge;
    if (!palette.builtIn)
        badge = L10n::text(u"glimmet.palettes.custom");
    else if (palette.edited)
        badge = L10n::text(u"glimmet.palettes.edited");
    badge_->setText(badge);
    badge_->setVisible(!badge.isEmpty());
    edit_->setText(editing ? L10n::text(u"glimmet.palettes.done") : L10n::text(u"glimmet.palettes.edit"));
    // The caption is the same from row to row, so the description tells which palette the button
    // belongs to.
    edit_->setAccessibleDescription(name);
}
