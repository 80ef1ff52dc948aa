#pragma once

#include "AppEnvironment.h"
#include "Shell/MainTabs.h"
#include "kit/Link/JoinDeadlines.h"

#include <QMainWindow>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <optional>

class QAction;
class QMenu;
#include <QDialog>
class QStackedWidget;
class QVBoxLayout;
class AuroraWordmark;
class BannerSlot;
class MainToolbar;
class Sidebar;
class UpdateIndicator;

// The root of the application's one window: the onboarding layout while the onboarding model
// asks for it, else the sidebar with its tabs and status card beside the selected tab's page.
class MainView : public QMainWindow {
    Q_OBJECT

public:
    explicit MainView(const AppEnvironment& env, QWidget* parent = nullptr);
    ~MainView() override;

    std::optional<MainTab> tab() const { return tab_; }
    void setTab(std::optional<MainTab> tab);
    // The page in the detail column (the Group page when nothing is selected).
    QWidget* currentPage() const { return page_; }
    // Every other tab has its page built ahead, and the pages left are gone.
    bool preparedAhead() const;

    bool sidebarShown() const { return sidebarShown_; }
    void setSidebarShown(bool shown);
    QAction* sidebarAction() const;

    bool onboardingLayoutShown() const;
    double detailWidth() const { return detailWidth_; }
    double currentCurtainWidth() const;

    AuroraWordmark* wordmark() const;
    UpdateIndicator* updateIndicator() const;
    void showOnboardingFeedback();
    QDialog* onboardingFeedbackSheet() const { return feedbackSheet_; }

    // Recounts the pending join requests for the Group row's badge at the given instant.
    void refreshGroupBadge(kit::Instant now);
    int groupBadgeCount() const;

protected:
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildSplitLayout();
    QWidget* buildOnboardingLayout();
    void applyLayout(bool animated);
    void applySidebar();
    void applyMinimumSize();
    void applyBanner(bool animated);
    void showPage(MainTab kind);
    // Builds one missing spare page, or lets the pages left go, one step per call.
    void prepareAhead();
    void onOpenedJoinRequestChanged();
    void updateCurtain();

    AppEnvironment env_;
    std::optional<MainTab> tab_ = MainTab::group;
    std::optional<MainTab> pageKind_;
    bool sidebarShown_ = true;
    double detailWidth_ = 720;
    bool firstShown_ = false;
    std::optional<bool> layoutPresented_;

    MainToolbar* toolbar_ = nullptr;
    QStackedWidget* layouts_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QWidget* splitLayout_ = nullptr;
    QWidget* onboardingLayout_ = nullptr;
    Sidebar* sidebar_ = nullptr;
    QWidget* detailColumn_ = nullptr;
    BannerSlot* splitBanner_ = nullptr;
    BannerSlot* onboardingBanner_ = nullptr;
    QVBoxLayout* pageHost_ = nullptr;
    QVBoxLayout* onboardingHost_ = nullptr;
    QPointer<QWidget> page_;
    // A page per tab built ahead and never shown, laid out at the page's size: a click on a
    // tab only has to show and paint it. Never shown, it is as fresh as one built then.
    QHash<MainTab, QPointer<QWidget>> spares_;
    QList<QPointer<QWidget>> left_;  // pages of tabs left, let go once the new page is drawn
    QTimer ahead_;
    QPointer<QWidget> onboardingView_;
    QPointer<QDialog> feedbackSheet_;
};
