/*
 * Declares a scrollable page that redraws itself from two inputs, the picker last passed to
 * setPicker() and the state of the session lock.
 */
#pragma once

#include "kit/Glimmets/GlimmetPicker.h"

#include <QScrollArea>

class QLabel;
class QVBoxLayout;
class ReloadButton;

namespace kit {
class GlimmetPickerModel;
class SessionLock;
}  // namespace kit

// Shown in place of the grid while the catalogue is unavailable.
class GlimmetErrorState : public QScrollArea {
    Q_OBJECT

public:
    GlimmetErrorState(kit::SessionLock& lock, kit::GlimmetPickerModel& model, QWidget* parent = nullptr);
    void setPicker(const kit::GlimmetPicker& picker);

private:
    void render();

    // Held by reference, so it must outlive this widget.
    kit::SessionLock& lock_;
    kit::GlimmetPickerModel& model_;
    // A copy, which lets a lock change redraw without a new picker.
    kit::GlimmetPicker picker_;
    QWidget* column_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
    QLabel* message_ = nullptr;
    QWidget* notices_ = nullptr;
    QWidget* locked_ = nullptr;
    ReloadButton* reload_ = nullptr;
};
