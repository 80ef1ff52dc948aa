/*
 * Builds the main window: a toolbar above a stack of two layouts, the sidebar with one page beside
 * it, and the onboarding flow. The constructor creates the widgets first and then connects the
 * store and the onboarding model, whose signals lead to methods that read the current state again.
 * A tab choice, from the list or from an opened join request, goes through setTab, which keeps
 * tab_, the selected row and the page in step. The sidebar and onboarding states together decide
 * what the toolbar shows, the minimum size and whether the badge timer runs.
 */
#include "MainView.h"

#include "Appearance.h"
#include "AuroraWordmark.h"
#include "CurtainWidth.h"
#include "L10n.h"
#include "ReduceMotion.h"
#include "SessionLockViews.h"
#include "StatusCard.h"
#include "Symbol.h"
#include "TitlebarStatus.h"
#include "UnreachableBanner.h"
#include "UpdateCheck/UpdateIndicator.h"
#include "Arrangement/ArrangementTab.h"
#include "Feedback/FeedbackTab.h"
#include "Glimmet/GlimmetTab.h"
#include "Group/GroupTab.h"
#include "Onboarding/OnboardingView.h"
#include "Settings/SettingsTab.h"
#include "kit/NodeStore.h"
#include "kit/OnboardingModel.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

constexpr int sidebarWidth = 190;
// Used for both the banner slide and the layout fade, so a change here alters the two alike.
constexpr int animationMs = 250;

bool reduceMotion()
{
    return ReduceMotion::enabled();
}

// Paints the pending-request count at the trailing end of the Group row.
class SidebarDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Draws in three layers: the rounded selection, the base class's icon and text, then the count
    // capsule. The base paint calls initStyleOption on its own copy of the option, which is where
    // the icon is recoloured.
    void paint(QPainter* painter, const QStyleOptionViewItem& given, const QModelIndex& index) const override
    {
        // The sidebar look: a rounded selection inset from the edges instead of a full-width bar.
        QStyleOptionViewItem option(given);
        // Read before the flags go: with State_Selected removed the base class draws no bar of its
        // own, and the colours below depend on this variable.
        const bool selected = option.state & QStyle::State_Selected;
        option.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
        if (selected) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            QColor fill = option.palette.color(QPalette::Highlight);
            painter->setBrush(fill);
            painter->drawRoundedRect(QRectF(option.rect).adjusted(0.5, 1.5, -0.5, -1.5), 6, 6);
            painter->restore();
            // Without State_Selected the base class takes the normal text colour, so the selected
            // colour is put in its place.
            option.palette.setColor(QPalette::Text, option.palette.color(QPalette::HighlightedText));
            option.palette.setColor(QPalette::WindowText, option.palette.color(QPalette::HighlightedText));
        }
        // Moves the icon and text in from the selection's left edge; the right edge stays, so the
        // capsule is not shifted.
        option.rect.adjust(6, 0, 0, 0);
        QStyledItemDelegate::paint(painter, option, index);
        const int count = index.data(MainView::BadgeRole).toInt();
        if (count < 1)
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QFont f = option.font;
        f.setPixelSize(11);
        f.setWeight(QFont::DemiBold);
        painter->setFont(f);
        const QFontMetrics fm(f);
        const QString text = QLocale().toString(count);
        const int h = fm.height() + 2;
        // At least as wide as high, so a short count gives a circle: with a font height of 14 and
        // a digit 5 pixels wide, h is 16 and w is max(16, 15) = 16. A text 14 pixels wide gives
        // 24.
        const int w = std::max(h, fm.horizontalAdvance(text) + 10);
        // Anchored to the trailing edge, so a longer count grows to the left, towards the title.
        const QRect capsule(option.rect.right() - 8 - w, option.rect.center().y() - h / 2, w, h);
        const QColor ink = selected ? option.palette.color(QPalette::HighlightedText) : option.palette.color(QPalette::Text);
        QColor fill = ink;
        fill.setAlphaF(selected ? 0.25f : 0.12f);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(capsule, h / 2.0, h / 2.0);
        QColor textColor = ink;
        textColor.setAlphaF(selected ? 1.0f : 0.7f);
        painter->setPen(textColor);
        painter->drawText(capsule, Qt::AlignCenter, text);
        painter->restore();
    }

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // On the selection the symbol takes the selected text's colour.
        const auto* view = qobject_cast<const QAbstractItemView*>(option->widget);
        // The selection model is asked because paint has already removed State_Selected from the
        // option.
        if (view && view->selectionModel() && view->selectionModel()->isSelected(index))
            option->icon = Symbol::icon(MainTabs::symbol(static_cast<MainTab>(index.data(MainView::TabRole).toInt())),
                                        option->palette.color(QPalette::HighlightedText));
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // A floor, not a fixed height: a larger font can still make the rows taller.
        s.setHeight(std::max(s.height(), 28));
        return s;
    }
};

