/*
 * Shows the status in the sidebar: the state, the devices, notes and warnings, and a bottom bar
 * with the online count, the pause button and the lock button. StatusCard builds its widgets once,
 * and render then fills them from a fresh overview whenever the store, the link, the palette or a
 * running request changes. Pressing pause or resume goes through toggleSharing to the coroutine
 * runToggle, which ends in another render. The flags sending_ and failure_ carry the request's
 * progress and outcome between these calls. CardIconButton, WarningRow and the small local widgets
 * paint or colour themselves.
 */
#include "StatusCard.h"

#include "AppEnvironment.h"
#include "Appearance.h"
#include "L10n.h"
#include "SessionLockViews.h"
#include "StatusChipPresentation.h"
#include "StatusColors.h"
#include "Symbol.h"
#include "kit/NodeStore.h"
#include "kit/OnboardingModel.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionToolButton>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------------------------
// CardIconButton

CardIconButton::CardIconButton(QWidget* parent) : QToolButton(parent)
{
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setFixedSize(24, 22);
}

void CardIconButton::setSymbol(const QString& name)
{
    // Callers may set the symbol on each refresh; an unchanged one costs no new icon and no
    // repaint.
    if (symbol_ == name)
        return;
    symbol_ = name;
    refreshIcon();
    update();
}

void CardIconButton::setCardLook(bool on)
{
    if (cardLook_ == on)
        return;
    cardLook_ = on;
    if (on) {
        setFixedSize(24, 22);
    } else {
        // setFixedSize set both the minimum and the maximum, so both have to be released before
        // the toolbar can size the button.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setIconSize(QSize(16, 16));
    }
    // Must follow the change of cardLook_, which decides whether there is an icon at all.
    refreshIcon();
    updateGeometry();
    update();
}

// Being pressed wins over hovering, and a disabled button shows no hover. The result is the alpha
// of the fill, where 0 means that none is painted.
qreal CardIconButton::backgroundOpacity(bool pressed, bool hovering, bool enabled)
{
    if (pressed)
        return 0.14;
    if (hovering && enabled)
        return 0.08;
    return 0.0;
}

bool CardIconButton::primaryForeground(bool hovering, bool enabled)
{
    return hovering && enabled;
}

QSize CardIconButton::sizeHint() const
{
    // Matches the fixed size, so the layout gets the same answer from the hint and the limits.
    if (cardLook_)
        return QSize(24, 22);
    return QToolButton::sizeHint();
}

// The icon holds a colour resolved at this moment, so this runs again when the symbol, the look or
// the palette changes.
void CardIconButton::refreshIcon()
{
    // The toolbar look draws an ordinary icon; the card look paints its own.
    if (!cardLook_ && !symbol_.isEmpty())
        setIcon(Symbol::icon(symbol_, CardStyle::secondary(this)));
    else
        setIcon(QIcon());
}

void CardIconButton::paintEvent(QPaintEvent* event)
{
    if (!cardLook_) {
        QToolButton::paintEvent(event);
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    // Applies to the whole painting that follows, so a disabled button fades as one.
    p.setOpacity(enabled ? 1.0 : 0.5);
    const qreal fill = backgroundOpacity(isDown(), hovering_, enabled);
    if (fill > 0) {
        QColor c = CardStyle::primary(this);
        c.setAlphaF(static_cast<float>(fill));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(rect()), 6, 6);
    }
    if (!symbol_.isEmpty()) {
        const QColor fg = primaryForeground(hovering_, enabled) ? CardStyle::primary(this) : CardStyle::secondary(this);
        const QRectF glyph(QPointF(0, 0), QSizeF(12, 12));
        // Centres the 12 x 12 glyph: in a button of 24 x 22 the centre is (12, 11), which puts the
        // glyph at (6, 5).
        Symbol::paint(p, QRectF(glyph).translated(QRectF(rect()).center() - glyph.center()).toRect(), symbol_, fg);
    }
    if (hasFocus()) {
        QColor ring = palette().color(QPalette::Highlight);
        p.setPen(QPen(ring, 1.5));
        p.setBrush(Qt::NoBrush);
        // Inset by half of the 1.5 pen, so that the ring's outer edge is not cut off at the
        // button's border.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 6, 6);
    }
}

