#pragma once

#include "kit/Glimmets/GlimmetPicker.h"

#include <QAbstractButton>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;
class LockGlyph;

namespace kit {
class GlimmetPickerModel;
class SessionLock;
}  // namespace kit

namespace ui {
class Popover;
}

// One warning row of the notices and the error screen.
class Notice : public QWidget {
    Q_OBJECT

public:
    explicit Notice(const QString& text, QWidget* parent = nullptr);
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColors();

    QLabel* icon_ = nullptr;
    QLabel* label_ = nullptr;
};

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

// The notices of the catalogue as texts, in the order the popover lists them.
QStringList noticeTexts(const kit::GlimmetPicker& picker);
// The notices to count: newer built-ins, skipped glimmets and, while ready, a missing choice.
int noticeCount(const kit::GlimmetPicker& picker);

// The face of the notices button: warning, count, and a chevron pointing down while open.
class NoticesButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit NoticesButton(QWidget* parent = nullptr);
    void set(int count, bool open);
    QString chevron() const { return open_ ? QStringLiteral("chevron.down") : QStringLiteral("chevron.up"); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool open_ = false;
};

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

    kit::SessionLock& lock_;
    kit::GlimmetPickerModel& model_;
    kit::GlimmetPicker picker_;
    bool open_ = false;
    QLabel* none_ = nullptr;
    NoticesButton* notices_ = nullptr;
    ReloadButton* reload_ = nullptr;
    QPointer<ui::Popover> popover_;
};

// Shown in place of the grid while the catalogue is unavailable.
class GlimmetErrorState : public QScrollArea {
    Q_OBJECT

public:
    GlimmetErrorState(kit::SessionLock& lock, kit::GlimmetPickerModel& model, QWidget* parent = nullptr);
    void setPicker(const kit::GlimmetPicker& picker);

private:
    void render();

    kit::SessionLock& lock_;
    kit::GlimmetPickerModel& model_;
    kit::GlimmetPicker picker_;
    QWidget* column_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
    QLabel* message_ = nullptr;
    QWidget* notices_ = nullptr;
    QWidget* locked_ = nullptr;
    ReloadButton* reload_ = nullptr;
};
