/*
 * Shows a join that is still waiting, with two ways in that may be called at different times.
 * render sets the name, the code and whether Cancel works, and showSecondsLeft changes the time
 * alone, so a countdown need not touch the rest. Both finish in describe, which keeps the spoken
 * description in step with the labels. Cancel is only reported through cancelRequested.
 */
#include "Group/JoinWaitingCard.h"

#include "Group/CodeChip.h"
#include "Group/CountdownLabel.h"
#include "Group/GroupPresentation.h"
#include "Group/SectionTitle.h"
#include "ui/NodeText.h"
#include "ui/Tone.h"
#include "L10n.h"
#include "Style.h"
#include "Symbol.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

JoinWaitingCard::JoinWaitingCard(QWidget* parent)
    : GroupCard(Symbol::name(u"hourglass").toString(), StatusColors::info(), parent)
{
    setObjectName(QStringLiteral("joinWaitingCard"));

    title_ = ui::plainLabel(this);
    title_->setText(L10n::text(u"group.waiting.title"));
    title_->setFont(style::group.headline());
    addText(title_);
    setAccessibleName(title_->text());

    compare_ = ui::plainLabel(this);
    compare_->setObjectName(QStringLiteral("waitingCompare"));
    ui::setTone(compare_, ui::Tone::secondary);
    addText(compare_);

    deadline_ = new CountdownLabel(this);
    deadline_->setObjectName(QStringLiteral("waitingDeadline"));
    deadline_->setFont(style::group.monospaced(style::type.caption));
    ui::setTone(deadline_, ui::Tone::secondary);
    addText(deadline_);

    code_ = new CodeChip(this);
    controls()->addWidget(code_);
    cancel_ = new QPushButton(L10n::text(u"app.cancel"), this);
    cancel_->setObjectName(QStringLiteral("cancelJoinButton"));
    controls()->addWidget(cancel_);
    connect(cancel_, &QPushButton::clicked, this, &JoinWaitingCard::cancelRequested);
}

void JoinWaitingCard::render(const QString& targetName, const QString& code, bool canCancel)
{
    compare_->setText(L10n::format(u"group.waiting.compareCode", {ui::nodeText(targetName)}));
    code_->setCode(code);
    cancel_->setEnabled(canCancel);
    describe();
}

void JoinWaitingCard::showSecondsLeft(qint64 secondsLeft)
{
    deadline_->showText(group::deadlineText(secondsLeft));
    describe();
}

void JoinWaitingCard::describe()
{
    // Built from the labels' present texts rather than from arguments, so either caller can
    // refresh the whole sentence while knowing only its own half.
    setAccessibleDescription(compare_->text() + QLatin1Char(' ') + deadline_->text());
}
