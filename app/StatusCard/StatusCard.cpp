/*
 * Builds the card's widgets once in the constructor, then refills them from the store's overview
 * whenever render() runs. Store signals, appearance changes and the card's own pause or resume
 * request all end in render(), which passes one overview to four helpers, one for each part of the
 * card. Device and warning rows are rebuilt only when their data changed; the other widgets are
 * updated in place. toggleSharing() shares sending_ and failure_ with the helpers, so both must be
 * set before render() is called.
 */
#include "Style.h"
#include "StatusCard/StatusCard.h"

#include "AppEnvironment.h"
#include "Appearance.h"
#include "L10n.h"
#include "SessionLock/SessionLockViews.h"
#include "Tasks.h"
#include "StatusCard/StatusChipPresentation.h"
#include "StatusCard/StatusColors.h"
#include "Symbol.h"
#include "ui/CardIconButton.h"
#include "ui/Divider.h"
#include "ui/LinkButton.h"
#include "ui/Tone.h"
#include "ui/WarningRow.h"
#include "kit/Link/NodeStore.h"
#include "kit/Onboarding/OnboardingModel.h"
#include "ui/ReadingOrder.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionToolButton>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------------------------
// StatusCard

namespace {

// The status dot, placed so that its bottom sits half a pixel below the text's baseline.
class StatusDot : public QWidget {
public:
    // The metrics must come from the same font as the label beside the dot, because the dot's
    // height and position are worked out from them alone.
    StatusDot(const QFont& textFont, QWidget* parent) : QWidget(parent), metrics_(textFont)
    {
        setObjectName(QStringLiteral("statusDot"));
        // As tall as one text line. With both widgets aligned to the top of the row, the dot stays
        // beside the first line when the status text wraps.
        setFixedSize(style::statusCard.dotSize, metrics_.height());
    }
    void setColor(const QColor& c)
    {
        color_ = c;
        // Painting uses color_; the dynamic property only makes the current colour readable
        // through QObject::property().
        setProperty("dotColor", c);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Without this the default pen would draw an outline around the circle.
        p.setPen(Qt::NoPen);
        p.setBrush(color_);
        // The ascent is the distance from the top of the line to the baseline. With an ascent of
        // 12 and a dot of 8, the circle spans 4.5 to 12.5.
        const qreal bottom = metrics_.ascent() + 0.5;
        const qreal side = style::statusCard.dotSize;
        p.drawEllipse(QRectF(0, bottom - side, side, side));
    }

private:
    QFontMetrics metrics_;
    QColor color_;
};

}  // namespace