void CardIconButton::enterEvent(QEnterEvent* event)
{
    // Kept as a member because paintEvent needs it for both the fill and the glyph's colour.
    hovering_ = true;
    update();
    QToolButton::enterEvent(event);
}

void CardIconButton::leaveEvent(QEvent* event)
{
    hovering_ = false;
    update();
    QToolButton::leaveEvent(event);
}

void CardIconButton::changeEvent(QEvent* event)
{
    QToolButton::changeEvent(event);
    // The card look needs no new icon here, as it reads its colours while painting.
    if (event->type() == QEvent::PaletteChange)
        refreshIcon();
}

// ---------------------------------------------------------------------------------------------
// WarningRow

WarningRow::WarningRow(kit::StatusWarning warning, QWidget* parent) : QWidget(parent), warning_(std::move(warning))
{
    setObjectName(QStringLiteral("warningRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(1, 1, 2, 0);
    row->setSpacing(3);

    icon_ = new QLabel(this);
    // With the margin of 1 and the spacing of 3 the text starts at 1 + 13 + 3 = 17, in line with
    // the status text and the note.
    icon_->setFixedWidth(13);
    icon_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    row->addWidget(icon_, 0, Qt::AlignTop);

    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("warningText"));
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setFont(CardStyle::font(11));
    text_->setText(L10n::shortWarning(warning_));
    // At most three lines; a longer reason is cut, the tooltip has it all.
    text_->setMaximumHeight(QFontMetrics(text_->font()).lineSpacing() * 3 + 1);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    row->addWidget(text_, 1);

    const QString full = L10n::warning(warning_);
    setToolTip(full);
    // The visible text is the short form and may be cut, so a screen reader is given the full one
    // as well.
    setAccessibleName(full);
    applyColors();
}

QColor WarningRow::rowColor() const
{
    // A failed start is the one kind shown in the error colour; other kinds use the warning
    // colour.
    if (warning_.kind == kit::StatusWarning::Kind::couldNotStart)
        return StatusColors::error().resolve(this);
    return StatusColors::warning().resolve(this);
}

void WarningRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void WarningRow::applyColors()
{
    const QColor c = rowColor();
    // The symbol is a finished picture in one colour, so a palette change means drawing it again.
    icon_->setPixmap(Symbol::pixmap(QStringLiteral("exclamationmark.triangle.fill"), c, QSize(10, 10), devicePixelRatioF()));
    CardStyle::setTextColor(text_, c);
}

// ---------------------------------------------------------------------------------------------
// StatusCard

namespace {

// The status dot, placed so that its bottom sits half a pixel below the text's baseline.
class StatusDot : public QWidget {
public:
    StatusDot(const QFont& textFont, QWidget* parent) : QWidget(parent), metrics_(textFont)
    {
        setObjectName(QStringLiteral("statusDot"));
        // As tall as one line of the text, so that the baseline can be found from the top of the
        // widget.
        setFixedSize(8, metrics_.height());
    }
    void setColor(const QColor& c)
    {
        color_ = c;
        // Makes the colour readable from outside, where this class is not visible.
        setProperty("dotColor", c);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color_);
        // With an ascent of 12 the bottom lies at 12.5 and the dot spans 4.5 to 12.5.
        const qreal bottom = metrics_.ascent() + 0.5;
        p.drawEllipse(QRectF(0, bottom - 8, 8, 8));
    }

private:
    QFontMetrics metrics_;
    QColor color_;
};

class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("cardDivider"));
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Read at paint time, so a new palette needs no handling here.
        QColor c = CardStyle::primary(this);
        c.setAlphaF(0.12f);
        p.fillRect(rect(), c);
    }
};

// A text button in the link look.
class LinkButton : public QAbstractButton {
public:
    LinkButton(const QString& text, QWidget* parent) : QAbstractButton(parent)
    {
        setText(text);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        // Never wider than its text, so the empty space beside the words does not react to clicks.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        const QFontMetrics fm(font());
        return QSize(fm.horizontalAdvance(text()) + 2, fm.height());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QColor c = palette().color(QPalette::Link);
        if (isDown())
            c = c.darker(130);
        p.setPen(c);
        p.setFont(font());
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
        if (hasFocus()) {
            p.setPen(QPen(c, 1, Qt::DotLine));
            // A one pixel outline drawn on the full rectangle would fall outside at the right and
            // bottom.
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }
};

}  // namespace

