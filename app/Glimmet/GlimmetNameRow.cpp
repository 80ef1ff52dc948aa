/*
 * Describes the selected glimmet in one line and places its parts by hand, without a Qt layout.
 * setPicker keeps a copy of the picker, decides from its status and selection which parts show,
 * then calls placeChildren and emits rebuilt. A click on the star reads that copy and asks the
 * model for the opposite favourite state; the row sets the star again when the next picker
 * arrives.
 */
#include "Glimmet/GlimmetNameRow.h"

#include "Glimmet/Badge.h"
#include "ui/ElidedLabel.h"
#include "Glimmet/PaletteCaption.h"
#include "Glimmet/StarButton.h"
#include "L10n.h"
#include "Style.h"
#include "Tasks.h"
#include "kit/Glimmets/GlimmetPickerModel.h"
#include "ui/ButtonLook.h"
#include "ui/Tone.h"
#include "ui/NodeText.h"

#include <QPushButton>

namespace {

constexpr int spacing = 10;
constexpr int minimumRowHeight = 28;
// Comes on top of spacing, so 18 pixels are set aside between the text parts and the button.
constexpr int minimumSpacer = 8;

using Status = kit::GlimmetCatalogueStatus;

}  // namespace

GlimmetNameRow::GlimmetNameRow(kit::GlimmetPickerModel& model, QWidget* parent)
    : QWidget(parent), model_(model)
{
    setObjectName(QStringLiteral("glimmetNameRow"));
    title_ = new ui::ElidedLabel(this);
    title_->setObjectName(QStringLiteral("glimmetName"));
    title_->setFont(style::font(style::type.headline, QFont::DemiBold));
    badge_ = new Badge(this);
    badge_->setObjectName(QStringLiteral("glimmetBadge"));
    star_ = new StarButton(StarButton::Style::row, this);
    caption_ = new PaletteCaption(this);
    hint_ = new ui::ElidedLabel(this);
    hint_->setObjectName(QStringLiteral("glimmetNameHint"));
    ui::setTone(hint_, ui::Tone::secondary);
    customise_ = new QPushButton(L10n::text(u"glimmet.customise.button"), this);
    customise_->setObjectName(QStringLiteral("customiseButton"));
    ui::makeProminent(customise_);

    connect(customise_, &QPushButton::clicked, this, &GlimmetNameRow::customiseRequested);
    connect(star_, &StarButton::clicked, this, [this] {
        const auto selected = picker_.selected();
        if (!selected)
            return;
        runTask(this, model_.setFavourite(selected->id, !selected->isFavourite));
    });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Puts the parts in a defined state before the first picker comes from outside.
    setPicker(picker_);
}

