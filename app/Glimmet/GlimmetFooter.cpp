#include "Glimmet/GlimmetFooter.h"

#include "Appearance.h"
#include "Glimmet/GlimmetStyle.h"
#include "L10n.h"
#include "SessionLock/SessionLockViews.h"
#include "StatusCard/StatusColors.h"
#include "Style.h"
#include "Symbol.h"
#include "Tasks.h"
#include "kit/Glimmets/GlimmetPickerModel.h"
#include "kit/Link/SessionLock.h"
#include "ui/Popover.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString unknownOr(const std::optional<QString>& version)
{
    return version ? *version : L10n::text(u"glimmet.unknownVersion");
}

bool missingChoice(const kit::GlimmetPicker& picker)
{
    return picker.status() == kit::GlimmetCatalogueStatus::ready && !picker.selected();
}

QString skippedText(const kit::SkippedGlimmet& s)
{
    return L10n::format(u"glimmet.skipped.message", {s.name, s.detail});
}

}  // namespace

int noticeCount(const kit::GlimmetPicker& picker)
{
    return int(picker.newerBuiltins().size() + picker.skipped().size()) + (missingChoice(picker) ? 1 : 0);
}

QStringList noticeTexts(const kit::GlimmetPicker& picker)
{
    QStringList texts;
    if (missingChoice(picker))
        texts << L10n::format(u"glimmet.notices.missing", {picker.chosenID()});
    for (const kit::NewerBuiltin& n : picker.newerBuiltins())
        texts << L10n::format(u"glimmet.newer.message",
                              {n.name, unknownOr(n.firstVersion), unknownOr(n.secondVersion)});
    for (const kit::SkippedGlimmet& s : picker.skipped())
        texts << skippedText(s);
    return texts;
}

// --- Notice

Notice::Notice(const QString& text, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("notice"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(6);
    icon_ = new QLabel(this);
    icon_->setAlignment(Qt::AlignTop);
    icon_->setContentsMargins(0, 2, 0, 0);
    label_ = new QLabel(text, this);
    label_->setWordWrap(true);
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    label_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout->addWidget(icon_);
    layout->addWidget(label_, 1);
    setAccessibleName(text);
    applyColors();
}

QString Notice::text() const { return label_->text(); }

void Notice::applyColors()
{
    const QColor warning = StatusColors::warning().resolve(this);
    style::setTextColor(label_, warning);
    const int size = label_->fontMetrics().height();
    icon_->setPixmap(
        Symbol::pixmap(u"exclamationmark.triangle", warning, QSize(size, size), devicePixelRatioF()));
}

void Notice::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        applyColors();
    QWidget::changeEvent(event);
}

void Notice::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(style::withAlpha(Appearance::primary(this), 0.04));
    p.setPen(QPen(style::withAlpha(StatusColors::warning().resolve(this), 0.35), 1));
    p.drawRoundedRect(r, 8, 8);
}

// --- ReloadButton