// The store, onboarding and lock pointers in env are dereferenced here, so they must be set, and
// the objects must outlive the card.
StatusCard::StatusCard(const AppEnvironment& env, QWidget* parent)
    : QWidget(parent), store_(*env.store), onboarding_(*env.onboarding)
{
    setObjectName(QStringLiteral("statusCard"));
    // The card may shrink but takes no more height than it needs.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    divider_ = new Divider(this);
    outer->addWidget(divider_);

    content_ = new QWidget(this);
    outer->addWidget(content_);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(8, 6, 4, 5);
    column->setSpacing(2);

    // Status row.
    statusRow_ = new QWidget(content_);
    statusRow_->setObjectName(QStringLiteral("statusRow"));
    auto* statusLayout = new QHBoxLayout(statusRow_);
    statusLayout->setContentsMargins(3, 2, 2, 2);
    statusLayout->setSpacing(6);
    const QFont statusFont = CardStyle::font(12, QFont::DemiBold);
    auto* dot = new StatusDot(statusFont, statusRow_);
    // Kept under a type the header can name; renderStatusRow casts it back, so nothing but a
    // StatusDot may be stored here.
    statusDot_ = dot;
    // Aligned to the top, so the dot stays beside the first line when the text wraps.
    statusLayout->addWidget(dot, 0, Qt::AlignTop);
    statusText_ = new QLabel(statusRow_);
    statusText_->setObjectName(QStringLiteral("statusText"));
    statusText_->setFont(statusFont);
    statusText_->setTextFormat(Qt::PlainText);
    statusText_->setWordWrap(true);
    statusLayout->addWidget(statusText_, 1, Qt::AlignTop);
    column->addWidget(statusRow_);

    // Devices.
    auto* devices = new QWidget(content_);
    devices->setObjectName(QStringLiteral("deviceRows"));
    devicesLayout_ = new QVBoxLayout(devices);
    devicesLayout_->setContentsMargins(0, 0, 0, 0);
    devicesLayout_->setSpacing(2);
    column->addWidget(devices);

    // Alerts.
    note_ = new QLabel(content_);
    note_->setObjectName(QStringLiteral("cardNote"));
    note_->setFont(CardStyle::font(11));
    note_->setWordWrap(true);
    note_->setTextFormat(Qt::PlainText);
    // The same 17 as in the status row, where the text starts after a margin of 3, the dot's 8 and
    // a spacing of 6.
    note_->setContentsMargins(17, 0, 2, 0);
    column->addWidget(note_);

    auto* warnings = new QWidget(content_);
    warnings->setObjectName(QStringLiteral("warningRows"));
    warningsLayout_ = new QVBoxLayout(warnings);
    warningsLayout_->setContentsMargins(0, 0, 0, 0);
    warningsLayout_->setSpacing(2);
    column->addWidget(warnings);

    permissionLink_ = new LinkButton(L10n::text(u"status.popover.fixPermissions"), content_);
    permissionLink_->setObjectName(QStringLiteral("permissionLink"));
    permissionLink_->setFont(CardStyle::font(11));
    auto* linkRow = new QHBoxLayout;
    linkRow->setContentsMargins(17, 0, 0, 0);
    linkRow->addWidget(permissionLink_);
    // Takes up the rest of the row, so the link stays at the left.
    linkRow->addStretch(1);
    column->addLayout(linkRow);
    connect(permissionLink_, &QAbstractButton::clicked, this, [this] { onboarding_.fixPermissions(); });

    failureLine_ = new QLabel(content_);
    failureLine_->setObjectName(QStringLiteral("cardFailure"));
    failureLine_->setFont(CardStyle::font(11));
    failureLine_->setWordWrap(true);
    failureLine_->setTextFormat(Qt::PlainText);
    failureLine_->setContentsMargins(17, 0, 2, 0);
    column->addWidget(failureLine_);

    // Bottom bar.
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(3, 1, 0, 0);
    bar->setSpacing(0);
    onlineCount_ = new QWidget(content_);
    onlineCount_->setObjectName(QStringLiteral("onlineCount"));
    auto* onlineLayout = new QHBoxLayout(onlineCount_);
    onlineLayout->setContentsMargins(0, 0, 0, 0);
    onlineLayout->setSpacing(4);
    onlineIcon_ = new QLabel(onlineCount_);
    onlineLayout->addWidget(onlineIcon_);
    onlineText_ = new QLabel(onlineCount_);
    onlineText_->setObjectName(QStringLiteral("onlineText"));
    onlineText_->setFont(CardStyle::font(11));
    onlineLayout->addWidget(onlineText_);
    bar->addWidget(onlineCount_);
    bar->addStretch(1);
    // The stretch can shrink to nothing; this keeps a gap between the count and the buttons even
    // then.
    bar->addSpacing(4);
    pauseButton_ = new CardIconButton(content_);
    pauseButton_->setObjectName(QStringLiteral("pauseButton"));
    bar->addWidget(pauseButton_);
    connect(pauseButton_, &QAbstractButton::clicked, this, [this] {
        // Asks the store again at the moment of the click. An unknown state, a request still under
        // way or a lost link makes the click do nothing.
        const auto running = store_.overview().running;
        if (running && !sending_ && store_.link() == kit::NodeLink::connected)
            toggleSharing(*running);
    });
    lockButton_ = new SessionLockButton(*env.lock, content_);
    lockButton_->setObjectName(QStringLiteral("cardLockButton"));
    bar->addWidget(lockButton_);
    column->addLayout(bar);

    // Set before linkChanged is connected, so that the first signal is compared with the real
    // starting state.
    wasConnected_ = store_.link() == kit::NodeLink::connected;
    // A failure stays until the next pause or resume starts, except across a reconnect: a
    // failure from before it describes a link that no longer exists.
    connect(&store_, &kit::NodeStore::overviewChanged, this, &StatusCard::render);
    connect(&store_, &kit::NodeStore::linkChanged, this, [this] {
        const bool connected = store_.link() == kit::NodeLink::connected;
        // True just on the step from not connected to connected. A request still running is left
        // alone, since runToggle sets its outcome when it ends.
        if (connected && !wasConnected_ && !sending_)
            failure_.reset();
        wasConnected_ = connected;
        render();
    });
    // Fills the card at once, without waiting for the first signal.
    render();
}

