#pragma once

#include "AppEnvironment.h"
#include "kit/FeedbackForm.h"
#include "kit/JoinDeadlines.h"
#include "kit/NodeSlices.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <optional>

class QAction;
#include <QDialog>
class QListWidget;
class QListWidgetItem;
class QStackedWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class QHBoxLayout;
class StatusCard;
class TitlebarStatus;
class SessionLockButton;
class BannerSlot;
class AuroraWordmark;
class UpdateIndicator;

// The sidebar's tabs, in the order of their rows.
enum class MainTab { group, arrangement, glimmet, settings, feedback };

namespace MainTabs {
QList<MainTab> all();
QString titleKey(MainTab tab);
QString title(MainTab tab);
QString symbol(MainTab tab);
// The accessible name of the Group row for a number of pending join requests.
QString groupRowAccessibleName(int pendingCount);
}  // namespace MainTabs

// The root of the application's one window: the onboarding layout while the onboarding model
// asks for it, else the sidebar with its tabs and status card beside the selected tab's page.
class MainView : public QMainWindow {
    Q_OBJECT

public:
    // Item data of the Group row: the number of pending join requests.
    static constexpr int BadgeRole = Qt::UserRole + 1;
    static constexpr int TabRole = Qt::UserRole + 2;

    MainView(const AppEnvironment& env, std::shared_ptr<kit::FeedbackSending> feedbackSender, QWidget* parent = nullptr);
    ~MainView() override;

    std::optional<MainTab> tab() const { return tab_; }
    void setTab(std::optional<MainTab> tab);
    // The page in the detail column (the Group page when nothing is selected).
    QWidget* currentPage() const { return page_; }

    bool sidebarShown() const { return sidebarShown_; }
    void setSidebarShown(bool shown);
    QAction* sidebarAction() const { return sidebarAction_; }

    bool onboardingLayoutShown() const;
    double detailWidth() const { return detailWidth_; }
    double currentCurtainWidth() const;

    kit::FeedbackForm& feedbackForm() { return *feedback_; }
    AuroraWordmark* wordmark() const { return wordmark_; }
    UpdateIndicator* updateIndicator() const { return updateIndicator_; }
    void showOnboardingFeedback();
    QDialog* onboardingFeedbackSheet() const { return feedbackSheet_; }

    // Recounts the pending join requests for the Group row's badge at the given instant.
    void refreshGroupBadge(kit::Instant now);
    int groupBadgeCount() const { return badgeCount_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolbar();
    QWidget* buildSplitLayout();
    QWidget* buildOnboardingLayout();
    void applyLayout(bool animated);
    void applySidebar();
    void updateBadgeTimer();
    void applyMinimumSize();
    void applyBanner(bool animated);
    void showPage(MainTab kind);
    void syncSelection();
    void onSlicesChanged();
    void onOpenedJoinRequestChanged();
    void updateCurtain();

    AppEnvironment env_;
    std::unique_ptr<kit::FeedbackForm> feedback_;
    std::optional<MainTab> tab_ = MainTab::group;
    std::optional<MainTab> pageKind_;
    bool sidebarShown_ = true;
    double detailWidth_ = 720;
    bool firstShown_ = false;
    std::optional<bool> layoutPresented_;
    int badgeCount_ = 0;
    std::optional<kit::ConfiguratorStatus> lastConfigurator_;
    std::optional<kit::NodeConfig> lastConfig_;

    QToolBar* toolbar_ = nullptr;
    QAction* sidebarAction_ = nullptr;
    QWidget* titleRow_ = nullptr;
    QWidget* principalPlace_ = nullptr;
    QWidget* primaryPlace_ = nullptr;
    QWidget* statusGroup_ = nullptr;
    TitlebarStatus* titlebarStatus_ = nullptr;
    SessionLockButton* toolbarLockButton_ = nullptr;
    QToolButton* onboardingFeedbackButton_ = nullptr;
    AuroraWordmark* wordmark_ = nullptr;
    UpdateIndicator* updateIndicator_ = nullptr;

    QStackedWidget* layouts_ = nullptr;
    QWidget* splitLayout_ = nullptr;
    QWidget* onboardingLayout_ = nullptr;
    QWidget* sidebar_ = nullptr;
    QListWidget* list_ = nullptr;
    StatusCard* statusCard_ = nullptr;
    QWidget* detailColumn_ = nullptr;
    BannerSlot* splitBanner_ = nullptr;
    BannerSlot* onboardingBanner_ = nullptr;
    QVBoxLayout* pageHost_ = nullptr;
    QVBoxLayout* onboardingHost_ = nullptr;
    QPointer<QWidget> page_;
    QPointer<QWidget> onboardingView_;
    QPointer<QDialog> feedbackSheet_;
    QTimer* badgeTimer_ = nullptr;
};