void GlimmetNameRow::setPicker(const kit::GlimmetPicker& picker)
{
    picker_ = picker;
    const auto selected = picker.selected();
    const Status status = picker.status();
    title_->setVisible(true);
    // The optional parts start hidden, so each branch shows just what it needs and nothing stays
    // from the last picker.
    badge_->setVisible(false);
    star_->setVisible(false);
    caption_->setVisible(false);
    hint_->setVisible(false);
    if (status == Status::loading) {
        title_->setFullText(QStringLiteral(" "));
    } else if (status == Status::unavailable) {
        title_->setFullText(L10n::text(u"glimmet.name.noGlimmets"));
        badge_->set(QStringLiteral("glimmet.badge.unavailable"), Badge::Tone::error);
        badge_->setVisible(true);
        hint_->setFullText(L10n::text(u"glimmet.name.noGlimmetsHint"));
        hint_->setVisible(true);
    } else if (selected) {
        title_->setFullText(ui::nodeText(selected->name));
        switch (picker.mode()) {
        case kit::GlimmetChoiceMode::same:
            badge_->set(QStringLiteral("glimmet.badge.inUse"), Badge::Tone::accent);
            break;
        case kit::GlimmetChoiceMode::randomFavourite:
            if (picker.inPool(selected->id))
                badge_->set(QStringLiteral("glimmet.badge.inPool"), Badge::Tone::accent);
            else
                badge_->set(QStringLiteral("glimmet.badge.notInPool"), Badge::Tone::neutral);
            break;
        // In this mode any selected glimmet counts as in the pool, so inPool is not asked.
        case kit::GlimmetChoiceMode::randomAll:
            badge_->set(QStringLiteral("glimmet.badge.inPool"), Badge::Tone::accent);
            break;
        }
        badge_->setVisible(true);
        star_->set(selected->isFavourite, selected->name);
        star_->setVisible(true);
        caption_->set(picker, *selected);
        caption_->setVisible(true);
    } else {
        // The catalogue is there but holds no match for the choice, so the chosen ID stands in for
        // the name.
        title_->setFullText(ui::nodeText(picker.chosenID()));
        badge_->set(QStringLiteral("glimmet.badge.notOnThisMac"), Badge::Tone::neutral);
        badge_->setVisible(true);
        hint_->setFullText(L10n::text(u"glimmet.name.missingHint"));
        hint_->setVisible(true);
    }
    customise_->setEnabled(selected.has_value());
    customise_->setToolTip(selected ? QString() : L10n::text(u"glimmet.customise.off"));
    // Text and visibility have just changed, and no layout object would move the parts.
    placeChildren();
    Q_EMIT rebuilt();
}

QSize GlimmetNameRow::sizeHint() const
{
    int h = std::max({minimumRowHeight, customise_->sizeHint().height(), title_->sizeHint().height()});
    return {400, h};
}

QSize GlimmetNameRow::minimumSizeHint() const
{
    // The button alone sets the least width, as the name and the trailing text can shrink to
    // nothing.
    return {customise_->sizeHint().width(), sizeHint().height()};
}

void GlimmetNameRow::resizeEvent(QResizeEvent*) { placeChildren(); }

// Works from the right edge inwards, then fills from the left. With a width of 500, a button of
// 100, a badge of 60 and a star of 20, available is 382 and the name may take up to 382 - 80 - 30
// = 272. A name of 150 leaves the caption 382 - 260 = 122. At a width of 300 the name is cut to 72
// and the caption gets 0.
void GlimmetNameRow::placeChildren()
{
    const int h = height();
    const QSize button = customise_->sizeHint();
    customise_->setGeometry(width() - button.width(), (h - button.height()) / 2, button.width(),
                            button.height());
    const int available = std::max(0, width() - button.width() - minimumSpacer - spacing);

    // The name, then the fixed badge and star, then the caption or hint.
    ui::ElidedLabel* trailing = !caption_->isHidden() ? static_cast<ui::ElidedLabel*>(caption_) : hint_;
    const bool hasTrailing = !trailing->isHidden();
    int fixed = 0;
    int items = 1;
    for (QWidget* w : {static_cast<QWidget*>(badge_), static_cast<QWidget*>(star_)}) {
        if (!w->isHidden()) {
            fixed += w->sizeHint().width();
            ++items;
        }
    }
    if (hasTrailing)
        ++items;
    const int gaps = spacing * (items - 1);
    // The caption or hint gives way first: the name is cut only when they have no room left.
    const int nameWidth = std::min(title_->sizeHint().width(), std::max(0, available - fixed - gaps));
    int x = 0;
    const auto place = [&](QWidget* w, int width) {
        const int wh = w->sizeHint().height();
        w->setGeometry(x, (h - wh) / 2, width, wh);
        x += width + spacing;
    };
    place(title_, nameWidth);
    if (!badge_->isHidden())
        place(badge_, badge_->sizeHint().width());
    if (!star_->isHidden())
        place(star_, star_->sizeHint().width());
    // The caption takes all the room that is left, so a new palette name needs no new layout.
    if (hasTrailing)
        place(trailing, std::max(0, available - x));
}