ReloadButton::ReloadButton(kit::SessionLock& lock, kit::GlimmetPickerModel& model, bool prominent,
                           QWidget* parent)
    : QWidget(parent), lock_(lock), model_(model), prominent_(prominent)
{
    setObjectName(prominent ? QStringLiteral("reloadProminent") : QStringLiteral("reloadSmall"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    button_ = new QPushButton(this);
    button_->setObjectName(QStringLiteral("reloadButton"));
    button_->setAutoDefault(false);
    if (prominent) {
        QPalette accent = button_->palette();
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            accent.setColor(group, QPalette::Button, accent.color(group, QPalette::Highlight));
            accent.setColor(group, QPalette::ButtonText, accent.color(group, QPalette::HighlightedText));
        }
        button_->setPalette(accent);
    } else {
        button_->setFont(style::font(style::glimmet::captionPixels + 1));
    }
    glyph_ = new LockGlyph(lock, this);
    layout->addWidget(button_);
    layout->addWidget(glyph_);

    connect(button_, &QPushButton::clicked, this, [this] {
        kit::GlimmetPickerModel* model = &model_;
        QPointer<kit::GlimmetPickerModel> alive(model);
        // Applies while no reload runs; the lock decides whether an unlock comes first.
        runTask(this, lock_.run([alive] { return alive && !alive->isReloading(); },
                                [alive]() -> QCoro::Task<void> {
                                    if (!alive)
                                        co_return;
                                    auto task = alive->reload();
                                    co_await task;
                                }));
    });
    connect(&model_, &kit::GlimmetPickerModel::isReloadingChanged, this, &ReloadButton::render);
    connect(&model_, &kit::GlimmetPickerModel::canEditChanged, this, &ReloadButton::render);
    render();
}

void ReloadButton::render()
{
    const bool reloading = model_.isReloading();
    button_->setText(L10n::text(reloading ? u"glimmet.reload.running" : u"glimmet.reload.button"));
    button_->setEnabled(model_.canEdit() && !reloading);
}

// --- NoticesButton

NoticesButton::NoticesButton(QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("noticesButton"));
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

void NoticesButton::set(int count, bool open)
{
    setText(L10n::counted(u"glimmet.notices.count", count));
    open_ = open;
    setAccessibleName(text());
    updateGeometry();
    update();
}

QSize NoticesButton::sizeHint() const
{
    const QFontMetrics m(font());
    return {m.height() + 5 + m.horizontalAdvance(text()) + 5 + 10, m.height() + 4};
}

void NoticesButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor warning = StatusColors::warning().resolve(this);
    if (!isEnabled())
        p.setOpacity(0.5);
    const QFontMetrics m(font());
    const int h = height();
    const int icon = m.height() - 2;
    Symbol::paint(p, QRectF(0, (h - icon) / 2.0, icon, icon), u"exclamationmark.triangle", warning);
    const int textX = icon + 5;
    const int textW = m.horizontalAdvance(text());
    p.setPen(warning);
    p.drawText(QRect(textX, 0, textW, h), Qt::AlignVCenter | Qt::AlignLeft, text());
    const qreal chevron = 9;
    Symbol::paint(p, QRectF(textX + textW + 5, (h - chevron) / 2.0, chevron, chevron),
                  open_ ? u"chevron.down" : u"chevron.up", warning);
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
    }
}

// --- GlimmetFooter

