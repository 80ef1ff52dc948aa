/*
 * Builds the page and keeps it in step with the editor and the canvas state, whose signals lead to
 * refresh(), directly or through failureChanged(). refresh() works out the buttons, the capsule
 * and the preview from the present state, not from what changed, so repeating it does no harm.
 * Three members steer it: errorHidden_ says the capsule's time has run out, tabShown_ that the
 * page is on screen, and published_ what the publisher was last given. Hiding or destroying the
 * page withdraws the preview directly, past the comparison in publishPreview().
 */
#include "Arrangement/ArrangementTab.h"

#include "AppEnvironment.h"
#include "Arrangement/ArrangementCanvasState.h"
#include "Arrangement/ArrangementCanvasView.h"
#include "Arrangement/ArrangementInspector.h"
#include "Arrangement/FailureCapsule.h"
#include "Arrangement/ZoomControls.h"
#include "Arrangement/ArrangementTexts.h"
#include "L10n.h"
#include "Style.h"
#include "Tasks.h"
#include "kit/Arrangement/ArrangementEditor.h"
#include "kit/Arrangement/CrossingPreviewPublisher.h"
#include "ui/Divider.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include "ui/ConfirmDestructive.h"
#include "ui/NodeText.h"
#include "ui/ReadingOrder.h"
#include "ui/Tone.h"

#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace kit;

namespace {

// A vertical rule 28 points tall between the page's own actions and the view's.
QWidget* verticalRule(QWidget* parent)
{
    auto* rule = new QFrame(parent);
    rule->setFrameShape(QFrame::VLine);
    rule->setFixedHeight(28);
    rule->setForegroundRole(QPalette::Mid);
    return rule;
}

}  // namespace

ArrangementTab::ArrangementTab(const AppEnvironment& env, QWidget* parent)
    : QWidget(parent), editor_(*env.editor), publisher_(*env.crossingPreview)
{
    Q_ASSERT(env.editor && env.crossingPreview);
    setObjectName(QStringLiteral("arrangementTab"));
    // Made first because the canvas, the inspector and the zoom controls are each given a
    // reference to it.
    state_ = new ArrangementCanvasState(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // This area has no layout of its own, since the canvas, the empty text and the capsule overlap
    // in it. placeOverlays() sets their geometry by hand.
    canvasArea_ = new QWidget(this);
    canvasArea_->setObjectName(QStringLiteral("canvasArea"));
    canvas_ = new ArrangementCanvasView(editor_, *state_, canvasArea_);
    empty_ = new QLabel(L10n::text(u"arrangement.empty"), canvasArea_);
    empty_->setObjectName(QStringLiteral("arrangementEmpty"));
    empty_->setAlignment(Qt::AlignCenter);
    // The label covers the whole canvas. Without this it would take the mouse events meant for the
    // canvas below.
    empty_->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui::setTone(empty_, ui::Tone::secondary);
    capsule_ = new FailureCapsule(canvasArea_);
    capsule_->hide();
    // The area's resizes are seen through eventFilter(), which places the overlays again.
    canvasArea_->installEventFilter(this);
    column->addWidget(canvasArea_, 1);
    column->addWidget(new ui::Divider(this));

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("arrangementBar"));
    bar->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);
    inspector_ = new ArrangementInspector(editor_, *state_, bar);
    resetSize_ = new QPushButton(L10n::text(u"arrangement.inspector.resetSize"), bar);
    resetSize_->setObjectName(QStringLiteral("resetSize"));
    forget_ = new QPushButton(L10n::text(u"arrangement.inspector.forget"), bar);
    forget_->setObjectName(QStringLiteral("forgetScreen"));
    zoom_ = new ZoomControls(*state_, bar);
    reset_ = new QPushButton(L10n::text(u"arrangement.reset"), bar);
    reset_->setObjectName(QStringLiteral("resetView"));
    row->addWidget(inspector_, 1);
    row->addWidget(resetSize_);
    row->addWidget(forget_);
    row->addWidget(verticalRule(bar));
    row->addWidget(zoom_);
    row->addWidget(reset_);
    column->addWidget(bar);

    // The selection is looked up at the click and not captured, so the reset goes to the screen
    // selected at that moment.
    connect(resetSize_, &QPushButton::clicked, this, [this] {
        if (const auto id = resettableSelection())
            runTask(this, editor_.resetSize(*id));
    });
    connect(forget_, &QPushButton::clicked, this, &ArrangementTab::askToForget);
    connect(reset_, &QPushButton::clicked, this, [this] { state_->fit(editor_.layout()); });

    // When the time is up the editor still holds its failure. errorHidden_ is what keeps later
    // refreshes from showing the capsule again.
    capsuleTimer_.setSingleShot(true);
    connect(&capsuleTimer_, &QTimer::timeout, this, [this] {
        errorHidden_ = true;
        refresh();
    });
    // A failure has a slot of its own because it must clear errorHidden_ and restart the timer.
    // The signals below go straight to refresh() and leave a timed-out capsule hidden.
    connect(&editor_, &ArrangementEditor::failureChanged, this, &ArrangementTab::failureChanged);
    connect(&editor_, &ArrangementEditor::layoutChanged, this, &ArrangementTab::refresh);
    connect(state_, &ArrangementCanvasState::pickingChanged, this, &ArrangementTab::refresh);
    connect(state_, &ArrangementCanvasState::windowVisibleChanged, this, &ArrangementTab::refresh);
    // Called once by hand so that a failure the editor already holds gets its full time. It ends
    // in refresh(), which sets the first visibility of the buttons and the empty text.
    failureChanged();
}

