/*
 * Builds an error-coloured card once and afterwards only changes what it shows. The constructor
 * lays out the title, the failure text and one row that holds the retry button beside a lock
 * glyph, and render fills them for each failure. A click is only passed on as retryRequested: the
 * card keeps no request, so whoever listens must know what to send again.
 */
#include "Group/JoinFailureCard.h"

#include "Group/SectionTitle.h"
#include "ui/NodeText.h"
#include "ui/Tone.h"
#include "L10n.h"
#include "SessionLock/SessionLockViews.h"
#include "Style.h"
#include "Symbol.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

JoinFailureCard::JoinFailureCard(kit::SessionLock& lock, QWidget* parent)
    : GroupCard(Symbol::name(u"exclamationmark.circle").toString(), StatusColors::error(), parent)
{
    setObjectName(QStringLiteral("joinFailureCard"));

    auto* title = ui::plainLabel(this);
    title->setText(L10n::text(u"group.failed.title"));
    title->setFont(style::group.headline());
    addText(title);
    setAccessibleName(title->text());

    text_ = ui::plainLabel(this);
    text_->setObjectName(QStringLiteral("failureText"));
    ui::setTone(text_, ui::Tone::secondary);
    addText(text_);

    retryRow_ = new QWidget(this);
    auto* row = new QHBoxLayout(retryRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(style::group.cardControlSpacing);
    retry_ = new QPushButton(L10n::text(u"group.failed.retry"), retryRow_);
    retry_->setObjectName(QStringLiteral("retryButton"));
    row->addWidget(retry_);
    row->addWidget(new LockGlyph(lock, retryRow_));
    controls()->addWidget(retryRow_);
    connect(retry_, &QPushButton::clicked, this, &JoinFailureCard::retryRequested);
}

void JoinFailureCard::render(const QString& failureText, bool offersRetry, bool canRetry)
{
    text_->setText(failureText);
    setAccessibleDescription(failureText);
    // Hiding the row takes the lock glyph away with the button, while canRetry only disables the
    // button and leaves both in place.
    retryRow_->setVisible(offersRetry);
    retry_->setEnabled(canRetry);
}