GlimmetFooter::GlimmetFooter(kit::SessionLock& lock, kit::GlimmetPickerModel& model, QWidget* parent)
    : QWidget(parent), lock_(lock), model_(model)
{
    setObjectName(QStringLiteral("glimmetFooter"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 7 + 1, 20, 7);
    layout->setSpacing(10);
    none_ = new QLabel(L10n::text(u"glimmet.notices.none"), this);
    none_->setObjectName(QStringLiteral("noNotices"));
    style::setTextColor(none_, Appearance::secondary(this));
    notices_ = new NoticesButton(this);
    reload_ = new ReloadButton(lock, model, false, this);
    layout->addWidget(none_);
    layout->addWidget(notices_);
    layout->addSpacing(8);
    layout->addStretch(1);
    layout->addWidget(reload_);
    connect(notices_, &QAbstractButton::clicked, this, [this] { setOpen(!open_); });
    connect(&lock_, &kit::SessionLock::isLockedChanged, this, &GlimmetFooter::render);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    render();
}

GlimmetFooter::~GlimmetFooter()
{
    if (popover_)
        delete popover_.data();
}

ui::Popover* GlimmetFooter::noticesPopover() const { return popover_; }

void GlimmetFooter::setPicker(const kit::GlimmetPicker& picker)
{
    picker_ = picker;
    render();
}

void GlimmetFooter::render()
{
    const int count = noticeCount(picker_);
    const bool locked = lock_.isLocked();
    setVisible(!(count == 0 && locked));
    none_->setVisible(count == 0);
    notices_->setVisible(count > 0);
    notices_->set(count, open_);
    reload_->setVisible(!locked);
    if (count == 0 && open_)
        setOpen(false);
    if (popover_ && popover_->isVisible()) {
        // Keep the open list current.
        setOpen(false);
        setOpen(true);
    }
}

void GlimmetFooter::setOpen(bool open)
{
    if (open == open_)
        return;
    open_ = open;
    notices_->set(noticeCount(picker_), open_);
    if (!open) {
        if (popover_) {
            popover_->hide();
            popover_->deleteLater();
        }
        return;
    }
    auto* popover = new ui::Popover(notices_);
    popover->setObjectName(QStringLiteral("noticesPopover"));
    auto* column = new QWidget(popover);
    column->setObjectName(QStringLiteral("noticesColumn"));
    column->setFixedWidth(420);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    auto* hint = new QLabel(L10n::text(u"glimmet.notices.hint"), column);
    hint->setObjectName(QStringLiteral("noticesHint"));
    hint->setWordWrap(true);
    hint->setFont(style::font(style::glimmet::calloutPixels));
    style::setTextColor(hint, Appearance::secondary(this));
    layout->addWidget(hint);
    for (const QString& text : noticeTexts(picker_))
        layout->addWidget(new Notice(text, column));
    popover->setContent(column);
    connect(popover, &ui::Popover::dismissed, this, [this] { setOpen(false); });
    popover_ = popover;
    popover->showBelowAnchor();
}

void GlimmetFooter::paintEvent(QPaintEvent*)
{
    // A bar in the window's own shade, a faint line along its top.
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.fillRect(QRect(0, 0, width(), 1), style::withAlpha(Appearance::primary(this), style::divider.alpha));
}

// --- GlimmetErrorState

GlimmetErrorState::GlimmetErrorState(kit::SessionLock& lock, kit::GlimmetPickerModel& model, QWidget* parent)
    : QScrollArea(parent), lock_(lock), model_(model)
{
    setObjectName(QStringLiteral("glimmetErrorState"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* page = new QWidget(this);
    page->setAutoFillBackground(false);
    auto* outer = new QHBoxLayout(page);
    outer->setContentsMargins(24, 24, 24, 24);
    column_ = new QWidget(page);
    column_->setObjectName(QStringLiteral("errorColumn"));
    column_->setMaximumWidth(480 - 48);
    column_->setAccessibleName(L10n::text(u"glimmet.empty.title"));
    outer->addStretch(1);
    outer->addWidget(column_, 100);
    outer->addStretch(1);
    layout_ = new QVBoxLayout(column_);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(10);

    auto* icon = new QLabel(column_);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(Symbol::pixmap(u"exclamationmark.triangle", StatusColors::warning().resolve(this),
                                   QSize(30, 30), devicePixelRatioF()));
    auto* title = new QLabel(L10n::text(u"glimmet.empty.title"), column_);
    title->setObjectName(QStringLiteral("errorTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(style::font(style::glimmet::title3Pixels, QFont::DemiBold));
    message_ = new QLabel(column_);
    message_->setObjectName(QStringLiteral("errorMessage"));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    style::setTextColor(message_, Appearance::secondary(this));
    notices_ = new QWidget(column_);
    notices_->setObjectName(QStringLiteral("errorNotices"));
    auto* noticeLayout = new QVBoxLayout(notices_);
    noticeLayout->setContentsMargins(0, 0, 0, 0);
    noticeLayout->setSpacing(10);

    locked_ = new QWidget(column_);
    locked_->setObjectName(QStringLiteral("errorLocked"));
    auto* lockedLayout = new QHBoxLayout(locked_);
    lockedLayout->setContentsMargins(0, 0, 0, 0);
    auto* lockIcon = new QLabel(locked_);
    lockIcon->setPixmap(
        Symbol::pixmap(u"lock.fill", Appearance::secondary(this), QSize(12, 12), devicePixelRatioF()));
    auto* lockText = new QLabel(L10n::text(u"glimmet.empty.locked"), locked_);
    style::setTextColor(lockText, Appearance::secondary(this));
    lockedLayout->addStretch(1);
    lockedLayout->addWidget(lockIcon);
    lockedLayout->addWidget(lockText);
    lockedLayout->addStretch(1);
    reload_ = new ReloadButton(lock, model, true, column_);

    layout_->addStretch(1);
    layout_->addWidget(icon);
    layout_->addWidget(title);
    layout_->addWidget(message_);
    layout_->addWidget(notices_);
    layout_->addWidget(locked_);
    layout_->addWidget(reload_, 0, Qt::AlignHCenter);
    layout_->addStretch(1);
    setWidget(page);
    connect(&lock_, &kit::SessionLock::isLockedChanged, this, &GlimmetErrorState::render);
    render();
}

void GlimmetErrorState::setPicker(const kit::GlimmetPicker& picker)
{
    picker_ = picker;
    render();
}

void GlimmetErrorState::render()
{
    const auto& skipped = picker_.skipped();
    message_->setText(L10n::text(skipped.isEmpty() ? u"glimmet.empty.none" : u"glimmet.empty.skipped"));
    qDeleteAll(notices_->findChildren<Notice*>(Qt::FindDirectChildrenOnly));
    for (const kit::SkippedGlimmet& s : skipped) {
        auto* notice = new Notice(skippedText(s), notices_);
        notices_->layout()->addWidget(notice);
        notice->show();
    }
    notices_->setVisible(!skipped.isEmpty());
    const bool locked = lock_.isLocked();
    locked_->setVisible(locked);
    reload_->setVisible(!locked);
}