// The sidebar column: a faint tint that sets it apart from the detail column, and a hairline
// along its trailing edge.
class SidebarPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const bool dark = Appearance::isDark(this);
        // Both tints are nearly transparent, alpha 10 and 8 out of 255 or about 4 and 3 percent,
        // so the window background shows through.
        p.fillRect(rect(), dark ? QColor(255, 255, 255, 10) : QColor(0, 0, 0, 8));
        QColor line = Appearance::primary(this);
        line.setAlphaF(0.12f);
        p.fillRect(QRect(width() - 1, 0, 1, height()), line);
    }
};

}  // namespace

// Holds the unreachable banner: slides it in from the top while fading it in, and back out.
class BannerSlot : public QWidget {
public:
    explicit BannerSlot(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("bannerSlot"));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        banner_ = new UnreachableBanner(this);
        opacity_ = new QGraphicsOpacityEffect(banner_);
        banner_->setGraphicsEffect(opacity_);
        animation_ = new QVariantAnimation(this);
        animation_->setDuration(animationMs);
        animation_->setEasingCurve(QEasingCurve::InOutCubic);
        connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setProgress(v.toDouble()); });
        connect(animation_, &QVariantAnimation::finished, this, [this] {
            // The same animation runs both ways, so shown_ tells which one has ended; after
            // sliding out, the hidden slot takes no part in the layout.
            if (!shown_)
                hide();
        });
        // Comes after banner_ and opacity_ are made, because setProgress uses both.
        setProgress(0);
        hide();
    }

    UnreachableBanner* banner() const { return banner_; }
    bool isShownState() const { return shown_; }

    void setShown(bool shown, bool animated)
    {
        // Nothing to do when the slot already rests at the wanted end or is on its way there;
        // restarting would begin a fresh 250 ms from the middle.
        if (shown == shown_ && (animation_->state() == QAbstractAnimation::Running || progress_ == (shown ? 1.0 : 0.0)))
            return;
        // Set before the animation starts, because the finished handler reads it to decide whether
        // to hide.
        shown_ = shown;
        animation_->stop();
        const double target = shown ? 1.0 : 0.0;
        // Sliding in needs the slot visible from the first step; sliding out hides it at the end
        // instead.
        if (shown)
            show();
        if (!animated) {
            setProgress(target);
            if (!shown)
                hide();
            return;
        }
        // Starts from the present position rather than the far end, so a turn halfway does not
        // jump: reversed at 0.4 while opening, the slot closes from 0.4 to 0.
        animation_->setStartValue(progress_);
        animation_->setEndValue(target);
        animation_->start();
    }

    QSize sizeHint() const override { return QSize(banner_->sizeHint().width(), currentHeight()); }
    // A minimum width of 0 keeps a long banner text from forcing the column wider.
    QSize minimumSizeHint() const override { return QSize(0, currentHeight()); }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        place();
    }

