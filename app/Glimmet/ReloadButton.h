#pragma once

#include <QWidget>

class QPushButton;
class LockGlyph;

namespace kit {
class GlimmetPickerModel;
class SessionLock;
}  // namespace kit

// Reloads the catalogue through the session lock; the lock glyph stands beside it. Its look is
// fixed when it is made: prominent (the error screen) or small (the footer).
class ReloadButton : public QWidget {
    Q_OBJECT

public:
    ReloadButton(kit::SessionLock& lock, kit::GlimmetPickerModel& model, bool prominent,
                 QWidget* parent = nullptr);
    QPushButton* button() const { return button_; }
    bool prominent() const { return prominent_; }

private:
    void render();

    kit::SessionLock& lock_;
    kit::GlimmetPickerModel& model_;
    bool prominent_;
    QPushButton* button_ = nullptr;
    LockGlyph* glyph_ = nullptr;
};
