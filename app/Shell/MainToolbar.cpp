/*
 * Builds the window's toolbar once, in the constructor, and afterwards only switches its parts on
 * and off in apply(). Clicks leave as signals and change nothing here: the main view answers them,
 * and when the sidebar or the layout changes it calls apply() with the new state. The sidebar
 * action gets its text and icon only in apply(), so that has to run once before the toolbar is
 * first shown.
 */
#include "Shell/MainToolbar.h"

#include "Appearance.h"
#include "Aurora/AuroraWordmark.h"
#include "L10n.h"
#include "Shell/MainTabs.h"
#include "SessionLock/SessionLockViews.h"
#include "Symbol.h"
#include "Shell/TitlebarStatus.h"
#include "UpdateCheck/UpdateIndicator.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QToolButton>

MainToolbar::MainToolbar(const AppEnvironment& env, QWidget* parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("mainToolbar"));
    setMovable(false);
    setFloatable(false);
    // Prevents the menu instead of passing the request on: the main window would otherwise offer
    // its own menu, in which a toolbar can be hidden.
    setContextMenuPolicy(Qt::PreventContextMenu);
    toggleViewAction()->setEnabled(false);
    // The toolbar's own buttons draw their symbols at the size the lock and update buttons use.
    setIconSize(QSize(18, 18));

    sidebarAction_ = new QAction(this);
    sidebarAction_->setObjectName(QStringLiteral("toggleSidebarAction"));
    sidebarAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
    sidebarAction_->setShortcutContext(Qt::WindowShortcut);
    connect(sidebarAction_, &QAction::triggered, this, &MainToolbar::sidebarToggleRequested);
    addAction(sidebarAction_);

    // One row across the toolbar: an empty leading third, the principal place in the centre,
    // and the primary-action place at the trailing end.
    auto* titleRow = new QWidget(this);
    titleRow->setObjectName(QStringLiteral("titleRow"));
    // Ignored lets the row take all the width the toolbar has left, whatever its size hint. The
    // centring below depends on that.
    titleRow->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* grid = new QGridLayout(titleRow);
    grid->setContentsMargins(0, 0, 4, 0);
    grid->setHorizontalSpacing(0);
    // Equal stretch on both outer columns keeps the wordmark in the middle. In a row 604 wide, 600
    // after the margin, a wordmark of 200 leaves 200 on each side. It stays centred as long as the
    // trailing widgets fit into their share.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    principalPlace_ = new QWidget(titleRow);
    principalPlace_->setObjectName(QStringLiteral("principalPlace"));
    auto* principal = new QHBoxLayout(principalPlace_);
    principal->setContentsMargins(0, 0, 0, 0);
    wordmark_ = new AuroraWordmark(principalPlace_);
    wordmark_->setObjectName(QStringLiteral("wordmark"));
    principal->addWidget(wordmark_);
    grid->addWidget(principalPlace_, 0, 1, Qt::AlignCenter);

    auto* trailing = new QWidget(titleRow);
    auto* trailingRow = new QHBoxLayout(trailing);
    trailingRow->setContentsMargins(0, 0, 0, 0);
    trailingRow->setSpacing(4);
    trailingRow->addStretch(1);
    primaryPlace_ = new QWidget(trailing);
    primaryPlace_->setObjectName(QStringLiteral("primaryPlace"));
    auto* primary = new QHBoxLayout(primaryPlace_);
    primary->setContentsMargins(0, 0, 0, 0);
    updateIndicator_ = new UpdateIndicator(*env.store, primaryPlace_);
    updateIndicator_->setObjectName(QStringLiteral("updateIndicator"));
    primary->addWidget(updateIndicator_);
    trailingRow->addWidget(primaryPlace_);

    statusGroup_ = new QWidget(trailing);
    statusGroup_->setObjectName(QStringLiteral("toolbarStatusGroup"));
    auto* group = new QHBoxLayout(statusGroup_);
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(2);
    titlebarStatus_ = new TitlebarStatus(
        *env.store, [this] { Q_EMIT showSidebarRequested(); }, statusGroup_);
    group->addWidget(titlebarStatus_);
    lockButton_ = new SessionLockButton(*env.lock, statusGroup_);
    lockButton_->setObjectName(QStringLiteral("toolbarLockButton"));
    lockButton_->setCardLook(false);
    lockButton_->setAutoRaise(true);
    group->addWidget(lockButton_);
    trailingRow->addWidget(statusGroup_);

    onboardingFeedbackButton_ = new QToolButton(trailing);
    onboardingFeedbackButton_->setObjectName(QStringLiteral("onboardingFeedbackButton"));
    onboardingFeedbackButton_->setAutoRaise(true);
    onboardingFeedbackButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    onboardingFeedbackButton_->setText(MainTabs::title(MainTab::feedback));
    onboardingFeedbackButton_->setIcon(
        Symbol::icon(MainTabs::symbol(MainTab::feedback), Appearance::primary(this)));
    onboardingFeedbackButton_->setAccessibleName(MainTabs::title(MainTab::feedback));
    connect(onboardingFeedbackButton_, &QToolButton::clicked, this, &MainToolbar::feedbackRequested);
    trailingRow->addWidget(onboardingFeedbackButton_);

    grid->addWidget(trailing, 0, 2);
    // The toolbar wraps the row in an action of its own. Widgets added to a toolbar directly must
    // be hidden through such an action, while those inside the row can be switched with plain
    // setVisible(), as apply() does.
    addWidget(titleRow);
}

// During onboarding only the feedback button is left, whatever the sidebar's state. Otherwise the
// toggle, the wordmark and the update indicator are offered, and the status group joins them when
// the sidebar, which has its own status card, is hidden.
void MainToolbar::apply(bool onboardingPresented, bool sidebarShown)
{
    sidebarAction_->setVisible(!onboardingPresented);
    // Disabled as well as hidden, so that the shortcut does nothing during onboarding.
    sidebarAction_->setEnabled(!onboardingPresented);
    // The text names what the next click will do, not the present state. The View menu holds the
    // same action and changes with it.
    sidebarAction_->setText(sidebarShown ? L10n::text(u"menu.hideSidebar") : L10n::text(u"menu.showSidebar"));
    sidebarAction_->setToolTip(sidebarAction_->text());
    sidebarAction_->setIcon(Symbol::icon(u"sidebar.left", Appearance::secondary(this)));
    principalPlace_->setVisible(!onboardingPresented);
    primaryPlace_->setVisible(!onboardingPresented);
    onboardingFeedbackButton_->setVisible(onboardingPresented);
    statusGroup_->setVisible(!onboardingPresented && !sidebarShown);
}