private:
    // heightForWidth gives -1 for a widget whose height does not depend on its width, and the size
    // hint is used then. The width is raised to at least 1 because the slot may not have been laid
    // out yet.
    int fullHeight() const { return banner_->heightForWidth(std::max(1, width())) > 0 ? banner_->heightForWidth(std::max(1, width())) : banner_->sizeHint().height(); }
    int currentHeight() const { return qRound(fullHeight() * progress_); }

    // Opacity, slot height and banner offset all follow from p, which runs from 0 (closed) to 1
    // (open).
    void setProgress(double p)
    {
        progress_ = p;
        opacity_->setOpacity(p);
        // The fixed height is what moves the content below, as the layout gives the page whatever
        // the slot leaves.
        setFixedHeight(currentHeight());
        place();
    }

    void place()
    {
        const int h = fullHeight();
        // The banner keeps its full height with its bottom edge on the slot's bottom edge, so the
        // part above is clipped. With a full height of 60 and progress 0.25 the slot is 15 high
        // and the banner's top is at -45.
        banner_->setGeometry(0, currentHeight() - h, width(), h);
    }

    UnreachableBanner* banner_ = nullptr;
    QGraphicsOpacityEffect* opacity_ = nullptr;
    QVariantAnimation* animation_ = nullptr;
    double progress_ = 0;
    // The state aimed at, not what is on screen: it is already false while the banner is still
    // sliding out.
    bool shown_ = false;
};

namespace MainTabs {

// This is also the row order of the sidebar. refreshGroupBadge writes to row 0, so the group tab
// has to stay first.
QList<MainTab> all()
{
    return {MainTab::group, MainTab::arrangement, MainTab::glimmet, MainTab::settings, MainTab::feedback};
}

QString titleKey(MainTab tab)
{
    // There is no default branch, so a compiler that checks switches over enums can point out a
    // tab without a title. QT_TRID_NOOP just marks the key for the translation tools; title does
    // the lookup.
    switch (tab) {
    case MainTab::group: return QString::fromLatin1(QT_TRID_NOOP("tabs.group"));
    case MainTab::arrangement: return QString::fromLatin1(QT_TRID_NOOP("tabs.arrangement"));
    case MainTab::glimmet: return QString::fromLatin1(QT_TRID_NOOP("tabs.glimmet"));
    case MainTab::settings: return QString::fromLatin1(QT_TRID_NOOP("tabs.settings"));
    case MainTab::feedback: return QString::fromLatin1(QT_TRID_NOOP("tabs.feedback"));
    }
    // Reached only when a number outside the enumerators was cast to MainTab.
    return {};
}

QString title(MainTab tab)
{
    return L10n::text(titleKey(tab));
}

QString symbol(MainTab tab)
{
    switch (tab) {
    case MainTab::group: return Symbol::name(u"person.2").toString();
    case MainTab::arrangement: return Symbol::name(u"rectangle.2.swap").toString();
    case MainTab::glimmet: return Symbol::name(u"circle.hexagongrid").toString();
    case MainTab::settings: return Symbol::name(u"gearshape").toString();
    case MainTab::feedback: return Symbol::name(u"bubble.left").toString();
    }
    return {};
}

// The capsule is merely painted, so assistive tools learn the count through this name. Below 1 it
// is the plain title, matching the delegate, which then paints no capsule.
QString groupRowAccessibleName(int pendingCount)
{
    if (pendingCount < 1)
        return title(MainTab::group);
    return L10n::counted(u"tabs.group.requests", pendingCount);
}

}  // namespace MainTabs

// ---------------------------------------------------------------------------------------------

