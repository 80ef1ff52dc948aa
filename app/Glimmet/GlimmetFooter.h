/*
 * Declares a bar that keeps its own copy of the picker and the open state of its notices list, and
 * redraws when either the picker or the lock changes.
 */
#pragma once

#include "kit/Glimmets/GlimmetPicker.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class NoticesButton;
class ReloadButton;

namespace kit {
class GlimmetPickerModel;
class SessionLock;
}  // namespace kit

namespace ui {
class Popover;
}

// The bar along the bottom of the Glimmet page: notices and reload.
class GlimmetFooter : public QWidget {
    Q_OBJECT

public:
    GlimmetFooter(kit::SessionLock& lock, kit::GlimmetPickerModel& model, QWidget* parent = nullptr);
    ~GlimmetFooter() override;
    void setPicker(const kit::GlimmetPicker& picker);

    bool isOpen() const { return open_; }
    ui::Popover* noticesPopover() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();
    void setOpen(bool open);
    void showNotices();

    kit::SessionLock& lock_;
    kit::GlimmetPickerModel& model_;
    kit::GlimmetPicker picker_;
    // Changed only by setOpen(), which keeps the button and popover in step.
    bool open_ = false;
    QLabel* none_ = nullptr;
    NoticesButton* notices_ = nullptr;
    ReloadButton* reload_ = nullptr;
    // Null until the list is first opened, and again if the popover is destroyed elsewhere.
    QPointer<ui::Popover> popover_;
};
