#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <optional>

// The bridge to the colour dialog, for now only the area the dialog keeps clear of: the glimmet
// stage registers its anchor here whenever it is made, and the reference lapses with it.
class SlotColorPanel {
public:
    static SlotColorPanel& shared();

    QPointer<QWidget> stage;
    // The stage's rectangle on the screen; none without a stage in a window.
    std::optional<QRect> stageScreenRect() const;

private:
    SlotColorPanel() = default;
};
