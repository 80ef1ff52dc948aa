/*
 * Shows one join request and turns its two buttons into signals. Two feeds drive it: render brings
 * the request and whether it may be answered, and showSecondsLeft brings the clock. Each stores
 * its share in the card and then calls refreshButtons, which weighs the two together, so an update
 * from one side doesn't lose what the other said.
 */
#include "Group/RequestCard.h"

#include "Group/CodeChip.h"
#include "Group/CountdownLabel.h"
#include "ui/ElidedLabel.h"
#include "Group/GroupPresentation.h"
#include "Group/SectionTitle.h"
#include "ui/ButtonLook.h"
#include "ui/NodeText.h"
#include "ui/Tone.h"
#include "L10n.h"
#include "SessionLock/SessionLockViews.h"
#include "Style.h"
#include "Symbol.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

RequestCard::RequestCard(kit::SessionLock& lock, QWidget* parent)
    : GroupCard(Symbol::name(u"person.badge.plus").toString(), StatusColors::info(), parent)
{
    setObjectName(QStringLiteral("requestCard"));

    title_ = new ui::ElidedLabel(this);
    title_->setObjectName(QStringLiteral("requestTitle"));
    title_->setFont(style::group.headline());
    addText(title_);

    compare_ = ui::plainLabel(this);
    compare_->setText(L10n::text(u"group.request.compareCode"));
    ui::setTone(compare_, ui::Tone::secondary);
    addText(compare_);

    caption_ = ui::plainLabel(this);
    caption_->setObjectName(QStringLiteral("requestCaption"));
    caption_->setFont(style::group.monospaced(style::type.caption));
    ui::setTone(caption_, ui::Tone::secondary);
    addText(caption_);

    deadline_ = new CountdownLabel(this);
    deadline_->setObjectName(QStringLiteral("requestDeadline"));
    deadline_->setFont(style::group.monospaced(style::type.caption));
    ui::setTone(deadline_, ui::Tone::secondary);
    addText(deadline_);

    code_ = new CodeChip(this);
    controls()->addWidget(code_);
    reject_ = new QPushButton(L10n::text(u"group.request.reject"), this);
    reject_->setObjectName(QStringLiteral("rejectButton"));
    controls()->addWidget(reject_);
    approve_ = new QPushButton(L10n::text(u"group.request.approve"), this);
    approve_->setObjectName(QStringLiteral("approveButton"));
    ui::makeProminent(approve_);
    controls()->addWidget(approve_);
    controls()->addWidget(new LockGlyph(lock, this));

    // Neither signal names the request; a listener takes it from request().
    connect(reject_, &QPushButton::clicked, this, &RequestCard::rejectRequested);
    connect(approve_, &QPushButton::clicked, this, &RequestCard::approveRequested);
}

void RequestCard::render(const kit::JoinRequestStatus& request, bool highlighted, bool canAnswer)
{
    // A push re-renders every card; only a card whose request changed has anything to do.
    if (rendered_ && request == request_ && highlighted == isHighlighted() && canAnswer == canAnswer_)
        return;
    // The flag matters on the first call, when a request equal to a default-made one would
    // otherwise be skipped and leave the title unset.
    rendered_ = true;
    request_ = request;
    // Stored before refreshButtons runs, since that reads the member and not the argument.
    canAnswer_ = canAnswer;
    const QString title = L10n::format(u"group.request.title", {ui::nodeText(request.requesterName)});
    title_->setFullText(title);
    setAccessibleName(title);
    caption_->setText(ui::nodeText(request.caption));
    code_->setCode(request.code);
    setHighlighted(highlighted);
    refreshButtons();
}

void RequestCard::showSecondsLeft(qint64 secondsLeft)
{
    // Kept so that a later render can judge expiry without waiting for the next countdown update.
    secondsLeft_ = secondsLeft;
    const QString countdown = group::deadlineText(secondsLeft);
    deadline_->showText(countdown);
    // Reads back the instruction set in the constructor, so that a screen reader gets it and the
    // time left as one description.
    setAccessibleDescription(compare_->text() + QLatin1Char(' ') + countdown);
    refreshButtons();
}

void RequestCard::refreshButtons()
{
    // Both must hold: time left doesn't enable the buttons while canAnswer_ is false, and
    // canAnswer_ doesn't enable them once the request has expired.
    const bool enabled = canAnswer_ && !group::isExpired(secondsLeft_);
    reject_->setEnabled(enabled);
    approve_->setEnabled(enabled);
}
