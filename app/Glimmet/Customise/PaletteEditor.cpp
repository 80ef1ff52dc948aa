/*
 * Builds the controls for one palette and turns what the user does with them into edits on the
 * model. The constructor creates the controls for both built-in and custom palettes once, and
 * setPalette() then fills them and shows the ones that apply. Picked colours, renames, resets and
 * deletions go to the model, and the wells and texts follow when setPalette() is called with the
 * resulting palette. Closing is left to the callback given by the owner.
 */
#include "Glimmet/Customise/PaletteEditor.h"

#include "Appearance.h"
#include "Glimmet/Customise/PaletteColor.h"
#include "Glimmet/Customise/SlotColorButton.h"
#include "Glimmet/Customise/SmallButton.h"
#include "Glimmet/GlimmetStyle.h"
#include "L10n.h"
#include "Style.h"
#include "Tasks.h"
#include "kit/Glimmets/GlimmetPickerModel.h"
#include "ui/ButtonLook.h"
#include "ui/NodeText.h"
#include "ui/Tone.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>

namespace {

const auto& metrics = style::glimmet::customise;

// A palette with fewer colours than slots shows white for the missing ones.
kit::RGB8 colorAt(const kit::PickerPalette& palette, qsizetype index)
{
    // Compared against the palette's own count, so any slot index from 0 up may be asked for.
    return index < palette.colors.size() ? palette.colors[index] : kit::RGB8{255, 255, 255};
}

QPushButton* smallButton(const QString& text, const char* name, QWidget* parent)
{
    auto* button = new SmallButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

}  // namespace

PaletteEditor::PaletteEditor(kit::GlimmetPickerModel& model, kit::PickerGlimmet glimmet,
                             const kit::PickerPalette& palette, std::function<void()> close, QWidget* parent)
    : QWidget(parent),
      model_(model),
      glimmet_(std::move(glimmet)),
      palette_(palette),
      close_(std::move(close))
{
    setObjectName(QStringLiteral("paletteEditor"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(metrics.editorPadding, metrics.editorPadding, metrics.editorPadding,
                             metrics.editorPadding);
    grid->setHorizontalSpacing(metrics.editorColumnSpacing);
    grid->setVerticalSpacing(metrics.editorRowSpacing);
    const auto secondaryText = [this](const QString& text, const QString& name) {
        auto* label = new QLabel(text, this);
        label->setObjectName(name);
        // Slot labels come from the glimmet's declaration; as plain text, any markup in them is
        // shown rather than interpreted.
        label->setTextFormat(Qt::PlainText);
        ui::setTone(label, ui::Tone::secondary);
        return label;
    };

    nameLabel_ = secondaryText(L10n::text(u"glimmet.palettes.name"), QStringLiteral("paletteNameLabel"));
    nameField_ = new QLineEdit(this);
    nameField_->setObjectName(QStringLiteral("paletteNameField"));
    nameField_->setPlaceholderText(L10n::text(u"glimmet.palettes.name"));
    nameField_->setAccessibleName(L10n::text(u"glimmet.palettes.name"));
    nameField_->setText(palette.name);
    fixedName_ = new QLabel(this);
    fixedName_->setObjectName(QStringLiteral("paletteFixedName"));
    fixedName_->setTextFormat(Qt::RichText);
    fixedName_->setWordWrap(true);
    fixedName_->setToolTip(L10n::text(u"glimmet.palettes.fixedName"));
    grid->addWidget(nameLabel_, 0, 0);
    grid->addWidget(nameField_, 0, 1);
    // Shares its cell with the name field; setPalette() shows exactly one of the two.
    grid->addWidget(fixedName_, 0, 1);
    connect(nameField_, &QLineEdit::returnPressed, this, &PaletteEditor::rename);

    const QList<kit::GlimmetSlot>& slotList = glimmet_.declaration.colorSlots;
    QFont hexFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    hexFont.setPixelSize(int(style::type.callout));
    for (qsizetype i = 0; i < slotList.size(); ++i) {
        const kit::GlimmetSlot& slot = slotList[i];
        // Row 0 holds the name, so slot i sits in row i + 1. With three slots the wells take rows
        // 1 to 3 and the buttons row 4.
        const int row = int(i) + 1;
        const QString slotLabel = ui::nodeText(slot.label);
        QLabel* label = secondaryText(slotLabel, QStringLiteral("slotLabel_") + slot.key);
        const kit::RGB8 color = colorAt(palette, i);
        // The dialog may report after this editor is gone; the model outlives it.
        QPointer<PaletteEditor> self(this);
        // The target names the palette the editor was built with, so another palette needs another
        // editor, not just a setPalette() call. The slot's key is copied into the callback, while
        // the glimmet and the palette name are read from the editor when a colour arrives.
        auto* well = new SlotColorButton(
            SlotColorPanel::Target{glimmet_.id, palette.name, slot.key}, slotLabel, color,
            [self, key = slot.key](kit::RGB8 bytes) {
                if (self)
                    self->model_.pick(self->glimmet_, self->palette_.name, key, bytes);
            },
            this);
        QLabel* hex = secondaryText(paletteHex(color), QStringLiteral("slotHex_") + slot.key);
        hex->setFont(hexFont);
        auto* cell = new QHBoxLayout;
        cell->setContentsMargins(0, 0, 0, 0);
        cell->setSpacing(metrics.wellSpacing);
        cell->addWidget(well);
        cell->addWidget(hex);
        cell->addStretch(1);
        grid->addWidget(label, row, 0);
        grid->addLayout(cell, row, 1);
        // Both lists grow once per slot and in slot order, so one index means the same slot in
        // wells_, hexes_ and the palette's colours.
        wells_.append(well);
        hexes_.append(hex);
    }

    done_ = smallButton(L10n::text(u"glimmet.palettes.done"), "paletteDone", this);
    reset_ = smallButton(L10n::text(u"glimmet.palettes.reset"), "paletteReset", this);
    reset_->setToolTip(L10n::text(u"glimmet.palettes.reset.help"));
    delete_ = smallButton(L10n::text(u"glimmet.palettes.delete"), "paletteDelete", this);
    ui::makeDestructive(delete_);
    asShipped_ = secondaryText(L10n::text(u"glimmet.palettes.asShipped"), QStringLiteral("paletteAsShipped"));
    asShipped_->setFont(style::font(style::type.callout));
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(metrics.buttonSpacing);
    buttons->addWidget(done_);
    buttons->addWidget(reset_);
    buttons->addWidget(asShipped_);
    buttons->addWidget(delete_);
    buttons->addStretch(1);
    grid->addLayout(buttons, int(slotList.size()) + 1, 1);
    grid->setColumnStretch(1, 1);

    // Done also commits a name still being typed, but only for a custom palette, since a built-in
    // one has no visible field. The rename comes before close_(), which may put this editor away.
    connect(done_, &QPushButton::clicked, this, [this] {
        if (!palette_.builtIn)
            rename();
        close_();
    });
    connect(reset_, &QPushButton::clicked, this,
            [this] { runTask(this, model_.edit(glimmet_.id, kit::PaletteEdit::reset(palette_.name))); });
    connect(delete_, &QPushButton::clicked, this, [this] {
        // Closed first, so the editor and the colour dialog are gone before the palette is.
        kit::GlimmetPickerModel& model = model_;
        // The id and the name are copied before close_() so that the edit needs nothing from an
        // editor already being put away. For the same reason the task is given the model and not
        // this editor.
        const QString glimmetID = glimmet_.id;
        const QString name = palette_.name;
        close_();
        runTask(&model, model.edit(glimmetID, kit::PaletteEdit::remove(name)));
    });
    // The note's colour is worked out for rich text, which takes no palette.
    Appearance::follow(this, [this] { renderFixedName(); });
    // Comes last because it uses every control made above: it decides which are visible and fills
    // in the name and note.
    setPalette(palette);
}

// Brings everything but the name field's text up to date, so a refresh from the model does not
// overwrite what is being typed. It expects a palette of the same glimmet, since the wells are
// never added or removed here.
void PaletteEditor::setPalette(const kit::PickerPalette& palette)
{
    palette_ = palette;
    nameField_->setVisible(!palette.builtIn);
    fixedName_->setVisible(palette.builtIn);
    renderFixedName();
    // Runs over the wells and not the palette's colours: with three wells and two colours the
    // third shows white and #FFFFFF, and colours beyond the last well are ignored.
    for (qsizetype i = 0; i < wells_.size(); ++i) {
        const kit::RGB8 color = colorAt(palette, i);
        wells_[i]->setColor(color);
        hexes_[i]->setText(paletteHex(color));
    }
    // A built-in palette shows Reset, disabled and beside the as-shipped note until it is edited,
    // then enabled and without the note. A custom palette shows only Delete next to Done.
    reset_->setVisible(palette.builtIn);
    reset_->setEnabled(palette.edited);
    asShipped_->setVisible(palette.builtIn && !palette.edited);
    delete_->setVisible(!palette.builtIn);
}

QString PaletteEditor::trimmedName(const QString& text)
{
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype start = 0;
    qsizetype end = text.size();
    // For a tab, a space, "Dusk" and a space, start stops at 2 and end at 6, which leaves the four
    // letters. If all is blank, start reaches end, the second loop does not run and the result is
    // empty.
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// Reached from Return in the field and from Done. The edit finds the palette by the name in
// palette_, which this method leaves unchanged; only setPalette() replaces it.
void PaletteEditor::rename()
{
    const QString name = trimmedName(nameField_->text());
    // A blank field is not an error: nothing is sent and the palette keeps its name, so Done can
    // still close the editor.
    if (name.isEmpty() || name == palette_.name)
        return;
    runTask(this, model_.edit(glimmet_.id, kit::PaletteEdit::rename(palette_.name, name)));
}

void PaletteEditor::renderFixedName()
{
    // The name as it is, then the note in the secondary colour (made opaque over the window,
    // since rich text takes no alpha).
    const QColor window = palette().color(QPalette::Window);
    const QColor secondary = Appearance::secondary(this);
    // Each channel is mixed by alpha: at alpha 0.5 a secondary channel of 0 over a window channel
    // of 1 gives 0.5. The mix has to be done here because name() below writes #rrggbb without
    // alpha.
    const qreal a = secondary.alphaF();
    const QColor note = QColor::fromRgbF(secondary.redF() * a + window.redF() * (1 - a),
                                         secondary.greenF() * a + window.greenF() * (1 - a),
                                         secondary.blueF() * a + window.blueF() * (1 - a));
    // The label interprets rich text, so the name and the note are escaped: a palette called "<b>"
    // shows those characters instead of turning the rest bold. The span is the only markup.
    fixedName_->setText(
        ui::nodeText(palette_.name).toHtmlEscaped()
        + QStringLiteral("<span style=\"color:%1\">").arg(note.name())
        + (L10n::text(u"glimmet.palettes.nameSeparator") + L10n::text(u"glimmet.palettes.builtIn"))
              .toHtmlEscaped()
        + QStringLiteral("</span>"));
    // Built from the unescaped texts, because an accessible name is plain text and would have
    // entities such as &lt; read out.
    fixedName_->setAccessibleName(ui::nodeText(palette_.name) + L10n::text(u"glimmet.palettes.nameSeparator")
                                  + L10n::text(u"glimmet.palettes.builtIn"));
}

// Spontaneous show events come from the window system, for instance when a minimised window is
// restored; text being typed is kept through those.
void PaletteEditor::showEvent(QShowEvent* event)
{
    // The field starts from the palette's name each time it comes into view.
    if (!event->spontaneous())
        nameField_->setText(palette_.name);
    QWidget::showEvent(event);
}

void PaletteEditor::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor primary = Appearance::primary(this);
    // Half a pixel in, the 1 wide border covers whole pixels and stays inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(style::withAlpha(primary, metrics.editorFillAlpha));
    p.setPen(QPen(style::withAlpha(primary, metrics.editorBorderAlpha), 1));
    p.drawRoundedRect(r, metrics.editorRadius, metrics.editorRadius);
}