// The store, onboarding and lock pointers in env must be set, since they are dereferenced here.
// The store and the onboarding model are kept as references and so must outlive the card.
StatusCard::StatusCard(const AppEnvironment& env, QWidget* parent)
    : QWidget(parent), store_(*env.store), onboarding_(*env.onboarding)
{
    setObjectName(QStringLiteral("statusCard"));
    // Not capped at the size hint: wrapped texts need the height their width gives them, which
    // the hint does not know (the column's stretch takes any spare height, not the card).
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    divider_ = new ui::Divider(this);
    divider_->setObjectName(QStringLiteral("cardDivider"));
    outer->addWidget(divider_);

    content_ = new QWidget(this);
    outer->addWidget(content_);
    auto* column = new QVBoxLayout(content_);
    const auto& metrics = style::statusCard;
    column->setContentsMargins(metrics.content);
    column->setSpacing(metrics.spacing);

    // Status row.
    statusRow_ = new QWidget(content_);
    statusRow_->setObjectName(QStringLiteral("statusRow"));
    auto* statusLayout = new QHBoxLayout(statusRow_);
    statusLayout->setContentsMargins(metrics.statusRow);
    statusLayout->setSpacing(metrics.statusSpacing);
    const QFont statusFont = style::font(style::type.callout, QFont::DemiBold);
    auto* dot = new StatusDot(statusFont, statusRow_);
    // Held as a plain QWidget because StatusDot is local to this source file. renderStatusRow()
    // casts it back, so nothing but a StatusDot may be stored here.
    statusDot_ = dot;
    statusLayout->addWidget(dot, 0, Qt::AlignTop);
    statusText_ = new QLabel(statusRow_);
    statusText_->setObjectName(QStringLiteral("statusText"));
    statusText_->setFont(statusFont);
    // Shows the text literally; by default a QLabel would interpret text that looks like markup.
    statusText_->setTextFormat(Qt::PlainText);
    statusText_->setWordWrap(true);
    statusLayout->addWidget(statusText_, 1, Qt::AlignTop);
    column->addWidget(statusRow_);

    // Devices.
    auto* devices = new QWidget(content_);
    devices->setObjectName(QStringLiteral("deviceRows"));
    // The rows get a layout of their own so that renderDevices() can empty it without touching the
    // rest of the column.
    devicesLayout_ = new QVBoxLayout(devices);
    devicesLayout_->setContentsMargins(0, 0, 0, 0);
    devicesLayout_->setSpacing(metrics.spacing);
    column->addWidget(devices);

    // Alerts.
    note_ = new QLabel(content_);
    ui::setTone(note_, ui::Tone::secondary);
    note_->setObjectName(QStringLiteral("cardNote"));
    note_->setFont(style::font(style::type.caption));
    note_->setWordWrap(true);
    note_->setTextFormat(Qt::PlainText);
    note_->setContentsMargins(metrics.note);
    column->addWidget(note_);

    auto* warnings = new QWidget(content_);
    warnings->setObjectName(QStringLiteral("warningRows"));
    warningsLayout_ = new QVBoxLayout(warnings);
    warningsLayout_->setContentsMargins(0, 0, 0, 0);
    warningsLayout_->setSpacing(metrics.spacing);
    column->addWidget(warnings);

    permissionLink_ = new ui::LinkButton(L10n::text(u"status.popover.fixPermissions"), content_);
    permissionLink_->setObjectName(QStringLiteral("permissionLink"));
    permissionLink_->setFont(style::font(style::type.caption));
    // Created without a parent; column takes ownership in addLayout(). The stretch after the link
    // keeps it at the left edge.
    auto* linkRow = new QHBoxLayout;
    linkRow->setContentsMargins(metrics.note.left(), 0, 0, 0);
    linkRow->addWidget(permissionLink_);
    linkRow->addStretch(1);
    column->addLayout(linkRow);
    connect(permissionLink_, &QAbstractButton::clicked, this, [this] { onboarding_.fixPermissions(); });

    failureLine_ = new QLabel(content_);
    ui::setTone(failureLine_, ui::Tone::error);
    failureLine_->setObjectName(QStringLiteral("cardFailure"));
    failureLine_->setFont(style::font(style::type.caption));
    failureLine_->setWordWrap(true);
    failureLine_->setTextFormat(Qt::PlainText);
    failureLine_->setContentsMargins(metrics.note);
    column->addWidget(failureLine_);

    // Bottom bar.
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(metrics.bottomBar);
    bar->setSpacing(0);
    onlineCount_ = new QWidget(content_);
    onlineCount_->setObjectName(QStringLiteral("onlineCount"));
    auto* onlineLayout = new QHBoxLayout(onlineCount_);
    onlineLayout->setContentsMargins(0, 0, 0, 0);
    onlineLayout->setSpacing(metrics.onlineSpacing);
    onlineIcon_ = new QLabel(onlineCount_);
    onlineLayout->addWidget(onlineIcon_);
    onlineText_ = new QLabel(onlineCount_);
    ui::setTone(onlineText_, ui::Tone::secondary);
    onlineText_->setObjectName(QStringLiteral("onlineText"));
    onlineText_->setFont(style::font(style::type.caption));
    onlineLayout->addWidget(onlineText_);
    bar->addWidget(onlineCount_);
    bar->addStretch(1);
    // The stretch before this can shrink to nothing, so the fixed spacing keeps a gap between the
    // count and the buttons in a narrow card.
    bar->addSpacing(metrics.barButtonGap);
    pauseButton_ = new ui::CardIconButton(content_);
    pauseButton_->setObjectName(QStringLiteral("pauseButton"));
    bar->addWidget(pauseButton_);
    connect(pauseButton_, &QAbstractButton::clicked, this, [this] {
        // Read again at click time, because the store may have changed since the button was last
        // rendered. toggleSharing() has no check of its own, so this condition is what keeps a
        // second request from starting while one is running.
        const auto running = store_.overview().running;
        if (running && !sending_ && store_.link() == kit::NodeLink::connected)
            toggleSharing(*running);
    });
    lockButton_ = new SessionLockButton(*env.lock, content_);
    lockButton_->setObjectName(QStringLiteral("cardLockButton"));
    bar->addWidget(lockButton_);
    column->addLayout(bar);

    // Starts from the real link state. If it started as false on a live link, the first
    // linkChanged would look like a reconnect and clear a failure that should stay.
    wasConnected_ = store_.link() == kit::NodeLink::connected;
    // A failure stays until the next pause or resume starts, except across a reconnect: a
    // failure from before it describes a link that no longer exists.
    connect(&store_, &kit::NodeStore::overviewChanged, this, &StatusCard::render);
    connect(&store_, &kit::NodeStore::linkChanged, this, [this] {
        const bool connected = store_.link() == kit::NodeLink::connected;
        if (connected && !wasConnected_ && !sending_)
            failure_.reset();
        // Must follow the comparison above, which needs the previous state to tell a reconnect
        // from a repeated signal.
        wasConnected_ = connected;
        render();
    });
    // The status text's colour and the symbols are worked out for the appearance.
    Appearance::follow(this, [this] { render(); });
}

