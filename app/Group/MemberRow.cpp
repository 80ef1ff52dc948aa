#include "Group/MemberRow.h"
#include "Appearance.h"

#include "Group/DeviceIcon.h"
#include "ui/ElidedLabel.h"
#include "Group/GroupPresentation.h"
#include "Group/SectionTitle.h"
#include "Group/StatusDot.h"
#include "ui/NodeText.h"
#include "ui/Tone.h"
#include "L10n.h"
#include "SessionLock/SessionLockViews.h"
#include "Style.h"
#include "kit/Group/MemberSubtitle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

MemberRow::MemberRow(kit::SessionLock& lock, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("memberRow"));
    auto* row = new QHBoxLayout(this);
    const int inset = style::group.rowInset;
    row->setContentsMargins(inset, inset, inset, inset);
    row->setSpacing(style::group.rowSpacing);

    icon_ = new DeviceIcon(this);
    row->addWidget(icon_);

    // Centred in the row: one line alone, or the name over its subtitle.
    auto* texts = new QVBoxLayout;
    texts->setSpacing(style::group.rowTextSpacing);
    texts->addStretch(1);
    name_ = new ui::ElidedLabel(this);
    name_->setObjectName(QStringLiteral("memberName"));
    name_->setFont(style::group.name());
    texts->addWidget(name_);
    subtitle_ = ui::plainLabel(this);
    subtitle_->setObjectName(QStringLiteral("memberSubtitle"));
    subtitle_->setFont(style::group.callout());
    ui::setTone(subtitle_, ui::Tone::secondary);
    texts->addWidget(subtitle_);
    hint_ = ui::plainLabel(this);
    hint_->setObjectName(QStringLiteral("memberHint"));
    hint_->setText(L10n::text(u"group.members.inputUnavailable.hint"));
    hint_->setFont(style::group.caption());
    hint_->setWordWrap(true);
    ui::setTone(hint_, ui::Tone::secondary);
    texts->addWidget(hint_);
    texts->addStretch(1);
    row->addLayout(texts, 1);

    auto* status = new QWidget(this);
    status->setFixedWidth(style::group.statusColumnWidth);
    auto* statusRow = new QHBoxLayout(status);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(style::group.statusSpacing);
    dot_ = new StatusDot(status);
    statusRow->addWidget(dot_, 0, Qt::AlignVCenter);
    status_ = ui::plainLabel(status);
    status_->setObjectName(QStringLiteral("memberStatus"));
    status_->setWordWrap(true);
    ui::setTone(status_, ui::Tone::secondary);
    statusRow->addWidget(status_, 1);
    row->addWidget(status);

    auto* action = new QWidget(this);
    action->setFixedWidth(style::group.actionColumnWidth);
    auto* actionRow = new QHBoxLayout(action);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(6);
    actionRow->addStretch(1);
    remove_ = new QPushButton(L10n::text(u"group.members.remove"), action);
    remove_->setObjectName(QStringLiteral("removeButton"));
    actionRow->addWidget(remove_);
    actionRow->addWidget(new LockGlyph(lock, action));
    row->addWidget(action);

    connect(remove_, &QPushButton::clicked, this, &MemberRow::removeRequested);
    // The dot's colour is worked out from the palette, so it follows light and dark.
    Appearance::follow(this, [this] { paintDot(); });
}

void MemberRow::render(const kit::MemberStatus& member, bool canRemove)
{
    // A push re-renders every row; only a row whose member changed has anything to do.
    if (rendered_ && member == member_ && canRemove == canRemove_)
        return;
    rendered_ = true;
    member_ = member;
    canRemove_ = canRemove;
    const group::MemberState state = group::memberStateOf(member);
    const bool offline = state == group::MemberState::offline;
    icon_->setDimmed(offline);
    name_->setFullText(ui::nodeText(member.name));
    ui::setTone(name_, offline ? ui::Tone::dimmed : ui::Tone::primary);
    const QString subtitle = kit::memberSubtitle(member.model, member.os);
    subtitle_->setText(ui::nodeText(subtitle));
    subtitle_->setVisible(!subtitle.isEmpty());
    subtitle_->setToolTip(ui::plainToolTip(ui::nodeText(member.detail)));
    hint_->setVisible(state == group::MemberState::inputUnavailable);
    paintDot();
    status_->setText(group::memberStateText(state));
    remove_->setEnabled(canRemove);
    setAccessibleName(member.name);
}

void MemberRow::paintDot() { dot_->setColor(group::memberDotColor(group::memberStateOf(member_), this)); }
