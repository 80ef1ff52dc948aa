/*
 * Shows a centred column with an icon, a title, a message, one notice for each skipped glimmet,
 * and at the bottom either a lock line or the reload button. The constructor builds all the fixed
 * parts once and afterwards only their text and visibility change. setPicker() stores the picker,
 * and it and the lock's isLockedChanged signal both end in render(). Since render() reads the
 * stored picker and the lock afresh, the two may arrive in any order.
 */
#include "Glimmet/GlimmetErrorState.h"

#include "Appearance.h"
#include "Glimmet/GlimmetNotices.h"
#include "Glimmet/GlimmetStyle.h"
#include "Glimmet/Notice.h"
#include "Glimmet/ReloadButton.h"
#include "L10n.h"
#include "StatusCard/StatusColors.h"
#include "Style.h"
#include "Symbol.h"
#include "kit/Link/SessionLock.h"
#include "ui/Tone.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

GlimmetErrorState::GlimmetErrorState(kit::SessionLock& lock, kit::GlimmetPickerModel& model, QWidget* parent)
    : QScrollArea(parent), lock_(lock), model_(model)
{
    setObjectName(QStringLiteral("glimmetErrorState"));
    // The page grows with the viewport, which gives the stretches inside it room to centre the
    // column; a page taller than the viewport scrolls.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* page = new QWidget(this);
    page->setAutoFillBackground(false);
    auto* outer = new QHBoxLayout(page);
    const auto& metrics = style::glimmet::errorState;
    outer->setContentsMargins(metrics.padding, metrics.padding, metrics.padding, metrics.padding);
    column_ = new QWidget(page);
    column_->setObjectName(QStringLiteral("errorColumn"));
    // The outer layout already pads both sides, so the padding is taken off twice to keep the
    // padded column within metrics.width.
    column_->setMaximumWidth(metrics.width - 2 * metrics.padding);
    column_->setAccessibleName(L10n::text(u"glimmet.empty.title"));
    // With factors 1, 100 and 1 the column takes nearly all the width, for example 500 of 510 free
    // pixels. Once it reaches its maximum width, the two stretches share the rest and centre it.
    outer->addStretch(1);
    outer->addWidget(column_, 100);
    outer->addStretch(1);
    layout_ = new QVBoxLayout(column_);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(metrics.spacing);

    auto* icon = new QLabel(column_);
    icon->setObjectName(QStringLiteral("errorIcon"));
    icon->setAlignment(Qt::AlignCenter);
    Appearance::follow(icon, [icon] {
        icon->setPixmap(Symbol::pixmap(
            u"exclamationmark.triangle", StatusColors::warning().resolve(icon),
            QSize(style::glimmet::errorState.symbolSize, style::glimmet::errorState.symbolSize),
            icon->devicePixelRatioF()));
    });
    auto* title = new QLabel(L10n::text(u"glimmet.empty.title"), column_);
    title->setObjectName(QStringLiteral("errorTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(style::font(style::type.title3, QFont::DemiBold));
    message_ = new QLabel(column_);
    message_->setObjectName(QStringLiteral("errorMessage"));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    ui::setTone(message_, ui::Tone::secondary);
    // The notices get a container of their own, so that render() can find and replace them as its
    // direct children without touching the labels around them.
    notices_ = new QWidget(column_);
    notices_->setObjectName(QStringLiteral("errorNotices"));
    auto* noticeLayout = new QVBoxLayout(notices_);
    noticeLayout->setContentsMargins(0, 0, 0, 0);
    noticeLayout->setSpacing(metrics.spacing);

    locked_ = new QWidget(column_);
    locked_->setObjectName(QStringLiteral("errorLocked"));
    auto* lockedLayout = new QHBoxLayout(locked_);
    lockedLayout->setContentsMargins(0, 0, 0, 0);
    auto* lockIcon = new QLabel(locked_);
    Appearance::follow(lockIcon, [lockIcon] {
        lockIcon->setPixmap(Symbol::pixmap(
            u"lock.fill", Appearance::secondary(lockIcon),
            QSize(style::glimmet::errorState.lockSymbolSize, style::glimmet::errorState.lockSymbolSize),
            lockIcon->devicePixelRatioF()));
    });
    auto* lockText = new QLabel(L10n::text(u"glimmet.empty.locked"), locked_);
    lockText->setObjectName(QStringLiteral("errorLockedText"));
    ui::setTone(lockText, ui::Tone::secondary);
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
    // The page's layout has to be in place before this call, or the scroll area would not show the
    // page. The scroll area owns the page from here on.
    setWidget(page);
    connect(&lock_, &kit::SessionLock::isLockedChanged, this, &GlimmetErrorState::render);
    // This first pass runs on the default-constructed picker_, so the widgets have a consistent
    // state before setPicker() is ever called.
    render();
}

void GlimmetErrorState::setPicker(const kit::GlimmetPicker& picker)
{
    picker_ = picker;
    render();
}

// Safe to repeat: the old notices are deleted before new ones are made, so two calls with the same
// picker leave the same list, not a doubled one.
void GlimmetErrorState::render()
{
    const auto& skipped = picker_.skipped();
    message_->setText(L10n::text(skipped.isEmpty() ? u"glimmet.empty.none" : u"glimmet.empty.skipped"));
    qDeleteAll(notices_->findChildren<Notice*>(Qt::FindDirectChildrenOnly));
    for (const kit::SkippedGlimmet& s : skipped) {
        auto* notice = new Notice(skippedNoticeText(s), notices_);
        notices_->layout()->addWidget(notice);
        // A child made under a parent that is already visible starts hidden.
        notice->show();
    }
    notices_->setVisible(!skipped.isEmpty());
    const bool locked = lock_.isLocked();
    locked_->setVisible(locked);
    // Exactly one of the lock line and the reload button is shown, so no reload is offered while
    // the session is locked.
    reload_->setVisible(!locked);
}
