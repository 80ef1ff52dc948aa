#include "SessionLock/SessionLockViews.h"

#include "L10n.h"
#include "StatusCard/StatusColors.h"
#include "Symbol.h"
#include "Tasks.h"
#include "kit/Link/SessionLock.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace {

// The failure's warning triangle, in the warning colour whatever the state of the button it
// belongs to: the button is disabled while a toggle runs, and a label's picture would grey.
class FailureIcon : public QWidget {
public:
    FailureIcon(int side, QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("lockFailureIcon"));
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        Symbol::paint(p, rect(), u"exclamationmark.triangle", StatusColors::warning().resolve(this));
    }
};

}  // namespace

LockPresentation LockPresentation::of(bool locked)
{
    if (locked)
        return {QString::fromLatin1(QT_TRID_NOOP("lock.unlock")), Symbol::name(u"lock.fill").toString()};
    return {QString::fromLatin1(QT_TRID_NOOP("lock.lock")), Symbol::name(u"lock.open.fill").toString()};
}

QString LockPresentation::text() const { return L10n::text(textKey); }

void startLockToggle(kit::SessionLock& lock)
{
    // The outcome shows through the lock's own properties; toggle() never throws.
    runTask(&lock, lock.toggle());
}

// ---------------------------------------------------------------------------------------------

SessionLockButton::SessionLockButton(kit::SessionLock& lock, QWidget* parent)
    : ui::CardIconButton(parent), lock_(lock)
{
    setObjectName(QStringLiteral("sessionLockButton"));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (lock_.canToggle())
            startLockToggle(lock_);
    });
    connect(&lock_, &kit::SessionLock::isLockedChanged, this, &SessionLockButton::render);
    connect(&lock_, &kit::SessionLock::canToggleChanged, this, &SessionLockButton::render);
    connect(&lock_, &kit::SessionLock::failureChanged, this, &SessionLockButton::syncPopover);
    render();
}

SessionLockButton::~SessionLockButton() { closePopover(); }

void SessionLockButton::render()
{
    const LockPresentation look = LockPresentation::of(lock_.isLocked());
    const QString text = look.text();
    setSymbol(look.symbol);
    setText(text);
    setToolTip(text);
    setAccessibleName(text);
    setEnabled(lock_.canToggle());
}

void SessionLockButton::showEvent(QShowEvent* event)
{
    ui::CardIconButton::showEvent(event);
    // Present a failure that arrived while no button was on screen, once placed.
    QTimer::singleShot(0, this, &SessionLockButton::syncPopover);
}

void SessionLockButton::hideEvent(QHideEvent* event)
{
    ui::CardIconButton::hideEvent(event);
    closePopover();
}

void SessionLockButton::syncPopover()
{
    const std::optional<kit::IPCFailure> failure = lock_.failure();
    if (!failure || !isVisible()) {
        closePopover();
        return;
    }
    // A newer failure replaces the text of the one shown.
    if (popover_ && shownFailure_ == failure)
        return;
    closePopover();
    shownFailure_ = failure;

    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(6);
    const int iconSize = fontMetrics().height();
    row->addWidget(new FailureIcon(iconSize, content), 0, Qt::AlignTop);
    auto* text = new QLabel(L10n::ipcFailure(*failure), content);
    text->setObjectName(QStringLiteral("lockFailureText"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Wraps within 300 and grows in height as the text needs.
    const int natural = text->fontMetrics().horizontalAdvance(text->text()) + 2;
    text->setFixedWidth(std::max(40, std::min(300 - iconSize - row->spacing(), natural)));
    row->addWidget(text, 1);

    popover_ = new ui::Popover(this);
    popover_->setObjectName(QStringLiteral("lockFailurePopover"));
    popover_->setContent(content);
    connect(popover_, &ui::Popover::dismissed, this, [this] {
        if (closingPopover_)
            return;
        // Closed by the user: clearing the failure closes every other button's popover too.
        if (lock_.failure())
            lock_.dismissFailure();
    });
    popover_->showBelowAnchor();
}

void SessionLockButton::closePopover()
{
    shownFailure_.reset();
    if (!popover_)
        return;
    closingPopover_ = true;
    ui::Popover* p = popover_;
    popover_ = nullptr;
    // hide() is the code's own close; it does not count as the user's dismissal.
    p->hide();
    p->deleteLater();
    closingPopover_ = false;
}

// ---------------------------------------------------------------------------------------------

LockGlyph::LockGlyph(kit::SessionLock& lock, QWidget* parent) : QToolButton(parent), lock_(lock)
{
    setObjectName(QStringLiteral("lockGlyph"));
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The control it stands beside asks to unlock when used; the glyph is no stop of its own.
    setFocusPolicy(Qt::NoFocus);
    setFixedWidth(14);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (lock_.canToggle())
            startLockToggle(lock_);
    });
    connect(&lock_, &kit::SessionLock::isLockedChanged, this, &LockGlyph::render);
    connect(&lock_, &kit::SessionLock::canToggleChanged, this, &LockGlyph::render);
    render();
}

void LockGlyph::render()
{
    const LockPresentation look = LockPresentation::of(lock_.isLocked());
    symbol_ = look.symbol;
    const QString text = look.text();
    setText(text);
    setToolTip(text);
    setAccessibleName(text);
    setEnabled(lock_.canToggle());
    update();
}

void LockGlyph::paint(QPainter& p, const QRect& area, const QString& symbol, const Look& look,
                      const QPalette& palette)
{
    // Borderless: only the symbol, in the secondary colour (fainter when disabled).
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QColor c = palette.color(QPalette::WindowText);
    c.setAlphaF(look.enabled ? (look.down ? 0.8f : 0.55f) : 0.25f);
    const int side = std::min({12, area.width(), area.height()});
    const QRect glyph(QPoint(0, 0), QSize(side, side));
    Symbol::paint(p, glyph.translated(area.center() - glyph.center()), symbol, c);
    if (look.focused) {
        p.setPen(QPen(palette.color(QPalette::Highlight), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
    p.restore();
}

void LockGlyph::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, rect(), symbol_, Look{isEnabled(), isDown(), hasFocus()}, palette());
}