StatusCard::~StatusCard() = default;

void StatusCard::render()
{
    // One copy serves all the helpers, so the parts of the card agree with each other.
    const kit::StatusOverview overview = store_.overview();
    // Leaves the widgets with their old content; the next render with a visible chip refreshes
    // them before the card is shown again.
    if (overview.chip.kind == kit::StatusChip::Kind::hidden) {
        hide();
        chipHidden_ = true;
        return;
    }
    renderStatusRow(overview);
    renderDevices(overview);
    renderAlerts(overview);
    renderBottomBar(overview);
    // Only undo our own hiding; showing is otherwise the container's business.
    if (chipHidden_) {
        chipHidden_ = false;
        // Calling show() on a widget without a parent would open it as a window of its own.
        if (parentWidget())
            show();
    }
    // The shade in paintEvent() depends on the appearance, so the card itself needs repainting,
    // not just its children.
    update();
}

void StatusCard::renderStatusRow(const kit::StatusOverview& overview)
{
    const kit::StatusChip& chip = overview.chip;
    static_cast<StatusDot*>(statusDot_)->setColor(StatusChipPresentation::dotColor(chip, this));
    statusText_->setText(StatusChipPresentation::cardStatusText(chip));
    style::setTextColor(statusText_, StatusChipPresentation::cardTextColor(chip, this));
    statusRow_->setAccessibleName(statusText_->text());
}

void StatusCard::renderDevices(const kit::StatusOverview& overview)
{
    const QList<DeviceRow::Content> rows = StatusDeviceRows::devices(overview);
    if (rows == renderedDevices_ && devicesLayout_->count() == rows.size())
        return;
    // takeAt() hands over the layout item, but deleting the item does not delete its widget. The
    // widget goes first because it is reached through the item.
    while (QLayoutItem* item = devicesLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const DeviceRow::Content& row : rows)
        devicesLayout_->addWidget(new DeviceRow(row, devicesLayout_->parentWidget()));
    renderedDevices_ = rows;
    devicesLayout_->parentWidget()->setVisible(!rows.isEmpty());
}

