#pragma once

#include "StatusDeviceRows.h"
#include "kit/StatusOverview.h"

#include <QPointer>
#include <qcoro/qcorotask.h>
#include <QString>
#include <QToolButton>
#include <QWidget>
#include <optional>

class QLabel;
class QVBoxLayout;
class QHBoxLayout;
class QAbstractButton;
struct AppEnvironment;
class SessionLockButton;

namespace kit {
class NodeStore;
class OnboardingModel;
}

// The icon button of the card's bottom bar: a faint rounded fill on hover and press,
// secondary foreground unless hovered, half opacity when disabled. 24 x 22.
class CardIconButton : public QToolButton {
    Q_OBJECT

public:
    explicit CardIconButton(QWidget* parent = nullptr);

    void setSymbol(const QString& name);
    QString symbol() const { return symbol_; }
    bool isHovering() const { return hovering_; }
    // Off: the button takes the ordinary tool-button look of its surroundings (the toolbar).
    void setCardLook(bool on);
    bool cardLook() const { return cardLook_; }

    // The fill opacity and foreground the card look paints for a state.
    static qreal backgroundOpacity(bool pressed, bool hovering, bool enabled);
    static bool primaryForeground(bool hovering, bool enabled);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshIcon();

    QString symbol_;
    bool hovering_ = false;
    bool cardLook_ = true;
};

// One status warning: the short text on at most three lines, the full text as tooltip.
class WarningRow : public QWidget {
    Q_OBJECT

public:
    explicit WarningRow(kit::StatusWarning warning, QWidget* parent = nullptr);
    const kit::StatusWarning& warning() const { return warning_; }
    // The colour of the whole row for a warning.
    QColor rowColor() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColors();

    kit::StatusWarning warning_;
    QLabel* icon_ = nullptr;
    QLabel* text_ = nullptr;
};

// The card at the foot of the sidebar: status, computers, alerts, online count and the
// pause and lock buttons. Everything shown comes from the store's overview; the card keeps
// only whether its own request is in flight and that request's last failure.
class StatusCard : public QWidget {
    Q_OBJECT

public:
    explicit StatusCard(const AppEnvironment& env, QWidget* parent = nullptr);
    ~StatusCard() override;

    bool isSending() const { return sending_; }
    std::optional<QString> failure() const { return failure_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void render();
    void renderStatusRow(const kit::StatusOverview& overview);
    void renderDevices(const kit::StatusOverview& overview);
    void renderAlerts(const kit::StatusOverview& overview);
    void renderBottomBar(const kit::StatusOverview& overview);
    void toggleSharing(bool running);
    static QCoro::Task<void> runToggle(QPointer<StatusCard> self, kit::NodeStore* store, bool running);

    kit::NodeStore& store_;
    kit::OnboardingModel& onboarding_;
    bool sending_ = false;
    bool wasConnected_ = false;
    bool chipHidden_ = false;
    std::optional<QString> failure_;

    QWidget* divider_ = nullptr;
    QWidget* content_ = nullptr;
    QWidget* statusDot_ = nullptr;
    QLabel* statusText_ = nullptr;
    QWidget* statusRow_ = nullptr;
    QVBoxLayout* devicesLayout_ = nullptr;
    QList<DeviceRow::Content> renderedDevices_;
    QLabel* note_ = nullptr;
    QVBoxLayout* warningsLayout_ = nullptr;
    QList<kit::StatusWarning> renderedWarnings_;
    QAbstractButton* permissionLink_ = nullptr;
    QLabel* failureLine_ = nullptr;
    QWidget* onlineCount_ = nullptr;
    QLabel* onlineIcon_ = nullptr;
    QLabel* onlineText_ = nullptr;
    CardIconButton* pauseButton_ = nullptr;
    SessionLockButton* lockButton_ = nullptr;
};