MainView::MainView(const AppEnvironment& env, std::shared_ptr<kit::FeedbackSending> feedbackSender, QWidget* parent)
    : QMainWindow(parent), env_(env)
{
    setObjectName(QStringLiteral("mainView"));
    // Created before the layouts, since showPage hands it to the feedback page by reference. The
    // window owns this one form, so it outlives the pages that showPage deletes, and the
    // onboarding sheet shares it.
    feedback_ = std::make_unique<kit::FeedbackForm>(
        QCoreApplication::applicationVersion(), std::move(feedbackSender),
        [store = env_.store] { return kit::FeedbackDiagnostics::collect(*store); });

    // Comes before the layouts and the View menu: updateCurtain writes to the wordmark made here,
    // and the menu takes sidebarAction_.
    buildToolbar();

    layouts_ = new QStackedWidget(this);
    layouts_->setObjectName(QStringLiteral("layouts"));
    splitLayout_ = buildSplitLayout();
    onboardingLayout_ = buildOnboardingLayout();
    layouts_->addWidget(splitLayout_);
    layouts_->addWidget(onboardingLayout_);
    setCentralWidget(layouts_);

    // The menu and the toolbar hold the same action, so the text and visibility set on it later
    // reach both.
    auto* viewMenu = menuBar()->addMenu(L10n::text(u"menu.view"));
    viewMenu->addAction(sidebarAction_);

    badgeTimer_ = new QTimer(this);
    badgeTimer_->setObjectName(QStringLiteral("groupBadgeTimer"));
    badgeTimer_->setInterval(1000);
    connect(badgeTimer_, &QTimer::timeout, this, [this] { refreshGroupBadge(kit::MonotonicClock::now()); });
    updateBadgeTimer();

    kit::NodeStore& store = *env_.store;
    const kit::NodeSlices slices = store.slices();
    // Remembered before the signal is connected, so the first onSlicesChanged compares with the
    // state the window was built from.
    lastConfigurator_ = slices.configurator;
    lastConfig_ = slices.config;
    connect(&store, &kit::NodeStore::slicesChanged, this, &MainView::onSlicesChanged);
    connect(&store, &kit::NodeStore::joinDeadlinesChanged, this, [this] { refreshGroupBadge(kit::MonotonicClock::now()); });
    connect(&store, &kit::NodeStore::openedJoinRequestChanged, this, &MainView::onOpenedJoinRequestChanged);
    connect(&store, &kit::NodeStore::updateNoticeChanged, this, &MainView::updateCurtain);
    connect(&store, &kit::NodeStore::overviewChanged, this, &MainView::updateCurtain);
    connect(env_.onboarding, &kit::OnboardingModel::presentedChanged, this, [this] { applyLayout(true); });
    connect(env_.onboarding, &kit::OnboardingModel::showsUnreachableBannerChanged, this, [this] { applyBanner(true); });

    // The starting state appears at once; the connections above animate later changes.
    applyLayout(false);
    applyBanner(false);
    refreshGroupBadge(kit::MonotonicClock::now());
}

// Members are destroyed before the base class deletes its child widgets, so left to themselves the
// pages would still exist when feedback_ is gone.
MainView::~MainView()
{
    // The pages and the sheet hold the feedback form by reference: they go before it does.
    delete feedbackSheet_;
    delete page_;
    delete onboardingView_;
}

