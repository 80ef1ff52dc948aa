/*
 * Lays the first-run page out as one scrolling column and keeps it in step with the onboarding
 * model. The constructor builds the header, move card, checklist, failure line and buttons, then
 * connects the model's signals to render(), which reads the state afresh, so no signal has to
 * carry data. User actions travel the other way, as tasks started on the model or, for Resume, on
 * the store. Vertical centring is separate from rendering and runs only on show and resize.
 */
#include "Onboarding/OnboardingView.h"

#include "AppEnvironment.h"
#include "L10n.h"
#include "Onboarding/ChecklistCard.h"
#include "Onboarding/MoveToApplicationsCard.h"
#include "StatusCard/StatusColors.h"
#include "Style.h"
#include "Tasks.h"

#include "kit/Link/NodeStore.h"
#include "kit/Onboarding/OnboardingModel.h"
#include "ui/PageColumn.h"
#include "ui/ButtonLook.h"
#include "ui/ReadingOrder.h"
#include "ui/Tone.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

OnboardingView::OnboardingView(const AppEnvironment& env, QWidget* parent)
    : QWidget(parent), onboarding_(*env.onboarding), store_(*env.store)
{
    Q_ASSERT(env.onboarding && env.store);
    setObjectName(QStringLiteral("onboardingView"));
    const auto& s = style::onboarding;

    // A narrower column than the other pages', with margins of its own.
    const ui::PageColumn page = ui::pageColumn(this, QStringLiteral("onboarding"), s.columnWidth, s.page);
    scroll_ = page.scroll;
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll_);
    QWidget* column = page.column;
    QVBoxLayout* layout = page.layout;
    layout->setSpacing(s.spacing);
    // Centred when the page is shown or resized, and left in place while its rows change, so
    // nothing moves under the pointer when a step advances.
    column_ = column;
    // An adjustable gap, zero until centreColumn() gives it a height; the stretch at the end of
    // the layout takes up the space left below.
    topSpace_ = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    layout->addItem(topSpace_);
    layout->addWidget(header());
    moveCard_ = new MoveToApplicationsCard(onboarding_, column);
    layout->addWidget(moveCard_);
    layout->addWidget(checklistCard());

    failure_ = new QLabel(column);
    failure_->setObjectName(QStringLiteral("onboardingFailure"));
    failure_->setTextFormat(Qt::PlainText);
    failure_->setWordWrap(true);
    failure_->setFont(style::font(style::type.body));
    ui::setTone(failure_, ui::Tone::error);
    failure_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(failure_);
    layout->addWidget(buttons());
    layout->addStretch(1);

    connect(&onboarding_, &kit::OnboardingModel::checklistChanged, this, &OnboardingView::render);
    connect(&onboarding_, &kit::OnboardingModel::failureChanged, this, &OnboardingView::render);
    connect(&onboarding_, &kit::OnboardingModel::crashDataChoiceChanged, this, &OnboardingView::render);
    // Whatever the user did elsewhere (granted access, installed the service) shows when they
    // come back.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            onboarding_.refresh();
    });
    // Has to come last: it touches both cards, the failure line, the Continue button and its
    // shortcuts, and it shows the present state without waiting for a first signal.
    render();
}

QWidget* OnboardingView::header()
{
    const auto& s = style::onboarding;
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("onboardingHeader"));
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(s.headerSpacing);

    // The application's icon; without one its place stays empty.
    auto* icon = new QLabel(header);
    icon->setObjectName(QStringLiteral("onboardingIcon"));
    icon->setFixedSize(s.iconSize, s.iconSize);
    const QIcon appIcon = QApplication::windowIcon();
    // Passing the pixel ratio asks for a sharp picture: at ratio 2, an icon of 64 would be
    // requested at 128 device pixels a side.
    if (!appIcon.isNull())
        icon->setPixmap(appIcon.pixmap(QSize(s.iconSize, s.iconSize), devicePixelRatioF()));
    layout->addWidget(icon, 0, Qt::AlignHCenter);

    auto* title = new QLabel(L10n::text(u"onboarding.title"), header);
    title->setObjectName(QStringLiteral("onboardingTitle"));
    title->setFont(style::font(style::type.title2, QFont::DemiBold));
    title->setAlignment(Qt::AlignHCenter);
    title->setWordWrap(true);
    layout->addWidget(title);

    subtitle_ = new QLabel(L10n::text(u"onboarding.subtitle"), header);
    subtitle_->setObjectName(QStringLiteral("onboardingSubtitle"));
    subtitle_->setFont(style::font(style::type.body));
    subtitle_->setAlignment(Qt::AlignHCenter);
    subtitle_->setWordWrap(true);
    ui::setTone(subtitle_, ui::Tone::secondary);
    layout->addWidget(subtitle_);
    return header;
}

