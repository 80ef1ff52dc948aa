/*
 * Lays out an icon, two lines of text, a Join button and a lock glyph, then fills them from a
 * discovered node. The node is kept whole, because a click on Join goes out as a signal without
 * arguments and the listener asks the row which node it stands for. Render the row before showing
 * it: the constructor sets neither the name nor the subtitle.
 */
#include "Group/NearbyRow.h"

#include "Group/DeviceIcon.h"
#include "ui/ElidedLabel.h"
#include "Group/GroupPresentation.h"
#include "Group/SectionTitle.h"
#include "ui/NodeText.h"
#include "ui/Tone.h"
#include "L10n.h"
#include "SessionLock/SessionLockViews.h"
#include "Style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

NearbyRow::NearbyRow(kit::SessionLock& lock, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("nearbyRow"));
    auto* row = new QHBoxLayout(this);
    const int inset = style::group.rowInset;
    row->setContentsMargins(inset, inset, inset, inset);
    row->setSpacing(style::group.rowSpacing);
    row->addWidget(new DeviceIcon(this));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(style::group.rowTextSpacing);
    name_ = new ui::ElidedLabel(this);
    name_->setObjectName(QStringLiteral("nearbyName"));
    name_->setFont(style::group.name());
    texts->addWidget(name_);
    subtitle_ = ui::plainLabel(this);
    subtitle_->setObjectName(QStringLiteral("nearbySubtitle"));
    subtitle_->setFont(style::group.callout());
    ui::setTone(subtitle_, ui::Tone::secondary);
    texts->addWidget(subtitle_);
    // The stretch of 1 gives spare width to the texts and keeps Join and the glyph at the far end.
    row->addLayout(texts, 1);

    join_ = new QPushButton(L10n::text(u"group.action.join"), this);
    join_->setObjectName(QStringLiteral("nearbyJoinButton"));
    row->addWidget(join_);
    row->addWidget(new LockGlyph(lock, this));
    // A disabled button emits no clicks, so rendering with canJoin false also silences
    // joinRequested.
    connect(join_, &QPushButton::clicked, this, &NearbyRow::joinRequested);
}

void NearbyRow::render(const kit::DiscoveredNode& node, bool canJoin)
{
    node_ = node;
    name_->setFullText(ui::nodeText(node.name));
    subtitle_->setText(group::nearbySubtitle(node));
    join_->setEnabled(canJoin);
    setAccessibleName(node.name);
}