void MainView::buildToolbar()
{
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("mainToolbar"));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    // Qt offers to hide a toolbar through the context menu and the toggle action; both are closed
    // off, since this toolbar carries the lock, status and update controls.
    toolbar_->setContextMenuPolicy(Qt::PreventContextMenu);
    toolbar_->toggleViewAction()->setEnabled(false);
    // The toolbar's own buttons draw their symbols at the size the lock and update buttons use.
    toolbar_->setIconSize(QSize(18, 18));
    addToolBar(Qt::TopToolBarArea, toolbar_);

    sidebarAction_ = new QAction(this);
    sidebarAction_->setObjectName(QStringLiteral("toggleSidebarAction"));
    sidebarAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
    sidebarAction_->setShortcutContext(Qt::WindowShortcut);
    connect(sidebarAction_, &QAction::triggered, this, [this] { setSidebarShown(!sidebarShown_); });
    toolbar_->addAction(sidebarAction_);

    // One row across the toolbar: an empty leading third, the principal place in the centre,
    // and the primary-action place at the trailing end.
    titleRow_ = new QWidget(toolbar_);
    titleRow_->setObjectName(QStringLiteral("titleRow"));
    // Ignored lets the row take all the width the toolbar has left, whatever its own size hint is,
    // which the centring below needs.
    titleRow_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* grid = new QGridLayout(titleRow_);
    grid->setContentsMargins(0, 0, 4, 0);
    grid->setHorizontalSpacing(0);
    // Equal stretch on columns 0 and 2 keeps the wordmark in the middle as long as the trailing
    // widgets fit in their share of the row.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    principalPlace_ = new QWidget(titleRow_);
    principalPlace_->setObjectName(QStringLiteral("principalPlace"));
    auto* principal = new QHBoxLayout(principalPlace_);
    principal->setContentsMargins(0, 0, 0, 0);
    wordmark_ = new AuroraWordmark(principalPlace_);
    wordmark_->setObjectName(QStringLiteral("wordmark"));
    principal->addWidget(wordmark_);
    grid->addWidget(principalPlace_, 0, 1, Qt::AlignCenter);

    auto* trailing = new QWidget(titleRow_);
    auto* trailingRow = new QHBoxLayout(trailing);
    trailingRow->setContentsMargins(0, 0, 0, 0);
    trailingRow->setSpacing(4);
    trailingRow->addStretch(1);
    primaryPlace_ = new QWidget(trailing);
    primaryPlace_->setObjectName(QStringLiteral("primaryPlace"));
    auto* primary = new QHBoxLayout(primaryPlace_);
    primary->setContentsMargins(0, 0, 0, 0);
    updateIndicator_ = new UpdateIndicator(*env_.store, primaryPlace_);
    updateIndicator_->setObjectName(QStringLiteral("updateIndicator"));
    primary->addWidget(updateIndicator_);
    trailingRow->addWidget(primaryPlace_);

    // Stands in for the sidebar's status card: applySidebar shows it in the split layout while the
    // sidebar is closed.
    statusGroup_ = new QWidget(trailing);
    statusGroup_->setObjectName(QStringLiteral("toolbarStatusGroup"));
    auto* group = new QHBoxLayout(statusGroup_);
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(2);
    titlebarStatus_ = new TitlebarStatus(*env_.store, [this] { setSidebarShown(true); }, statusGroup_);
    group->addWidget(titlebarStatus_);
    toolbarLockButton_ = new SessionLockButton(*env_.lock, statusGroup_);
    toolbarLockButton_->setObjectName(QStringLiteral("toolbarLockButton"));
    toolbarLockButton_->setCardLook(false);
    toolbarLockButton_->setAutoRaise(true);
    group->addWidget(toolbarLockButton_);
    trailingRow->addWidget(statusGroup_);

    // Shown during onboarding in place of the feedback tab, which cannot be reached while the
    // split layout is covered.
    onboardingFeedbackButton_ = new QToolButton(trailing);
    onboardingFeedbackButton_->setObjectName(QStringLiteral("onboardingFeedbackButton"));
    onboardingFeedbackButton_->setAutoRaise(true);
    onboardingFeedbackButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    onboardingFeedbackButton_->setText(MainTabs::title(MainTab::feedback));
    onboardingFeedbackButton_->setIcon(Symbol::icon(MainTabs::symbol(MainTab::feedback), Appearance::primary(this)));
    onboardingFeedbackButton_->setAccessibleName(MainTabs::title(MainTab::feedback));
    connect(onboardingFeedbackButton_, &QToolButton::clicked, this, &MainView::showOnboardingFeedback);
    trailingRow->addWidget(onboardingFeedbackButton_);

    grid->addWidget(trailing, 0, 2);
    toolbar_->addWidget(titleRow_);
}

