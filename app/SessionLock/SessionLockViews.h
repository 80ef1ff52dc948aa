#pragma once

#include "ui/CardIconButton.h"
#include "ui/Popover.h"
#include "StatusCard/StatusCard.h"
#include "kit/Link/Errors.h"

#include <QPointer>
#include <QString>
#include <QToolButton>
#include <optional>

class QPainter;
class QPalette;

namespace kit {
class SessionLock;
}

// What the lock views show: the action they offer and its symbol, by lock state.
struct LockPresentation {
    QString textKey;
    QString symbol;

    static LockPresentation of(bool locked);
    QString text() const;
};

// Starts a lock or unlock; the views never wait for it and keep no busy flag.
void startLockToggle(kit::SessionLock& lock);

// The lock button of the status card and the toolbar; the one place a lock failure shows,
// in a popover below the button for exactly as long as the failure is present.
class SessionLockButton : public ui::CardIconButton {
    Q_OBJECT

public:
    explicit SessionLockButton(kit::SessionLock& lock, QWidget* parent = nullptr);
    ~SessionLockButton() override;

    // The popover while it is shown, else null.
    ui::Popover* failurePopover() const { return popover_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void render();
    void syncPopover();
    void closePopover();

    kit::SessionLock& lock_;
    QPointer<ui::Popover> popover_;
    std::optional<kit::IPCFailure> shownFailure_;
    bool closingPopover_ = false;
};

// The small lock icon placed after protected controls. No failure display of its own.
class LockGlyph : public QToolButton {
    Q_OBJECT

public:
    explicit LockGlyph(kit::SessionLock& lock, QWidget* parent = nullptr);

    QString symbol() const { return symbol_; }

    // How the glyph looks, for rows that paint it as one of their own parts.
    struct Look {
        bool enabled = true;
        bool down = false;
        bool focused = false;
    };
    static void paint(QPainter& painter, const QRect& area, const QString& symbol, const Look& look,
                      const QPalette& palette);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();

    kit::SessionLock& lock_;
    QString symbol_;
};