void StatusCard::renderAlerts(const kit::StatusOverview& overview)
{
    const std::optional<QString> note = StatusChipPresentation::cardNote(overview.chip);
    note_->setVisible(note.has_value());
    if (note) {
        note_->setText(*note);
    }

    // The count is compared too, so a layout out of step with the remembered list is also rebuilt.
    if (overview.warnings != renderedWarnings_ || warningsLayout_->count() != overview.warnings.size()) {
        while (QLayoutItem* item = warningsLayout_->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const kit::StatusWarning& w : overview.warnings)
            warningsLayout_->addWidget(new ui::WarningRow(w, warningsLayout_->parentWidget()));
        renderedWarnings_ = overview.warnings;
    }
    // Outside the comparison, so the container is hidden even on a first render without warnings,
    // when nothing is rebuilt.
    warningsLayout_->parentWidget()->setVisible(!overview.warnings.isEmpty());

    permissionLink_->setVisible(overview.needsPermissions);

    failureLine_->setVisible(failure_.has_value());
    if (failure_) {
        failureLine_->setText(*failure_);
    }
}

void StatusCard::renderBottomBar(const kit::StatusOverview& overview)
{
    const bool counted = overview.chip.kind != kit::StatusChip::Kind::unavailable && !overview.uncounted;
    onlineCount_->setVisible(counted);
    if (counted) {
        // Made anew on each render, because the tint follows the appearance and the resolution
        // follows the screen's pixel ratio.
        onlineIcon_->setPixmap(Symbol::pixmap(QStringLiteral("person.2"), style::tertiary(this),
                                              style::statusCard.onlineSymbol, devicePixelRatioF()));
        onlineText_->setText(L10n::format(u"status.card.online", {overview.online, overview.total}));
        const QString tip =
            L10n::format(u"status.popover.devicesOnline.value", {overview.online, overview.total});
        onlineCount_->setToolTip(tip);
        onlineCount_->setAccessibleName(onlineText_->text());
    }

    // An unset value hides the button; true offers pause and false offers resume.
    pauseButton_->setVisible(overview.running.has_value());
    if (overview.running) {
        const bool running = *overview.running;
        pauseButton_->setSymbol(running ? Symbol::name(u"pause.fill").toString()
                                        : Symbol::name(u"play.fill").toString());
        const QString label =
            running ? L10n::text(u"status.popover.pauseSharing") : L10n::text(u"status.popover.resume");
        pauseButton_->setToolTip(label);
        pauseButton_->setAccessibleName(label);
    }
    pauseButton_->setEnabled(!sending_ && store_.link() == kit::NodeLink::connected);
}

// The argument is the current state, not the wanted one: true sends a pause request, false a
// resume request.
void StatusCard::toggleSharing(bool running)
{
    // Set before render(), so the button is disabled and the old failure gone before the request
    // starts. The icon keeps following the store's overview and does not anticipate the result.
    sending_ = true;
    failure_.reset();
    render();
    kit::IPCRequest request = running ? kit::IPCRequest::pauseSharing() : kit::IPCRequest::resumeSharing();
    // The card may go while the request runs (the sidebar rebuilt, the window closed): the
    // outcome then reaches nobody.
    runTask(this, store_.perform(std::move(request)), [this](std::exception_ptr failure) {
        // A null exception pointer means success and leaves no failure to show.
        failure_ = failure ? std::optional<QString>(L10n::commandFailure(failure)) : std::nullopt;
        // Cleared on success and failure alike, and before render(), which would otherwise leave
        // the button disabled.
        sending_ = false;
        render();
    });
}

void StatusCard::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter p(this);
    // Starts below the divider so that the shade does not darken it.
    const QRect area = rect().adjusted(0, divider_->height(), 0, 0);
    const qreal shade =
        Appearance::isDark(this) ? style::statusCard.shadeDarkAlpha : style::statusCard.shadeLightAlpha;
    // Translucent black over the background. The alpha fraction is scaled to 0 to 255, so 0.05
    // gives 12.75, rounded to 13.
    p.fillRect(area, QColor(0, 0, 0, qRound(shade * 255)));
}

// Falls back to Qt's own focus order when the reading-order move reports false.
bool StatusCard::focusNextPrevChild(bool next)
{
    return ui::moveFocusInReadingOrder(this, next) || QWidget::focusNextPrevChild(next);
}