QWidget* MainView::buildSplitLayout()
{
    // The sidebar keeps its width; the detail column takes the rest.
    auto* split = new QWidget(this);
    split->setObjectName(QStringLiteral("splitLayout"));
    auto* columns = new QHBoxLayout(split);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);

    sidebar_ = new SidebarPanel(split);
    sidebar_->setObjectName(QStringLiteral("sidebar"));
    sidebar_->setFixedWidth(sidebarWidth);
    auto* sidebarColumn = new QVBoxLayout(sidebar_);
    sidebarColumn->setContentsMargins(0, 0, 0, 0);
    sidebarColumn->setSpacing(0);

    list_ = new QListWidget(sidebar_);
    list_->setObjectName(QStringLiteral("sidebarList"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setIconSize(QSize(16, 16));
    // A view does not take ownership of its delegate, so the list is made its parent.
    list_->setItemDelegate(new SidebarDelegate(list_));
    // Without a fill of their own the list and its viewport let the sidebar's tint show through.
    list_->viewport()->setAutoFillBackground(false);
    list_->setAutoFillBackground(false);
    list_->setSpacing(0);
    list_->setMouseTracking(false);
    for (MainTab tab : MainTabs::all()) {
        auto* item = new QListWidgetItem(Symbol::icon(MainTabs::symbol(tab), Appearance::primary(this)),
                                         MainTabs::title(tab), list_);
        item->setData(TabRole, static_cast<int>(tab));
        item->setData(Qt::AccessibleTextRole, MainTabs::title(tab));
        item->setData(BadgeRole, 0);
    }
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        // An empty selection becomes an empty tab, for which setTab shows the group page. The
        // comparison with tab_ drops selections that change nothing.
        const QList<QListWidgetItem*> selected = list_->selectedItems();
        std::optional<MainTab> tab;
        if (!selected.isEmpty())
            tab = static_cast<MainTab>(selected.first()->data(TabRole).toInt());
        if (tab != tab_)
            setTab(tab);
    });
    auto* listInset = new QVBoxLayout;
    // The right margin is one pixel wider than the left, the width of the hairline painted along
    // the sidebar's trailing edge.
    listInset->setContentsMargins(8, 8, 9, 0);
    listInset->addWidget(list_);
    sidebarColumn->addLayout(listInset, 1);

    statusCard_ = new StatusCard(env_, sidebar_);
    sidebarColumn->addWidget(statusCard_, 0);

    detailColumn_ = new QWidget(split);
    detailColumn_->setObjectName(QStringLiteral("detailColumn"));
    // eventFilter learns the column's width from its resize events, and the wordmark's curtain
    // width is worked out from it.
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

    // These two calls need list_ and pageHost_, so they come last. With no tab chosen no row is
    // selected, yet the group page is shown.
    syncSelection();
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
    // Stays empty until applyLayout creates the flow, so a window that does not need onboarding
    // never builds it.
    onboardingHost_ = new QVBoxLayout;
    onboardingHost_->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(onboardingHost_, 1);
    return column;
}

bool MainView::onboardingLayoutShown() const
{
    return layouts_->currentWidget() == onboardingLayout_;
}

