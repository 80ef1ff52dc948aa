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

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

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

    icon_ = new QLabel(column_);
    icon_->setObjectName(QStringLiteral("errorIcon"));
    icon_->setAlignment(Qt::AlignCenter);
    auto* title = new QLabel(L10n::text(u"glimmet.empty.title"), column_);
    title->setObjectName(QStringLiteral("errorTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(style::font(style::glimmet::title3Pixels, QFont::DemiBold));
    message_ = new QLabel(column_);
    message_->setObjectName(QStringLiteral("errorMessage"));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    notices_ = new QWidget(column_);
    notices_->setObjectName(QStringLiteral("errorNotices"));
    auto* noticeLayout = new QVBoxLayout(notices_);
    noticeLayout->setContentsMargins(0, 0, 0, 0);
    noticeLayout->setSpacing(10);

    locked_ = new QWidget(column_);
    locked_->setObjectName(QStringLiteral("errorLocked"));
    auto* lockedLayout = new QHBoxLayout(locked_);
    lockedLayout->setContentsMargins(0, 0, 0, 0);
    lockIcon_ = new QLabel(locked_);
    lockText_ = new QLabel(L10n::text(u"glimmet.empty.locked"), locked_);
    lockText_->setObjectName(QStringLiteral("errorLockedText"));
    lockedLayout->addStretch(1);
    lockedLayout->addWidget(lockIcon_);
    lockedLayout->addWidget(lockText_);
    lockedLayout->addStretch(1);
    reload_ = new ReloadButton(lock, model, true, column_);

    layout_->addStretch(1);
    layout_->addWidget(icon_);
    layout_->addWidget(title);
    layout_->addWidget(message_);
    layout_->addWidget(notices_);
    layout_->addWidget(locked_);
    layout_->addWidget(reload_, 0, Qt::AlignHCenter);
    layout_->addStretch(1);
    setWidget(page);
    connect(&lock_, &kit::SessionLock::isLockedChanged, this, &GlimmetErrorState::render);
    applyColors();
    render();
}

void GlimmetErrorState::applyColors()
{
    if (!lockText_)
        return;  // not built yet
    const QColor secondary = Appearance::secondary(this);
    icon_->setPixmap(Symbol::pixmap(u"exclamationmark.triangle", StatusColors::warning().resolve(this),
                                    QSize(30, 30), devicePixelRatioF()));
    style::setTextColor(message_, secondary);
    lockIcon_->setPixmap(Symbol::pixmap(u"lock.fill", secondary, QSize(12, 12), devicePixelRatioF()));
    style::setTextColor(lockText_, secondary);
}

void GlimmetErrorState::changeEvent(QEvent* event)
{
    QScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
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
        auto* notice = new Notice(skippedNoticeText(s), notices_);
        notices_->layout()->addWidget(notice);
        notice->show();
    }
    notices_->setVisible(!skipped.isEmpty());
    const bool locked = lock_.isLocked();
    locked_->setVisible(locked);
    reload_->setVisible(!locked);
}