// Child objects are deleted by the base class, after this class's own members are gone. A signal
// arriving then would run refresh() on a destroyed timer and published_.
ArrangementTab::~ArrangementTab()
{
    // The children go after this body; nothing they report may reach the page any more.
    disconnect(state_, nullptr, this, nullptr);
    disconnect(&editor_, nullptr, this, nullptr);
    // Leaving the tab always withdraws the preview, even when none was shown.
    publisher_.show(std::nullopt);
}

// Yields a request only for a selected screen on a shown page in a visible window. A selected
// computer has no screen id and so gives no preview.
std::optional<CrossingPreviewRequest> ArrangementTab::wantedPreview() const
{
    const auto layout = editor_.layout();
    const auto selection = state_->picking().selection;
    if (!tabShown_ || !state_->windowVisible() || !layout || !selection || !selection->screenID())
        return std::nullopt;
    return layout->crossingPreview(*selection->screenID());
}

void ArrangementTab::publishPreview()
{
    const auto wanted = wantedPreview();
    // An unset outer optional means nothing was sent since the page appeared, so even an empty
    // preview goes out. After that an equal value is dropped: with nothing selected, the first
    // refresh calls show() and the second returns here.
    if (published_ && *published_ == wanted)
        return;
    published_ = wanted;
    publisher_.show(wanted);
}

// Decides both whether the button is visible and what its click acts on, so the two follow the
// same rule: the screen's size must be a manual one.
std::optional<ScreenID> ArrangementTab::resettableSelection() const
{
    const auto layout = editor_.layout();
    const auto selection = state_->picking().selection;
    const auto id = selection ? selection->screenID() : std::nullopt;
    const ArrangedScreen* s = layout && id ? layout->screen(*id) : nullptr;
    if (!s || s->screen.sizeSource != ScreenSizeSource::manual)
        return std::nullopt;
    return id;
}

std::optional<ScreenID> ArrangementTab::disconnectedSelection() const
{
    const auto layout = editor_.layout();
    const auto selection = state_->picking().selection;
    const auto id = selection ? selection->screenID() : std::nullopt;
    const ArrangedScreen* s = layout && id ? layout->screen(*id) : nullptr;
    // The computer must still be in the layout too, as the confirmation names it next to the
    // screen.
    if (!s || !s->disconnected || !layout->device(s->screen.deviceID))
        return std::nullopt;
    return id;
}