void MainView::applyLayout(bool animated)
{
    const bool presented = env_.onboarding->presented();
    // Without this a repeated signal would restart the fade on a layout already in view.
    if (layoutPresented_ == presented)
        return;
    layoutPresented_ = presented;

    if (presented) {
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

    sidebarAction_->setVisible(!presented);
    sidebarAction_->setEnabled(!presented);
    principalPlace_->setVisible(!presented);
    primaryPlace_->setVisible(!presented);
    onboardingFeedbackButton_->setVisible(presented);
    // The status group, the minimum size and the badge timer depend on the onboarding state too.
    applySidebar();

    QWidget* incoming = layouts_->currentWidget();
    if (animated && !reduceMotion()) {
        auto* effect = new QGraphicsOpacityEffect(incoming);
        // Transparent before the animation's first step, so the new layout does not flash at full
        // strength.
        effect->setOpacity(0);
        incoming->setGraphicsEffect(effect);
        auto* fade = new QPropertyAnimation(effect, "opacity", incoming);
        fade->setDuration(animationMs);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        // An opacity effect makes Qt draw the whole layout offscreen first, so it is removed once
        // the fade is over.
        connect(fade, &QPropertyAnimation::finished, incoming, [incoming] { incoming->setGraphicsEffect(nullptr); });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        incoming->setGraphicsEffect(nullptr);
    }
}

// Both slots are set, whichever layout is in front, so the banner is already right when the stack
// switches.
void MainView::applyBanner(bool animated)
{
    const bool shown = env_.onboarding->showsUnreachableBanner();
    const bool animate = animated && !reduceMotion();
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

// Derives everything that depends on the sidebar from sidebarShown_ and the onboarding state, so
// calling it twice gives the same result. applyLayout and setSidebarShown both end up here.
void MainView::applySidebar()
{
    const bool presented = env_.onboarding->presented();
    sidebar_->setVisible(sidebarShown_);
    statusGroup_->setVisible(!presented && !sidebarShown_);
    sidebarAction_->setText(sidebarShown_ ? L10n::text(u"menu.hideSidebar") : L10n::text(u"menu.showSidebar"));
    sidebarAction_->setToolTip(sidebarAction_->text());
    sidebarAction_->setIcon(Symbol::icon(u"sidebar.left", Appearance::secondary(this)));
    applyMinimumSize();
    updateCurtain();
    updateBadgeTimer();
}

// Runs after a change of the sidebar or the layout. A timer that is already active is left alone,
// because a restart would put off its next tick.
void MainView::updateBadgeTimer()
{
    if (badgeTimer_ == nullptr)
        return;
    // The group row counts down only while it can be seen; it catches up when it comes back.
    const bool rowShown = !env_.onboarding->presented() && sidebarShown_;
    if (!rowShown) {
        badgeTimer_->stop();
    } else if (!badgeTimer_->isActive()) {
        // Requests may have run out while the timer stood still, so the badge is refreshed first
        // instead of showing an old number for up to a second.
        refreshGroupBadge(kit::MonotonicClock::now());
        badgeTimer_->start();
    }
}

void MainView::applyMinimumSize()
{
    const bool presented = env_.onboarding->presented();
    // With the sidebar open, 851 less its 190 pixels leaves 661 for the page, about the 660 it
    // gets without the sidebar.
    const int width = (presented || !sidebarShown_) ? 660 : 851;
    setMinimumSize(width, 520);
}

double MainView::currentCurtainWidth() const
{
    // The result depends on the column's size, the sidebar and the update notice, so updateCurtain
    // has to run after a change to any of them.
    return curtainWidth(detailWidth_, sidebarShown_, env_.store->updateNotice().has_value());
}

void MainView::updateCurtain()
{
    const kit::StatusOverview overview = env_.store->overview();
    wordmark_->setChip(overview.chip);
    // While the store has no value for running, the wordmark is treated as not running.
    wordmark_->setRunning(overview.running.value_or(false));
    wordmark_->setCurtainWidth(currentCurtainWidth());
}

// tab_ is set first, because syncSelection reads it. Code that wants another tab should come
// through here rather than select a row itself.
void MainView::setTab(std::optional<MainTab> tab)
{
    tab_ = tab;
    syncSelection();
    showPage(tab_.value_or(MainTab::group));
}

void MainView::syncSelection()
{
    // Without the block clearSelection would report an empty selection, and the handler in
    // buildSplitLayout would reset tab_ in the middle of this method.
    const QSignalBlocker block(list_);
    list_->clearSelection();
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        if (tab_ && item->data(TabRole).toInt() == static_cast<int>(*tab_)) {
            item->setSelected(true);
            // Moves the keyboard position to the row; NoUpdate leaves the selection as the line
            // above set it.
            list_->setCurrentItem(item, QItemSelectionModel::NoUpdate);
        }
    }
    list_->viewport()->update();
}

void MainView::showPage(MainTab kind)
{
    // Choosing the same tab again keeps the page and whatever state it holds. page_ is tested too,
    // because the first call has no page to keep.
    if (pageKind_ == kind && page_)
        return;
    pageKind_ = kind;
    // A page is built afresh each time its tab becomes selected.
    delete page_;
    QWidget* page = nullptr;
    switch (kind) {
    case MainTab::group: page = new GroupTab(env_, detailColumn_); break;
    case MainTab::arrangement: page = new ArrangementTab(env_, detailColumn_); break;
    case MainTab::glimmet: page = new GlimmetTab(env_, detailColumn_); break;
    case MainTab::settings: page = new SettingsTab(env_, detailColumn_); break;
    case MainTab::feedback: page = new FeedbackTab(*feedback_, detailColumn_); break;
    }
    page_ = page;
    pageHost_->addWidget(page, 1);
    // A child added to a parent that is already visible stays hidden until it is shown.
    page->show();
}

void MainView::refreshGroupBadge(kit::Instant now)
{
    const kit::NodeStore& store = *env_.store;
    // The count depends on the time as well as on the requests, which is why a timer calls this
    // without any signal from the store.
    badgeCount_ = store.joinDeadlines().pendingCount(store.slices().requests, now);
    QListWidgetItem* item = list_->item(0);
    // The item is written to only when something differs: going from 2 to 1 changes both the count
    // and the name, while staying at 2 touches neither.
    if (item->data(BadgeRole).toInt() != badgeCount_)
        item->setData(BadgeRole, badgeCount_);
    const QString name = MainTabs::groupRowAccessibleName(badgeCount_);
    if (item->data(Qt::AccessibleTextRole).toString() != name)
        item->setData(Qt::AccessibleTextRole, name);
}

void MainView::onSlicesChanged()
{
    const kit::NodeSlices slices = env_.store->slices();
    const bool configuratorChanged = slices.configurator != lastConfigurator_;
    const bool configChanged = slices.config != lastConfig_;
    // Stored before the updates, so that a nested call would compare with the present parts and
    // not find the same change again.
    lastConfigurator_ = slices.configurator;
    lastConfig_ = slices.config;
    // Each changed part re-evaluates the onboarding model once, as two separate observers would.
    if (configuratorChanged)
        env_.onboarding->update();
    if (configChanged)
        env_.onboarding->update();
    // The requests are among the slices, so the badge may have changed even when the two parts
    // above have not.
    refreshGroupBadge(kit::MonotonicClock::now());
}

void MainView::onOpenedJoinRequestChanged()
{
    // When the opened request is cleared the tab stays where it is. During onboarding the page is
    // switched behind the flow and is in place when the split layout returns.
    if (env_.store->openedJoinRequest())
        setTab(MainTab::group);
}

void MainView::showOnboardingFeedback()
{
    // One sheet at a time. Nothing here resets feedbackSheet_ after closing, so the test relies on
    // a pointer that empties itself when the dialog is destroyed.
    if (feedbackSheet_) {
        feedbackSheet_->raise();
        feedbackSheet_->activateWindow();
        return;
    }
    auto* sheet = new QDialog(this);
    sheet->setObjectName(QStringLiteral("onboardingFeedbackSheet"));
    // Done and Escape both go through reject, which deletes a dialog with this attribute just as
    // close does.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setWindowTitle(MainTabs::title(MainTab::feedback));
    sheet->setFixedSize(620, 560);
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new FeedbackTab(*feedback_, sheet), 1);

    auto* bar = new QWidget(sheet);
    bar->setObjectName(QStringLiteral("sheetBottomBar"));
    bar->setAutoFillBackground(true);
    bar->setBackgroundRole(QPalette::Button);
    auto* barRow = new QHBoxLayout(bar);
    barRow->addStretch(1);
    auto* done = new QPushButton(L10n::text(u"feedback.done"), bar);
    done->setObjectName(QStringLiteral("feedbackDoneButton"));
    // Otherwise Enter in one of the sheet's fields could press Done and close it.
    done->setAutoDefault(false);
    // Escape closes the sheet through the dialog's own reject.
    connect(done, &QPushButton::clicked, sheet, &QDialog::reject);
    barRow->addWidget(done);
    column->addWidget(bar);

    feedbackSheet_ = sheet;
    // open() returns at once and runs no loop of its own, so this method ends while the sheet is
    // still up.
    sheet->open();
}

void MainView::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (firstShown_)
        return;
    firstShown_ = true;
    // A request opened before the constructor connected to the store sent this window no signal,
    // so it is looked up here. Later shows skip this and keep the tab that was chosen.
    if (env_.store->openedJoinRequest())
        setTab(MainTab::group);
}

bool MainView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == detailColumn_ && event->type() == QEvent::Resize) {
        const int w = static_cast<QResizeEvent*>(event)->size().width();
        // A change of height alone gives the same width and is skipped, as is a width of 0.
        if (w > 0 && w != detailWidth_) {
            detailWidth_ = w;
            updateCurtain();
        }
    }
    // The filter just listens: the resize goes on to the column, whose layout needs it.
    return QMainWindow::eventFilter(watched, event);
}