QWidget* OnboardingView::checklistCard()
{
    auto* card = new ChecklistCard(onboarding_, this);
    connect(card, &ChecklistCard::resumeRequested, this, &OnboardingView::resumeSharing);
    // render() fetches this effect back from the card and casts it without a check, so the card
    // must keep an effect of exactly this type. The card owns it.
    auto* opacity = new QGraphicsOpacityEffect(card);
    opacity->setOpacity(1);
    card->setGraphicsEffect(opacity);
    checklistCard_ = card;
    return card;
}

QWidget* OnboardingView::buttons()
{
    const auto& s = style::onboarding;
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, s.buttonsTopPadding, 0, 0);

    auto* quit = new QPushButton(L10n::text(u"onboarding.quit"), row);
    quit->setObjectName(QStringLiteral("quitButton"));
    quit->setMinimumHeight(s.largeControlHeight);
    quit->setAutoDefault(false);
    // At once, without asking: nothing is lost by quitting here.
    connect(quit, &QPushButton::clicked, this, [] { QCoreApplication::quit(); });
    layout->addWidget(quit);
    layout->addStretch(1);

    continue_ = new QPushButton(L10n::text(u"onboarding.continue"), row);
    ui::makeProminent(continue_);
    continue_->setObjectName(QStringLiteral("continueButton"));
    continue_->setMinimumHeight(s.largeControlHeight);
    connect(continue_, &QPushButton::clicked, this, &OnboardingView::continueToTabs);
    layout->addWidget(continue_);

    // Return acts as Continue anywhere in the window, only while Continue may be pressed.
    returnKey_ = new QShortcut(QKeySequence(Qt::Key_Return), this);
    enterKey_ = new QShortcut(QKeySequence(Qt::Key_Enter), this);
    for (QShortcut* key : {returnKey_, enterKey_}) {
        key->setContext(Qt::WindowShortcut);
        connect(key, &QShortcut::activated, this, [this] {
            if (continue_->isEnabled())
                continueToTabs();
        });
    }
    return row;
}

// Sets each part from the model's present state and remembers nothing between calls, so the
// connected signals may arrive in any order or more than once.
void OnboardingView::render()
{
    const kit::OnboardingChecklist checklist = onboarding_.checklist();

    moveCard_->setVisible(checklist.needsMove);
    // A move comes first: the steps below wait for it and do not respond.
    static_cast<QGraphicsOpacityEffect*>(checklistCard_->graphicsEffect())
        ->setOpacity(checklist.needsMove ? style::onboarding.blockedOpacity : 1.0);
    // The opacity changes only the look; disabling the card is what keeps clicks and keys from its
    // controls.
    checklistCard_->setEnabled(!checklist.needsMove);

    checklistCard_->render(checklist);

    const std::optional<kit::OnboardingFailure> failure = onboarding_.failure();
    failure_->setText(failure ? L10n::onboardingFailure(*failure) : QString());
    failure_->setVisible(failure.has_value());

    // The button and both shortcuts switch together, so the keyboard cannot continue while the
    // button is disabled.
    const bool ready = checklist.isReady();
    continue_->setEnabled(ready);
    returnKey_->setEnabled(ready);
    enterKey_->setEnabled(ready);
}

void OnboardingView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    centreColumn();
}

void OnboardingView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    centreColumn();
}

// Puts half of the spare height above the content. The column's size hint already includes the
// current gap, so that is subtracted first; otherwise each call would build on the result of the
// last. With a hint of 500 that includes a gap of 100, the content is 400: room of 700 gives a gap
// of 150, while room of 300 gives max(0, -50) = 0, so tall content starts at the top and scrolls.
void OnboardingView::centreColumn()
{
    const int content = column_->sizeHint().height() - topSpace_->sizeHint().height();
    const int room =
        scroll_->viewport()->height() - style::onboarding.page.top() - style::onboarding.page.bottom();
    const int top = std::max(0, (room - content) / 2);
    if (top == topSpace_->sizeHint().height())
        return;
    // A spacer does not tell its layout about a new size, so the layout has to be invalidated by
    // hand.
    topSpace_->changeSize(0, top, QSizePolicy::Minimum, QSizePolicy::Fixed);
    column_->layout()->invalidate();
}

void OnboardingView::continueToTabs()
{
    // No busy flag: a second press while the first runs is the model's to ignore.
    runTask(this, onboarding_.continueToTabs());
}

namespace {

// The request and the task are named locals, so they live in the coroutine's frame until the await
// ends. The store is held by plain pointer and must outlive the task.
QCoro::Task<void> resumeThrough(kit::NodeStore* store)
{
    kit::IPCRequest request = kit::IPCRequest::resumeSharing();
    auto task = store->perform(std::move(request));
    co_await task;
}

}  // namespace

void OnboardingView::resumeSharing()
{
    // The row changes only when the node reports another state; a failure is dropped.
    runTask(this, resumeThrough(&store_));
}

bool OnboardingView::focusNextPrevChild(bool next)
{
    // Qt's own tab order takes over when the reading-order search reports that it did not move the
    // focus.
    return ui::moveFocusInReadingOrder(this, next) || QWidget::focusNextPrevChild(next);
}
