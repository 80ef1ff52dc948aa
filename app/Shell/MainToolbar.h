#pragma once

#include "AppEnvironment.h"

#include <QToolBar>

class AuroraWordmark;
class QAction;
class QToolButton;
class SessionLockButton;
class TitlebarStatus;
class UpdateIndicator;

// The window's toolbar: the sidebar toggle, the principal place in the centre (the wordmark),
// the primary-action place at the trailing end (the update indicator), the compact status and
// lock button while the sidebar is hidden, and the feedback button of the onboarding layout.
class MainToolbar : public QToolBar {
    Q_OBJECT

public:
    explicit MainToolbar(const AppEnvironment& env, QWidget* parent = nullptr);

    QAction* sidebarAction() const { return sidebarAction_; }
    AuroraWordmark* wordmark() const { return wordmark_; }
    UpdateIndicator* updateIndicator() const { return updateIndicator_; }

    // What the toolbar offers for the layout shown and the sidebar's state.
    void apply(bool onboardingPresented, bool sidebarShown);

Q_SIGNALS:
    void sidebarToggleRequested();
    void showSidebarRequested();
    void feedbackRequested();

private:
    QAction* sidebarAction_ = nullptr;
    QWidget* principalPlace_ = nullptr;
    QWidget* primaryPlace_ = nullptr;
    QWidget* statusGroup_ = nullptr;
    TitlebarStatus* titlebarStatus_ = nullptr;
    SessionLockButton* lockButton_ = nullptr;
    QToolButton* onboardingFeedbackButton_ = nullptr;
    AuroraWordmark* wordmark_ = nullptr;
    UpdateIndicator* updateIndicator_ = nullptr;
};
