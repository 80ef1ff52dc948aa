/*
 * Joins the onboarding model, the node store, the sidebar and the toolbar into one window with two
 * stacked layouts. Model and store signals lead to small apply and update methods, which read the
 * current state again instead of receiving it, so they can be called at any time once the
 * constructor has built the widgets. A chosen tab goes through setTab() to showPage(), which takes
 * a page built ahead if there is one. A single-shot timer then drives prepareAhead(), which
 * deletes the pages left and builds the missing spares in small steps.
 */
#include "Shell/MainView.h"

#include "Aurora/AuroraWordmark.h"
#include "Shell/BannerSlot.h"
#include "Shell/FadeCover.h"
#include "Shell/LayOutAhead.h"
#include "Aurora/CurtainWidth.h"
#include "Feedback/FeedbackTab.h"
#include "L10n.h"
#include "Shell/MainToolbar.h"
#include "Onboarding/OnboardingView.h"
#include "ReduceMotion.h"
#include "Shell/Sidebar.h"
#include "Style.h"
#include "UpdateCheck/UpdateIndicator.h"
#include "kit/Link/NodeStore.h"
#include "kit/Onboarding/OnboardingModel.h"
#include "kit/Link/SliceWatch.h"
#include "ui/ReadingOrder.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

bool reduceMotion() { return ReduceMotion::enabled(); }

// Pages are built ahead a step at a time, after the frame that showed a page.
constexpr int stepDelayMs = 50;
constexpr int startupDelayMs = 500;

}  // namespace

// The order of construction matters. The toolbar comes first because a resize of the detail column
// reaches its wordmark through updateCurtain(). Both layouts and the View menu must exist before
// the first applyLayout(), which touches them all.
MainView::MainView(const AppEnvironment& env, QWidget* parent) : QMainWindow(parent), env_(env)
{
    setObjectName(QStringLiteral("mainView"));
    Q_ASSERT(env_.store && env_.onboarding && env_.lock && env_.feedback);

    toolbar_ = new MainToolbar(env_, this);
    addToolBar(Qt::TopToolBarArea, toolbar_);
    connect(toolbar_, &MainToolbar::sidebarToggleRequested, this,
            [this] { setSidebarShown(!sidebarShown_); });
    connect(toolbar_, &MainToolbar::showSidebarRequested, this, [this] { setSidebarShown(true); });
    connect(toolbar_, &MainToolbar::feedbackRequested, this, &MainView::showOnboardingFeedback);

    // After the frame that shows a new page, never in its way.
    ahead_.setSingleShot(true);
    ahead_.setInterval(stepDelayMs);
    connect(&ahead_, &QTimer::timeout, this, &MainView::prepareAhead);

    layouts_ = new QStackedWidget(this);
    layouts_->setObjectName(QStringLiteral("layouts"));
    splitLayout_ = buildSplitLayout();
    onboardingLayout_ = buildOnboardingLayout();
    layouts_->addWidget(splitLayout_);
    layouts_->addWidget(onboardingLayout_);
    setCentralWidget(layouts_);

    viewMenu_ = menuBar()->addMenu(L10n::text(u"menu.view"));
    viewMenu_->setObjectName(QStringLiteral("viewMenu"));
    viewMenu_->addAction(toolbar_->sidebarAction());

    kit::NodeStore& store = *env_.store;
    // Each changed part re-evaluates the onboarding model once, as two separate observers would.
    kit::watchSlice(store, this, &kit::NodeSlices::configurator, [this] { env_.onboarding->update(); });
    kit::watchSlice(store, this, &kit::NodeSlices::config, [this] { env_.onboarding->update(); });
    connect(&store, &kit::NodeStore::openedJoinRequestChanged, this, &MainView::onOpenedJoinRequestChanged);
    connect(&store, &kit::NodeStore::updateNoticeChanged, this, &MainView::updateCurtain);
    connect(&store, &kit::NodeStore::overviewChanged, this, &MainView::updateCurtain);
    connect(env_.onboarding, &kit::OnboardingModel::presentedChanged, this, [this] { applyLayout(true); });
    connect(env_.onboarding, &kit::OnboardingModel::showsUnreachableBannerChanged, this,
            [this] { applyBanner(true); });

    // layoutPresented_ is still empty here and differs from both true and false, so this first
    // call never returns early and also sets up the sidebar, the toolbar and the minimum size.
    applyLayout(false);
    applyBanner(false);
}

