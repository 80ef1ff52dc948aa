#pragma once

#include "kit/Glimmets/ColorPanelSync.h"
#include "kit/Preview/GlimmetDeclaration.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QColorDialog;

namespace kit {
struct PickerGlimmet;
struct PickerPalette;
}  // namespace kit

// The one bridge between the palette editor and the colour dialog, bound to at most one slot of
// one palette at a time. The dialog is Qt's own, non-modal, without buttons or alpha, made on the
// first open; colours put into it are never echoed back as picks, and every colour the user
// chooses in it while a slot is bound goes to that slot's callback. Its own closing (its close
// button, Escape) unbinds. The bridge is made on first use; the application object destroys it,
// and its dialog, before the QApplication goes.
class SlotColorPanel : public QObject {
    Q_OBJECT

public:
    struct Target {
        QString glimmet;  // the glimmet's id
        QString palette;  // the palette's name
        QString slot;     // the slot's key
        bool operator==(const Target&) const = default;
    };

    static SlotColorPanel& shared();
    static void destroyShared();

    // The glimmet page's stage, which the dialog keeps clear of; lapses with it.
    QPointer<QWidget> stage;
    // The stage's rectangle on the screen; none without a stage in a window.
    std::optional<QRect> stageScreenRect() const;

    const std::optional<Target>& target() const { return target_; }

    // Binds the slot (rebinding without hiding when another is bound), shows its colour, places
    // the dialog beside the anchor's window and raises it.
    void open(const Target& target, kit::RGB8 color, QWidget* anchor, std::function<void(kit::RGB8)> onPick);
    // The slot's colour changed elsewhere; shown when that slot is bound and the dialog needs it.
    void update(const Target& target, kit::RGB8 color);
    // Unbinds and hides the dialog; does nothing while nothing is bound.
    void close();
    // Closes when bound to this glimmet and its palettes no longer hold the bound palette and slot.
    void closeIfGone(const kit::PickerGlimmet& glimmet, const QList<kit::PickerPalette>& palettes);

    // Null until the first open.
    QColorDialog* dialog() const;

Q_SIGNALS:
    void targetChanged();

private:
    SlotColorPanel();
    ~SlotColorPanel() override;
    friend std::default_delete<SlotColorPanel>;

    void setTarget(std::optional<Target> target);
    QColorDialog& ensureDialog();
    void show(kit::RGB8 color);
    void place(QWidget* anchor);
    void changed(const QColor& color);
    void dialogClosed();

    std::optional<Target> target_;
    std::function<void(kit::RGB8)> onPick_;
    kit::ColorPanelSync sync_;
    // Top-level, so not a child of the bridge; deleted with it.
    QPointer<QColorDialog> dialog_;
};