StatusCard::~StatusCard() = default;

void StatusCard::render()
{
    const kit::StatusOverview overview = store_.overview();
    if (overview.chip.kind == kit::StatusChip::Kind::hidden) {
        hide();
        // Marks the hiding as the card's own. The content keeps its old values meanwhile and is
        // refreshed before the card is shown again.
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
        // A card without a parent would open as a separate window.
        if (parentWidget())
            show();
    }
    update();
}

void StatusCard::renderStatusRow(const kit::StatusOverview& overview)
{
    const kit::StatusChip& chip = overview.chip;
    static_cast<StatusDot*>(statusDot_)->setColor(StatusChipPresentation::dotColor(chip, this));
    statusText_->setText(StatusChipPresentation::cardStatusText(chip));
    CardStyle::setTextColor(statusText_, StatusChipPresentation::cardTextColor(chip, this));
    statusRow_->setAccessibleName(statusText_->text());
}

void StatusCard::renderDevices(const kit::StatusOverview& overview)
{
    const QList<DeviceRow::Content> rows = StatusDeviceRows::devices(overview);
    // An unchanged list keeps its widgets, so frequent overview changes do not rebuild the rows.
    // Otherwise they are replaced as a whole.
    if (rows == renderedDevices_ && devicesLayout_->count() == rows.size())
        return;
    // takeAt hands over the layout item, which does not own its widget, so the two are deleted
    // separately, the widget first because it is reached through the item.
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
        // Set on each pass and not once, because render is also how the card follows a new
        // palette.
        CardStyle::setTextColor(note_, CardStyle::secondary(this));
    }

    // Rebuilt just when the warnings differ. Rows that stay pick up a new palette through their
    // own changeEvent.
    if (overview.warnings != renderedWarnings_ || warningsLayout_->count() != overview.warnings.size()) {
        while (QLayoutItem* item = warningsLayout_->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const kit::StatusWarning& w : overview.warnings)
            warningsLayout_->addWidget(new WarningRow(w, warningsLayout_->parentWidget()));
        renderedWarnings_ = overview.warnings;
    }
    warningsLayout_->parentWidget()->setVisible(!overview.warnings.isEmpty());

    // Follows the overview's flag by itself, whether or not there are warnings above it.
    permissionLink_->setVisible(overview.needsPermissions);

    failureLine_->setVisible(failure_.has_value());
    if (failure_) {
        failureLine_->setText(*failure_);
        CardStyle::setTextColor(failureLine_, StatusColors::error().resolve(this));
    }
}