MainView::~MainView() = default;

QAction* MainView::sidebarAction() const { return toolbar_->sidebarAction(); }

AuroraWordmark* MainView::wordmark() const { return toolbar_->wordmark(); }

UpdateIndicator* MainView::updateIndicator() const { return toolbar_->updateIndicator(); }

void MainView::refreshGroupBadge(kit::Instant now) { sidebar_->refreshGroupBadge(now); }

int MainView::groupBadgeCount() const { return sidebar_->groupBadgeCount(); }

QWidget* MainView::buildSplitLayout()
{
    // The sidebar keeps its width; the detail column takes the rest.
    auto* split = new QWidget(this);
    split->setObjectName(QStringLiteral("splitLayout"));
    auto* columns = new QHBoxLayout(split);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);

    sidebar_ = new Sidebar(env_, split);
    // An empty tab means that the selection was cleared; the Group page is then shown. setTab()
    // selects the row again, but Sidebar::select() blocks the list's signals, so this does not
    // loop.
    connect(sidebar_, &Sidebar::tabChosen, this, [this](std::optional<MainTab> tab) {
        if (tab != tab_)
            setTab(tab);
    });

    detailColumn_ = new QWidget(split);
    detailColumn_->setObjectName(QStringLiteral("detailColumn"));
    // The filter sees each resize of the column and keeps detailWidth_ up to date for the curtain.
    detailColumn_->installEventFilter(this);
    auto* detail = new QVBoxLayout(detailColumn_);
    detail->setContentsMargins(0, 0, 0, 0);
    detail->setSpacing(0);
    splitBanner_ = new BannerSlot(detailColumn_);
    detail->addWidget(splitBanner_);
    pageHost_ = new QVBoxLayout;
    pageHost_->setContentsMargins(0, 0, 0, 0);
    detail->addLayout(pageHost_, 1);

    columns->addWidget(sidebar_, 0);
    columns->addWidget(detailColumn_, 1);

    sidebar_->select(tab_);
    // Needs detailColumn_ and pageHost_, so it comes after both. The window has not been shown
    // yet, so this first page does not start the timer for the spares.
    showPage(tab_.value_or(MainTab::group));
    return split;
}

