/*
 * Shows the glimmet's palettes as rows, with the editor of the open one right below its row,
 * between the random switch and the Add button. User actions either send an edit to the model or
 * change which palette the popover has open; they do not touch the rows themselves. render() then
 * matches the widgets to the model's palettes and the popover's open name. It reuses rows by
 * palette name, so names serve as identity throughout.
 */
#include "Glimmet/Customise/PaletteList.h"

#include "Glimmet/Customise/CustomisePopover.h"
#include "Glimmet/Customise/NewPalette.h"
#include "Glimmet/Customise/PaletteEditor.h"
#include "Glimmet/Customise/PaletteRow.h"
#include "Glimmet/Customise/SlotColorPanel.h"
#include "Glimmet/GlimmetStyle.h"
#include "L10n.h"
#include "Style.h"
#include "Tasks.h"
#include "kit/Glimmets/GlimmetPickerModel.h"
#include "ui/Divider.h"
#include "ui/Switch.h"
#include "ui/Tone.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {

const auto& metrics = style::glimmet::customise;

}  // namespace

PaletteList::PaletteList(kit::GlimmetPickerModel& model, CustomisePopover& popover, QWidget* parent)
    : QWidget(parent), model_(model), popover_(popover)
{
    setObjectName(QStringLiteral("paletteList"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(metrics.listSpacing);

    auto* randomRow = new QHBoxLayout;
    randomRow->setContentsMargins(0, 0, 0, 0);
    auto* randomTexts = new QVBoxLayout;
    randomTexts->setContentsMargins(0, 0, 0, 0);
    randomTexts->setSpacing(metrics.randomTextSpacing);
    randomTitle_ = new QLabel(L10n::text(u"glimmet.palettes.random"), this);
    randomTitle_->setObjectName(QStringLiteral("randomTitle"));
    randomTitle_->setFont(style::font(style::type.body, QFont::DemiBold));
    randomCaption_ = new QLabel(this);
    randomCaption_->setObjectName(QStringLiteral("randomCaption"));
    randomCaption_->setFont(style::font(style::type.callout));
    randomCaption_->setWordWrap(true);
    randomTexts->addWidget(randomTitle_);
    randomTexts->addWidget(randomCaption_);
    random_ = new ui::Switch(this);
    random_->setObjectName(QStringLiteral("randomSwitch"));
    random_->setAccessibleName(L10n::text(u"glimmet.palettes.random"));
    randomRow->addLayout(randomTexts, 1);
    randomRow->addSpacing(metrics.randomMinGap);
    randomRow->addWidget(random_, 0, Qt::AlignTop);
    layout->addLayout(randomRow);
    layout->addWidget(new ui::Divider(this));

    list_ = new QWidget(this);
    list_->setObjectName(QStringLiteral("paletteRows"));
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(0, 0, 0, 0);
    listLayout_->setSpacing(metrics.listSpacing);
    layout->addWidget(list_);

    auto* addRow = new QHBoxLayout;
    addRow->setContentsMargins(0, metrics.addTopSpace, 0, 0);
    addRow->setSpacing(metrics.addSpacing);
    add_ = new QPushButton(L10n::text(u"glimmet.palettes.add"), this);
    add_->setObjectName(QStringLiteral("paletteAdd"));
    add_->setAutoDefault(false);
    addHint_ = new QLabel(L10n::text(u"glimmet.palettes.add.hint"), this);
    addHint_->setObjectName(QStringLiteral("paletteAddHint"));
    addHint_->setFont(style::font(style::type.callout));
    addHint_->setWordWrap(true);
    addRow->addWidget(add_, 0);
    addRow->addWidget(addHint_, 1);
    layout->addLayout(addRow);
    layout->addStretch(1);

    // Only asks the model for the change; the switch's value is set in render() from the model's
    // settings.
    connect(random_, &ui::Switch::toggleRequested, this, [this](bool wanted) {
        runTask(this, model_.edit(popover_.glimmet().id, kit::PaletteEdit::setRandom(wanted)));
    });
    connect(add_, &QPushButton::clicked, this, &PaletteList::add);
    ui::setTone(randomCaption_, ui::Tone::secondary);
    ui::setTone(addHint_, ui::Tone::secondary);
    // Last, since it fills the switch, the caption and the row layout created above.
    render();
}

// Reads the layout because rows_ is keyed by name and does not record the order on screen. The
// editor sits in the same layout; the cast gives null for it, so it is skipped.
QList<PaletteRow*> PaletteList::rows() const
{
    QList<PaletteRow*> ordered;
    for (int i = 0; i < listLayout_->count(); ++i)
        if (auto* row = qobject_cast<PaletteRow*>(listLayout_->itemAt(i)->widget()))
            ordered.append(row);
    return ordered;
}

// Builds the wanted order of widgets first, reusing or creating them, then discards those no
// longer wanted, and only then arranges the layout. It can be called at any time and repeatedly;
// with unchanged data it keeps the same widgets in the same places.
void PaletteList::render()
{
    const kit::PickerGlimmet& glimmet = popover_.glimmet();
    const QList<kit::PickerPalette> palettes = model_.palettes(glimmet);
    const bool random = model_.picker().settings(glimmet.id).random;
    random_->setValue(random);
    randomCaption_->setText(random ? L10n::text(u"glimmet.palettes.random.on")
                                   : L10n::text(u"glimmet.palettes.random.off"));

    // Each row is told whether exactly one palette is in rotation: one flagged palette out of
    // three gives true, two give false, and none gives false as well.
    const qsizetype inRotation = std::count_if(palettes.begin(), palettes.end(),
                                               [](const kit::PickerPalette& p) { return p.inRotation; });
    const std::optional<QString> editing = popover_.editing();
    QList<QWidget*> order;
    QSet<QString> shown;
    bool editorShown = false;
    for (const kit::PickerPalette& palette : palettes) {
        // A name that repeats would fetch the same row again and put one widget into the order
        // twice, so the first palette of that name wins.
        if (shown.contains(palette.name))
            continue;
        shown.insert(palette.name);
        PaletteRow* row = rows_.value(palette.name);
        if (!row) {
            row = new PaletteRow(model_, glimmet.id, list_);
            row->setObjectName(QStringLiteral("paletteRow_") + palette.name);
            // The name is asked of the row at the moment of the press, and setPalette() below has
            // given it a palette by then.
            connect(row, &PaletteRow::editPressed, this,
                    [this, row] { toggleEditing(row->pickerPalette().name); });
            rows_.insert(palette.name, row);
        }
        // With no palette open the optional is empty and equals no name, so no row gets an editor.
        const bool editingThis = editing == palette.name;
        row->setPalette(palette, random, inRotation == 1, editingThis);
        order.append(row);
        if (!editingThis)
            continue;
        // An editor's name field and colour targets belong to the palette it was built for, so
        // another palette gets a new editor. For the same name the editor is updated in place.
        if (editor_ && editor_->pickerPalette().name != palette.name) {
            discard(editor_);
            editor_ = nullptr;
        }
        if (!editor_) {
            editor_ = new PaletteEditor(
                model_, glimmet, palette, [this] { closeEditor(); }, list_);
        } else {
            editor_->setPalette(palette);
        }
        order.append(editor_);
        editorShown = true;
    }
    // No listed palette has the open name: either editing has ended, or the palette was removed or
    // renamed.
    if (editor_ && !editorShown) {
        discard(editor_);
        editor_ = nullptr;
    }
    for (auto it = rows_.begin(); it != rows_.end();) {
        if (shown.contains(it.key())) {
            ++it;
            continue;
        }
        // Discarded before the erase, which invalidates the iterator; erase() returns the next
        // entry to go on with.
        discard(it.value());
        it = rows_.erase(it);
    }
    // Discarded widgets have already left the layout, so when rows only disappear the remaining
    // order matches and nothing is moved.
    arrange(order);
    list_->setVisible(!order.isEmpty());
    // The colour dialog stays bound to a palette only while the glimmet still has it.
    SlotColorPanel::shared().closeIfGone(glimmet, palettes);
}

void PaletteList::add()
{
    const kit::PickerGlimmet& glimmet = popover_.glimmet();
    const std::optional<NewPalette> made = NewPalette::make(
        L10n::text(u"glimmet.palettes.newName"), glimmet.declaration.colorSlots, model_.palettes(glimmet));
    if (!made)
        return;
    const QString name = made->name;
    // The new name becomes the open one in the completion handler and not right away, because
    // render() makes an editor only for a name found among the model's palettes. The name is
    // captured by value, as this function's locals may be gone by then.
    runTask(this, model_.edit(glimmet.id, kit::PaletteEdit::add(made->name, made->colors)),
            [this, name](std::exception_ptr) { popover_.setEditing(name); });
}

// Pressing Edit on the open palette closes it; with "A" open, pressing "B" moves the editor to
// "B". The colour dialog is closed either way, since it may still be bound to a slot of the
// palette edited before.
void PaletteList::toggleEditing(const QString& name)
{
    popover_.setEditing(popover_.editing() == name ? std::nullopt : std::optional<QString>(name));
    SlotColorPanel::shared().close();
}

// The editor calls this from its own Done and Delete handlers, so it may lead to that editor being
// discarded while its handler is still running.
void PaletteList::closeEditor()
{
    popover_.setEditing(std::nullopt);
    SlotColorPanel::shared().close();
}

void PaletteList::arrange(const QList<QWidget*>& order)
{
    QList<QWidget*> current;
    for (int i = 0; i < listLayout_->count(); ++i)
        current.append(listLayout_->itemAt(i)->widget());
    // The usual case when only colours or flags changed: the layout is left alone.
    if (current == order)
        return;
    // Taking a widget out of the layout leaves it a child of list_, so it can be added again in
    // its new place without being rebuilt.
    for (QWidget* widget : current)
        listLayout_->removeWidget(widget);
    for (QWidget* widget : order) {
        listLayout_->addWidget(widget);
        // A child created after its parent is already visible stays hidden until it is shown
        // explicitly.
        widget->show();
    }
}

void PaletteList::discard(QWidget* widget)
{
    // Later, not now: the widget may be running the handler that led here (Delete, Done).
    widget->hide();
    // It leaves the layout at once although deletion waits for the event loop, so rows() and
    // arrange() no longer find it in the meantime.
    if (QLayout* layout = widget->parentWidget() ? widget->parentWidget()->layout() : nullptr)
        layout->removeWidget(widget);
    widget->deleteLater();
}
