/*
 * Shows this computer's name, subtitle and Leave button on the left and its network addresses on
 * the right. The constructor builds the widgets once, and render then fills, shows or hides them.
 * Address rows are the exception: they come and go with the networks, and rows_ keeps them by
 * network id and position so that a render reuses those that still apply. A click on Leave goes
 * out as leaveRequested.
 */
#include "Group/ThisMacPanel.h"

#include "ui/AccessibleRole.h"
#include "Group/CopyAddressButton.h"
#include "Group/DeviceIcon.h"
#include "ui/ElidedLabel.h"
#include "Group/SectionTitle.h"
#include "ui/NodeText.h"
#include "ui/Tone.h"
#include "L10n.h"
#include "SessionLock/SessionLockViews.h"
#include "Style.h"
#include "kit/Group/MemberSubtitle.h"
#include "ui/ButtonLook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// One address of one network: the network's name, the address and a copy button. Rows after a
// network's first leave the name blank, so the name reads as a heading for the group.
struct ThisMacPanel::AddressRow : QWidget {
    AddressRow(QWidget* parent, bool first) : QWidget(parent), first(first)
    {
        setObjectName(QStringLiteral("addressRow"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(style::group.addressSpacing);
        network = new QLabel(this);
        // The name is read once per network, on its first row; set before any text.
        if (!first)
            ui::hideFromAccessibility(network);
        // Plain text keeps a network name that contains markup from being rendered as rich text.
        network->setTextFormat(Qt::PlainText);
        network->setObjectName(QStringLiteral("networkName"));
        network->setMaximumWidth(style::group.networkNameMaxWidth);
        ui::setTone(network, ui::Tone::secondary);
        row->addWidget(network);
        row->addStretch(1);
        // The layout puts its own spacing once between name and address, so this tops the least
        // gap up to 10: a spacing of 6, for instance, would add 4 here.
        row->addSpacing(10 - style::group.addressSpacing);
        address = ui::plainLabel(this);
        address->setObjectName(QStringLiteral("address"));
        address->setFont(style::group.monospaced(style::type.headline));
        address->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(address);
        copy = new CopyAddressButton(this);
        row->addWidget(copy);
    }

    void render(const QString& networkName, const QString& text)
    {
        const QString name = ui::nodeText(networkName);
        // The name is cut to the same width that caps the label, since a QLabel clips long text
        // without an ellipsis; the tooltip keeps the full name.
        const QString shown =
            first ? network->fontMetrics().elidedText(name, Qt::ElideRight, style::group.networkNameMaxWidth)
                  : QString();
        network->setText(shown);
        network->setToolTip(ui::plainToolTip(name));
        network->setAccessibleName(networkName);
        address->setText(ui::nodeText(text));
        // The copy button gets the address as received, while the label shows the form that
        // ui::nodeText makes of it.
        copy->setAddress(text);
    }

    // Fixed for the row's life. This works because the position is part of the key in rows_, so a
    // row never moves to another place within its network.
    const bool first;
    QLabel* network = nullptr;
    QLabel* address = nullptr;
    CopyAddressButton* copy = nullptr;
};

ThisMacPanel::ThisMacPanel(kit::SessionLock& lock, QWidget* parent) : GroupPanel(parent)
{
    setObjectName(QStringLiteral("thisMacPanel"));
    auto* row = new QHBoxLayout;
    const int inset = style::group.thisMacInset;
    row->setContentsMargins(inset, inset, inset, inset);
    row->setSpacing(style::group.thisMacSpacing);
    body()->addLayout(row);

    row->addWidget(new DeviceIcon(this), 0, Qt::AlignTop);

    auto* texts = new QWidget(this);
    // The text column keeps a fixed width; the network column, added last with a stretch of 1,
    // takes the rest.
    texts->setFixedWidth(style::group.thisMacTextWidth);
    auto* column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(style::group.rowTextSpacing);
    name_ = new ui::ElidedLabel(texts);
    name_->setObjectName(QStringLiteral("thisMacName"));
    name_->setFont(style::group.name());
    name_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(name_);
    subtitle_ = ui::plainLabel(texts);
    subtitle_->setObjectName(QStringLiteral("thisMacSubtitle"));
    subtitle_->setFont(style::group.callout());
    ui::setTone(subtitle_, ui::Tone::secondary);
    column->addWidget(subtitle_);
    // Holds the button and the lock glyph in one widget, so that render hides or shows the two
    // together.
    leaveRow_ = new QWidget(texts);
    auto* leaveLayout = new QHBoxLayout(leaveRow_);
    leaveLayout->setContentsMargins(0, style::group.actionTopInset, 0, 0);
    leaveLayout->setSpacing(6);
    leave_ = new QPushButton(L10n::text(u"group.members.leave"), leaveRow_);
    ui::makeDestructive(leave_);
    leave_->setObjectName(QStringLiteral("leaveButton"));
    leaveLayout->addWidget(leave_);
    leaveLayout->addWidget(new LockGlyph(lock, leaveRow_));
    leaveLayout->addStretch(1);
    column->addWidget(leaveRow_);
    column->addStretch(1);
    row->addWidget(texts, 0, Qt::AlignTop);
    connect(leave_, &QPushButton::clicked, this, &ThisMacPanel::leaveRequested);

    networkColumn_ = new QWidget(this);
    networkColumn_->setObjectName(QStringLiteral("networkColumn"));
    auto* networks = new QVBoxLayout(networkColumn_);
    networks->setContentsMargins(0, 0, 0, 0);
    networks->setSpacing(style::group.networkSpacing);
    addressList_ = new QWidget(networkColumn_);
    auto* addresses = new QVBoxLayout(addressList_);
    addresses->setContentsMargins(0, 0, 0, 0);
    addresses->setSpacing(style::group.addressRowSpacing);
    networks->addWidget(addressList_);
    noNetwork_ = ui::plainLabel(networkColumn_);
    noNetwork_->setObjectName(QStringLiteral("noNetwork"));
    noNetwork_->setText(L10n::text(u"group.thisMac.noNetwork"));
    noNetwork_->setWordWrap(true);
    ui::setTone(noNetwork_, ui::Tone::secondary);
    networks->addWidget(noNetwork_);
    caption_ = ui::plainLabel(networkColumn_);
    caption_->setObjectName(QStringLiteral("thisMacCaption"));
    caption_->setFont(style::group.callout());
    caption_->setWordWrap(true);
    ui::setTone(caption_, ui::Tone::secondary);
    networks->addWidget(caption_);
    networks->addStretch(1);
    row->addWidget(networkColumn_, 1);
}

// The optional has three cases. Without a value the network column is hidden; with an empty list
// the column shows the no-network text; with networks it shows the caption and the address rows.
// Leave is hidden by showsLeave and only greyed out by canLeave.
void ThisMacPanel::render(const kit::MemberStatus& member, const std::optional<kit::ThisMacDetails>& networks,
                          QStringView captionKey, bool showsLeave, bool canLeave)
{
    name_->setFullText(ui::nodeText(member.name));
    subtitle_->setText(ui::nodeText(kit::memberSubtitle(member.model, member.os)));
    subtitle_->setToolTip(ui::plainToolTip(ui::nodeText(member.detail)));
    leaveRow_->setVisible(showsLeave);
    leave_->setEnabled(canLeave);

    networkColumn_->setVisible(networks.has_value());
    // A missing value becomes an empty list, so renderNetworks also clears the rows left from an
    // earlier render.
    const QList<kit::ThisMacNetwork> list = networks ? networks->networks : QList<kit::ThisMacNetwork>{};
    renderNetworks(list);
    noNetwork_->setVisible(networks && list.isEmpty());
    caption_->setVisible(!list.isEmpty());
    caption_->setText(L10n::text(captionKey));
}

// Finds the row for an address or makes it. A new row has addressList_ as its parent but no place
// in the layout until renderNetworks inserts it.
ThisMacPanel::AddressRow* ThisMacPanel::addressRow(const QString& networkID, int position)
{
    // Keyed by position, not by address text: if a network with two addresses loses its first, the
    // row at 0 is filled with the remaining address and the row at 1 is deleted. The network's
    // name therefore stays on its top row.
    const QPair<QString, int> key(networkID, position);
    AddressRow* row = rows_.value(key);
    if (!row) {
        row = new AddressRow(addressList_, position == 0);
        rows_.insert(key, row);
    }
    return row;
}

// Works in three passes: fill a row per address and note the wanted order, delete the rows not
// used this time, then put the layout in order. Deleting comes before ordering so that stale rows
// don't shift the indexes compared there.
void ThisMacPanel::renderNetworks(const QList<kit::ThisMacNetwork>& networks)
{
    // The constructor gives addressList_ a QVBoxLayout, which the cast relies on.
    auto* layout = static_cast<QVBoxLayout*>(addressList_->layout());
    QSet<AddressRow*> kept;
    QList<AddressRow*> ordered;
    for (const kit::ThisMacNetwork& network : networks) {
        for (int i = 0; i < network.addresses.size(); ++i) {
            AddressRow* row = addressRow(network.id, i);
            row->render(network.name, network.addresses.at(i));
            kept.insert(row);
            ordered.append(row);
        }
    }
    for (auto it = rows_.begin(); it != rows_.end();) {
        if (kept.contains(it.value())) {
            ++it;
            continue;
        }
        // Deleting the widget also takes it out of its parent and layout. The entry goes right
        // after, and erase returns the next one, so the loop steps forward itself only for kept
        // rows.
        delete it.value();
        it = rows_.erase(it);
    }
    for (int i = 0; i < ordered.size(); ++i) {
        // Moves just the rows that are out of place; a new row has index -1 and so is inserted.
        // With A, B, C in the layout and A, C, B wanted, C is found at 2 instead of 1 and moved,
        // after which B already sits at 2. Going upwards means the places before i are settled.
        if (layout->indexOf(ordered[i]) != i) {
            layout->removeWidget(ordered[i]);
            layout->insertWidget(i, ordered[i]);
        }
    }
    // An empty list is hidden so that it takes no spacing above the text that follows.
    addressList_->setVisible(!ordered.isEmpty());
}
