#include "Glimmet/Customise/SlotColorPanel.h"

#include "Glimmet/Customise/PaletteColor.h"
#include "kit/Glimmets/ColorPanelPlacement.h"
#include "kit/Glimmets/GlimmetPicker.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalBlocker>
#include <algorithm>

namespace {

std::unique_ptr<SlotColorPanel>& instance()
{
    static std::unique_ptr<SlotColorPanel> panel;
    return panel;
}

}  // namespace

SlotColorPanel::SlotColorPanel() = default;

SlotColorPanel::~SlotColorPanel()
{
    if (dialog_) {
        dialog_->disconnect(this);
        delete dialog_.data();
    }
}

SlotColorPanel& SlotColorPanel::shared()
{
    auto& panel = instance();
    if (!panel) {
        panel.reset(new SlotColorPanel);
        // The application object destroys the bridge; a program without one (a test) still
        // must not keep the dialog past the QApplication. QApplication's destructor runs the
        // post routines before it tears its widgets down (checked under ASan with Qt 6.4), so
        // the dialog goes while widgets can still be deleted. Running it twice is harmless.
        qAddPostRoutine(&SlotColorPanel::destroyShared);
    }
    return *panel;
}

void SlotColorPanel::destroyShared() { instance().reset(); }

std::optional<QRect> SlotColorPanel::stageScreenRect() const
{
    if (!stage || !stage->isVisible() || !stage->window()->windowHandle())
        return std::nullopt;
    return QRect(stage->mapToGlobal(QPoint(0, 0)), stage->size());
}

QColorDialog* SlotColorPanel::dialog() const { return dialog_.data(); }

void SlotColorPanel::setTarget(std::optional<Target> target)
{
    if (target == target_)
        return;
    target_ = std::move(target);
    Q_EMIT targetChanged();
}

QColorDialog& SlotColorPanel::ensureDialog()
{
    if (!dialog_) {
        dialog_ = new QColorDialog;
        dialog_->setObjectName(QStringLiteral("slotColorDialog"));
        // A dialog left open must not keep the application running once its window is closed.
        dialog_->setAttribute(Qt::WA_QuitOnClose, false);
        connect(dialog_, &QColorDialog::currentColorChanged, this, &SlotColorPanel::changed);
        connect(dialog_, &QDialog::finished, this, &SlotColorPanel::dialogClosed);
    }
    return *dialog_;
}

void SlotColorPanel::open(const Target& target, kit::RGB8 color, QWidget* anchor,
                          std::function<void(kit::RGB8)> onPick)
{
    setTarget(target);
    onPick_ = std::move(onPick);
    QColorDialog& dialog = ensureDialog();
    // A native dialog neither reports every change nor does without its buttons; no alpha.
    dialog.setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
    show(color);
    // Once before showing, so it appears in place, and once after, when its real size is known.
    place(anchor);
    dialog.show();
    dialog.raise();
    place(anchor);
}

void SlotColorPanel::update(const Target& target, kit::RGB8 color)
{
    if (!target_ || *target_ != target)
        return;
    if (sync_.needsShowing(color))
        show(color);
}

void SlotColorPanel::close()
{
    if (!target_)
        return;
    setTarget(std::nullopt);
    onPick_ = nullptr;
    if (dialog_)
        dialog_->hide();
}

void SlotColorPanel::closeIfGone(const kit::PickerGlimmet& glimmet, const QList<kit::PickerPalette>& palettes)
{
    if (!target_ || target_->glimmet != glimmet.id)
        return;
    const bool hasPalette = std::any_of(palettes.begin(), palettes.end(), [&](const kit::PickerPalette& p) {
        return p.name == target_->palette;
    });
    const QList<kit::GlimmetSlot>& declared = glimmet.declaration.colorSlots;
    const bool hasSlot = std::any_of(declared.begin(), declared.end(),
                                     [&](const kit::GlimmetSlot& s) { return s.key == target_->slot; });
    if (!hasPalette || !hasSlot)
        close();
}

void SlotColorPanel::show(kit::RGB8 color)
{
    sync_.show(color);
    if (!dialog_)
        return;
    // Blocked, the dialog reports nothing for a colour it is given.
    const QSignalBlocker blocker(dialog_.data());
    dialog_->setCurrentColor(paletteColor(color));
}

void SlotColorPanel::place(QWidget* anchor)
{
    if (!anchor || !dialog_)
        return;
    QWidget* window = anchor->window();
    if (!window->isVisible())
        return;
    QScreen* screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect frame =
        kit::ColorPanelPlacement::frame(dialog_->frameGeometry().size(), window->frameGeometry(),
                                        stageScreenRect(), screen->availableGeometry());
    // A window's position is its frame's. Wayland leaves placing to the compositor and ignores it.
    dialog_->move(frame.topLeft());
}

void SlotColorPanel::changed(const QColor& color)
{
    if (!target_)
        return;
    const QColor rgb = color.toRgb();
    if (!rgb.isValid())
        return;
    const kit::RGB8 bytes = paletteBytes(rgb.redF(), rgb.greenF(), rgb.blueF());
    if (!sync_.pick(bytes) || !onPick_)
        return;
    // A copy: the callback may rebind the bridge while it runs.
    const auto pick = onPick_;
    pick(bytes);
}

void SlotColorPanel::dialogClosed()
{
    setTarget(std::nullopt);
    onPick_ = nullptr;
}