void StatusCard::renderBottomBar(const kit::StatusOverview& overview)
{
    // Without a connection to count over, or when the overview says it has no count, the numbers
    // would mean nothing, so the whole group is hidden.
    const bool counted = overview.chip.kind != kit::StatusChip::Kind::unavailable && !overview.uncounted;
    onlineCount_->setVisible(counted);
    if (counted) {
        onlineIcon_->setPixmap(Symbol::pixmap(QStringLiteral("person.2"), CardStyle::tertiary(this), QSize(13, 10),
                                              devicePixelRatioF()));
        onlineText_->setText(L10n::format(u"status.card.online", {overview.online, overview.total}));
        CardStyle::setTextColor(onlineText_, CardStyle::secondary(this));
        const QString tip = L10n::format(u"status.popover.devicesOnline.value", {overview.online, overview.total});
        onlineCount_->setToolTip(tip);
        onlineCount_->setAccessibleName(onlineText_->text());
    }

    // With the running state unknown there is nothing to pause or resume, so the button goes away.
    pauseButton_->setVisible(overview.running.has_value());
    if (overview.running) {
        const bool running = *overview.running;
        // The button shows what a press will do, not the present state: while sharing runs it
        // offers the pause symbol and text.
        pauseButton_->setSymbol(running ? Symbol::name(u"pause.fill").toString() : Symbol::name(u"play.fill").toString());
        const QString label = running ? L10n::text(u"status.popover.pauseSharing") : L10n::text(u"status.popover.resume");
        pauseButton_->setToolTip(label);
        pauseButton_->setAccessibleName(label);
    }
    // The same conditions as in the click handler. They are renewed on link changes too, since
    // those also call render.
    pauseButton_->setEnabled(!sending_ && store_.link() == kit::NodeLink::connected);
}

void StatusCard::toggleSharing(bool running)
{
    // Set before render, which disables the button, so a second request cannot start until this
    // one has ended.
    sending_ = true;
    failure_.reset();
    render();
    // The returned task is not kept: a QCoro task starts at once and runs on by itself.
    runToggle(QPointer<StatusCard>(this), &store_, running);
}

// Takes what it needs as parameters, which live in the coroutine's frame, and reaches the card
// just through the QPointer. A member used after the wait without that check could belong to a
// deleted card.
QCoro::Task<void> StatusCard::runToggle(QPointer<StatusCard> self, kit::NodeStore* store, bool running)
{
    std::optional<QString> failure;
    try {
        // Named objects only: temporaries inside a co_await expression are not safe with this compiler.
        kit::IPCRequest request = running ? kit::IPCRequest::pauseSharing() : kit::IPCRequest::resumeSharing();
        QCoro::Task<void> task = store->perform(std::move(request));
        co_await task;
    } catch (...) {
        // The exception is turned into text here, so a failed request still reaches the lines that
        // clear sending_; otherwise the button would stay disabled.
        failure = L10n::commandFailure(std::current_exception());
    }
    // The card may have gone while the request ran (the sidebar was rebuilt or the window closed).
    if (!self)
        co_return;
    // Empty after a success, which leaves the failure line hidden.
    self->failure_ = failure;
    self->sending_ = false;
    self->render();
}

void StatusCard::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter p(this);
    // Starts below the divider, so the tint does not darken the line.
    const QRect area = rect().adjusted(0, divider_->height(), 0, 0);
    // Black at an alpha of 31 in the dark appearance (0.12 * 255 = 30.6) and of 10 in the light
    // one (10.2).
    p.fillRect(area, QColor(0, 0, 0, Appearance::isDark(this) ? qRound(0.12 * 255) : qRound(0.04 * 255)));
}

void StatusCard::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The labels and pixmaps hold colours resolved earlier; rendering again resolves them anew.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        render();
}