void ArrangementTab::refresh()
{
    const auto layout = editor_.layout();
    // Shown for a layout without screens. While there is no layout at all the text stays hidden.
    empty_->setVisible(layout && layout->screens().isEmpty());
    resetSize_->setVisible(resettableSelection().has_value());
    forget_->setVisible(disconnectedSelection().has_value());

    const auto failure = editor_.failure();
    if (failure && !errorHidden_) {
        // commandFailure() works on an exception pointer, so the stored failure is wrapped in one.
        const QString text = L10n::commandFailure(std::make_exception_ptr(*failure));
        switch (editor_.failedAction()) {
        case ArrangementEditor::FailedAction::arrange:
            capsule_->setText(L10n::format(u"arrangement.failure", {text}));
            break;
        case ArrangementEditor::FailedAction::resize:
            capsule_->setText(L10n::format(u"arrangement.resizeFailure", {text}));
            break;
        case ArrangementEditor::FailedAction::forget:
            capsule_->setText(L10n::format(u"arrangement.forgetFailure", {text}));
            break;
        case ArrangementEditor::FailedAction::resetSize:
            capsule_->setText(L10n::format(u"arrangement.resetSizeFailure", {text}));
            break;
        }
        capsule_->show();
        capsule_->raise();
    } else {
        capsule_->hide();
    }
    // Comes after the text is set, because the capsule's place depends on its size hint.
    placeOverlays();
    publishPreview();
}

void ArrangementTab::failureChanged()
{
    // Each new failure is shown for the capsule's time; clearing it hides the capsule at once.
    errorHidden_ = false;
    // Starting a running timer restarts it: a second failure 3 s after the first stays until 7 s,
    // not 4 s.
    if (editor_.failure())
        capsuleTimer_.start(capsuleTime);
    else
        capsuleTimer_.stop();
    refresh();
}

void ArrangementTab::placeOverlays()
{
    const QRect area = canvasArea_->rect();
    canvas_->setGeometry(area);
    empty_->setGeometry(area);
    const QSize hint = capsule_->sizeHint();
    // Leaves at least 16 on either side: in an area 500 wide a hint of 600 is cut to 468 and
    // placed at x = 16. An area narrower than 32 gives width 0, not a negative one.
    const int width = std::min(hint.width(), std::max(area.width() - 32, 0));
    capsule_->setGeometry((area.width() - width) / 2, area.height() - 12 - hint.height(), width,
                          hint.height());
}

bool ArrangementTab::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == canvasArea_ && event->type() == QEvent::Resize)
        placeOverlays();
    return QWidget::eventFilter(watched, event);
}

void ArrangementTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Must be set before refresh(), since wantedPreview() returns nothing while it is false.
    tabShown_ = true;
    published_.reset();  // once when the page comes on screen, whatever was published before
    refresh();
}

void ArrangementTab::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    tabShown_ = false;
    // The outer optional is set and the inner one empty, which records that an empty preview was
    // sent. Refreshes while hidden then compare equal and send nothing.
    published_ = std::optional<CrossingPreviewRequest>{};
    publisher_.show(std::nullopt);
}

void ArrangementTab::askToForget()
{
    // Checked again at the click, as the button's visibility dates from the last refresh.
    const auto id = disconnectedSelection();
    const auto layout = editor_.layout();
    if (!id || !layout)
        return;
    const ArrangedScreen* s = layout->screen(*id);
    const QString name = ArrangementTexts::screenTitle(*s, layout->device(s->screen.deviceID));
    // Copied into the callback, so the screen named in the question is the one forgotten even if
    // the selection changes while the box is open.
    const ScreenID screen = *id;
    forgetBox_ = ui::confirmDestructive(this, QStringLiteral("forgetConfirmation"),
                                        {L10n::format(u"arrangement.forget.title", {name}),
                                         L10n::text(u"arrangement.forget.message"),
                                         L10n::text(u"arrangement.forget.confirm")},
                                        [this, screen] { runTask(this, editor_.forget(screen)); });
}

bool ArrangementTab::focusNextPrevChild(bool next)
{
    // Qt's own focus order takes over when there is no move to make in reading order.
    return ui::moveFocusInReadingOrder(this, next) || QWidget::focusNextPrevChild(next);
}
