#pragma once

#include "StatusCard/StatusDeviceRows.h"
#include "kit/Link/StatusOverview.h"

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
namespace ui {
class CardIconButton;
}

namespace kit {
class NodeStore;
class OnboardingModel;
}  // namespace kit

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
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void render();
    void renderStatusRow(const kit::StatusOverview& overview);
    void renderDevices(const kit::StatusOverview& overview);
    void renderAlerts(const kit::StatusOverview& overview);
    void renderBottomBar(const kit::StatusOverview& overview);
    void toggleSharing(bool running);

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
    ui::CardIconButton* pauseButton_ = nullptr;
    SessionLockButton* lockButton_ = nullptr;
};