QWidget* MainView::buildOnboardingLayout()
{
    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("onboardingLayout"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    onboardingBanner_ = new BannerSlot(column);
    layout->addWidget(onboardingBanner_);
    onboardingHost_ = new QVBoxLayout;
    onboardingHost_->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(onboardingHost_, 1);
    return column;
}

bool MainView::onboardingLayoutShown() const { return layouts_->currentWidget() == onboardingLayout_; }

void MainView::applyLayout(bool animated)
{
    const bool presented = env_.onboarding->presented();
    if (layoutPresented_ == presented)
        return;
    layoutPresented_ = presented;

    if (presented) {
        // A QPointer reads as null once its widget is deleted, so after the delete below the next
        // onboarding gets a new view.
        if (!onboardingView_) {
            auto* view = new OnboardingView(env_, onboardingLayout_);
            onboardingHost_->addWidget(view);
            onboardingView_ = view;
        }
        layouts_->setCurrentWidget(onboardingLayout_);
    } else {
        // The flow is built anew the next time the model asks for it.
        delete onboardingView_;
        layouts_->setCurrentWidget(splitLayout_);
    }

    // Runs on each change of layout too, since the toolbar, the badge timer and the minimum size
    // depend on both onboarding and the sidebar.
    applySidebar();

    if (animated && !reduceMotion())
        FadeCover::fadeIn(layouts_->currentWidget(), style::animationMs);
}

void MainView::applyBanner(bool animated)
{
    const bool shown = env_.onboarding->showsUnreachableBanner();
    const bool animate = animated && !reduceMotion();
    // Both slots follow the model, also the one in the layout not shown, so the banner is already
    // right when the layouts switch.
    splitBanner_->setShown(shown, animate);
    onboardingBanner_->setShown(shown, animate);
}

void MainView::setSidebarShown(bool shown)
{
    if (sidebarShown_ == shown)
        return;
    sidebarShown_ = shown;
    applySidebar();
}

void MainView::applySidebar()
{
    const bool presented = env_.onboarding->presented();
    sidebar_->setVisible(sidebarShown_);
    toolbar_->apply(presented, sidebarShown_);
    // A menu whose every item is hidden is not shown either.
    const QList<QAction*> items = viewMenu_->actions();
    // Has to follow toolbar_->apply(), which decides whether the sidebar action in this menu is
    // visible.
    viewMenu_->menuAction()->setVisible(
        std::any_of(items.cbegin(), items.cend(), [](const QAction* item) { return item->isVisible(); }));
    // The group row counts down only while it can be seen.
    sidebar_->setBadgeTicking(!presented && sidebarShown_);
    applyMinimumSize();
    updateCurtain();
}

void MainView::applyMinimumSize()
{
    const bool presented = env_.onboarding->presented();
    // Onboarding outweighs the sidebar's state: with onboarding presented and sidebarShown_ true
    // the width is 660. Only the split layout with its sidebar showing needs 851.
    const int width = (presented || !sidebarShown_) ? 660 : 851;
    setMinimumSize(width, 520);
}

double MainView::currentCurtainWidth() const
{
    return curtainWidth(detailWidth_, sidebarShown_, env_.store->updateNotice().has_value());
}

void MainView::updateCurtain()
{
    const kit::StatusOverview overview = env_.store->overview();
    AuroraWordmark* mark = toolbar_->wordmark();
    mark->setChip(overview.chip);
    // A running state that is not known counts as not running.
    mark->setRunning(overview.running.value_or(false));
    mark->setCurtainWidth(currentCurtainWidth());
}

void MainView::setTab(std::optional<MainTab> tab)
{
    tab_ = tab;
    sidebar_->select(tab_);
    showPage(tab_.value_or(MainTab::group));
}

// Compares page kinds, not tabs: going from no selection to Group keeps the page, as both show the
// Group page.
void MainView::showPage(MainTab kind)
{
    if (pageKind_ == kind && page_)
        return;
    pageKind_ = kind;
    // A page is built afresh each time its tab becomes selected: the spare, never shown, is.
    if (page_) {
        // removeWidget() only takes the page out of the layout; it stays a child of the detail
        // column and would still be drawn, so it is hidden first. Deleting it is left to
        // prepareAhead().
        page_->hide();
        pageHost_->removeWidget(page_);
        left_.append(page_);
    }
    // take() also removes the spare from the hash, so its tab counts as missing once it is left.
    // Going from Group to Settings uses the Settings spare and puts the old Group page in left_;
    // the next timer step deletes that page, and a later one builds a new Group spare.
    QWidget* page = spares_.take(kind);
    if (!page)
        page = MainTabs::makePage(kind, env_, detailColumn_);
    page_ = page;
    pageHost_->addWidget(page, 1);
    page->show();
    // Starting a running timer sets it back, so quick clicks put the building off until they
    // pause.
    if (firstShown_)
        ahead_.start();
}

bool MainView::preparedAhead() const
{
    if (!left_.isEmpty())
        return false;
    // value() gives null both for a tab without an entry and for a spare that has been deleted, so
    // either counts as not prepared.
    for (const MainTab tab : MainTabs::all())
        if (tab != pageKind_ && !spares_.value(tab))
            return false;
    return true;
}

void MainView::prepareAhead()
{
    // start(startupDelayMs) also changed the timer's stored interval, so the short one is restored
    // for the steps that follow.
    ahead_.setInterval(stepDelayMs);
    // The pages left go first, freeing what they held; then one spare per step, so that a
    // click meanwhile waits for one page's build at most.
    if (!left_.isEmpty()) {
        // left_ is emptied before the pages are deleted, so nothing that runs during their
        // destruction finds them in the list.
        qDeleteAll(std::exchange(left_, {}));
        ahead_.start();
        return;
    }
    // Each step ends after one page and starts the timer for the next. When no tab is missing the
    // loop runs through and the timer stays stopped until another page is shown.
    for (const MainTab tab : MainTabs::all()) {
        if (tab == pageKind_ || spares_.value(tab))
            continue;
        QWidget* spare = MainTabs::makePage(tab, env_, detailColumn_);
        spare->setVisible(false);  // hidden even when the window is shown again
        // The size must be set before layOutAhead(), which lays out for the size the widget has.
        // Using the current page's size means that showing the spare later changes nothing in its
        // layout.
        spare->resize(page_ ? page_->size() : detailColumn_->size());
        layOutAhead(spare);
        spares_.insert(tab, spare);
        ahead_.start();
        return;
    }
}

// Only an opened request switches the tab; when it is cleared the tab stays as it is.
void MainView::onOpenedJoinRequestChanged()
{
    if (env_.store->openedJoinRequest())
        setTab(MainTab::group);
}

void MainView::showOnboardingFeedback()
{
    // At most one sheet exists. It deletes itself on closing, which sets the QPointer back to
    // null, so the next call builds a new one.
    if (feedbackSheet_) {
        feedbackSheet_->raise();
        feedbackSheet_->activateWindow();
        return;
    }
    auto* sheet = new QDialog(this);
    sheet->setObjectName(QStringLiteral("onboardingFeedbackSheet"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setWindowTitle(MainTabs::title(MainTab::feedback));
    sheet->setFixedSize(620, 560);
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new FeedbackTab(env_, sheet), 1);

    auto* bar = new QWidget(sheet);
    bar->setObjectName(QStringLiteral("sheetBottomBar"));
    bar->setAutoFillBackground(true);
    bar->setBackgroundRole(QPalette::Button);
    auto* barRow = new QHBoxLayout(bar);
    barRow->addStretch(1);
    auto* done = new QPushButton(L10n::text(u"feedback.done"), bar);
    done->setObjectName(QStringLiteral("feedbackDoneButton"));
    // Push buttons in a dialog are auto-default unless told otherwise; without this, Return
    // pressed in a field of the page could close the sheet.
    done->setAutoDefault(false);
    // Escape closes the sheet through the dialog's own reject.
    connect(done, &QPushButton::clicked, sheet, &QDialog::reject);
    barRow->addWidget(done);
    column->addWidget(bar);

    feedbackSheet_ = sheet;
    sheet->open();
}

// Show events come again whenever the window is hidden and shown, so firstShown_ limits the
// start-up work to the first. The opened request is checked here as well, because one opened
// before the store's signal was connected has not been reported.
void MainView::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (firstShown_)
        return;
    firstShown_ = true;
    // The first full page comes first; the other pages are built once it had time to show.
    ahead_.start(startupDelayMs);
    if (env_.store->openedJoinRequest())
        setTab(MainTab::group);
}

bool MainView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == detailColumn_ && event->type() == QEvent::Resize) {
        const int w = static_cast<QResizeEvent*>(event)->size().width();
        // Changes of height alone are skipped. A first width of 720 equals the initial
        // detailWidth_, which the constructor has already passed to the curtain.
        if (w > 0 && w != detailWidth_) {
            detailWidth_ = w;
            updateCurtain();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool MainView::focusNextPrevChild(bool next)
{
    // Falls back to Qt's own tab order when the reading-order search does not move the focus.
    return ui::moveFocusInReadingOrder(this, next) || QMainWindow::focusNextPrevChild(next);
}
