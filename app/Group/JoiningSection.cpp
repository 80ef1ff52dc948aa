/*
 * Lists the computers found nearby above a field for typing an address, all in one panel. The
 * constructor builds the fixed parts, and render then brings the rows in line with the given
 * state, reusing a row while its node stays listed. The section decides nothing about joining: it
 * takes the permissions from the state and reports clicks, Return and edits as signals.
 */
#include "Group/JoiningSection.h"

#include "ui/NodeText.h"
#include "ui/AccessibleRole.h"
#include "Group/GroupPanel.h"
#include "Group/NearbyRow.h"
#include "Group/SectionTitle.h"
#include "ui/Tone.h"
#include "L10n.h"
#include "SessionLock/SessionLockViews.h"
#include "Style.h"
#include "ui/Divider.h"
#include "ui/Spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A function, so that the panel is complete within the initialiser list, where rows_ already needs
// its body.
GroupPanel* makePanel(QWidget* parent)
{
    auto* panel = new GroupPanel(parent);
    panel->setObjectName(QStringLiteral("nearbyPanel"));
    return panel;
}

}  // namespace

// panel_ is declared before rows_ and so is built first; swapping the members would make rows_
// read an unset pointer. The rows start at position 1 because the state line takes position 0, and
// the divider and address row added below stay behind them.
JoiningSection::JoiningSection(kit::SessionLock& lock, QWidget* parent)
    : QWidget(parent), lock_(lock), panel_(makePanel(this)), rows_(panel_->body(), 1)
{
    setObjectName(QStringLiteral("joiningSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(style::group.titleSpacing);
    column->addWidget(group::sectionTitle(u"group.nearby.title", this));
    column->addWidget(panel_);

    const int inset = style::group.rowInset;
    stateLine_ = new QWidget(panel_);
    stateLine_->setObjectName(QStringLiteral("nearbyState"));
    auto* state = new QHBoxLayout(stateLine_);
    state->setContentsMargins(inset, inset, inset, inset);
    state->setSpacing(8);
    spinner_ = new ui::Spinner(stateLine_);
    spinner_->setObjectName(QStringLiteral("spinner"));
    ui::hideFromAccessibility(spinner_);
    state->addWidget(spinner_);
    stateText_ = ui::plainLabel(stateLine_);
    stateText_->setObjectName(QStringLiteral("nearbyStateText"));
    stateText_->setWordWrap(true);
    ui::setTone(stateText_, ui::Tone::secondary);
    state->addWidget(stateText_, 1);
    panel_->body()->addWidget(stateLine_);

    // One divider always stands between the list and the address row.
    panel_->body()->addWidget(new ui::Divider(panel_));

    auto* addressRow = new QWidget(panel_);
    addressRow->setObjectName(QStringLiteral("addressJoinRow"));
    auto* row = new QHBoxLayout(addressRow);
    row->setContentsMargins(inset, inset, inset, inset);
    row->setSpacing(style::group.rowSpacing);
    address_ = new QLineEdit(addressRow);
    address_->setObjectName(QStringLiteral("addressField"));
    address_->setPlaceholderText(L10n::text(u"group.address.placeholder"));
    address_->setAccessibleName(L10n::text(u"group.address.label"));
    address_->setClearButtonEnabled(false);
    row->addWidget(address_, 1);
    join_ = new QPushButton(L10n::text(u"group.action.join"), addressRow);
    join_->setObjectName(QStringLiteral("addressJoinButton"));
    row->addWidget(join_);
    row->addWidget(new LockGlyph(lock, addressRow));
    panel_->body()->addWidget(addressRow);

    connect(address_, &QLineEdit::returnPressed, this, &JoiningSection::addressSubmitted);
    connect(join_, &QPushButton::clicked, this, &JoiningSection::addressSubmitted);
    // textChanged also reports text set by code, such as clearing the field, so the listener hears
    // of each change and not just of typing.
    connect(address_, &QLineEdit::textChanged, this, &JoiningSection::addressEdited);
}

void JoiningSection::render(const State& state)
{
    // A list that is absent counts as an empty one, so both show the state line instead of rows.
    const QList<kit::DiscoveredNode> discovered = state.discovered.value_or(QList<kit::DiscoveredNode>{});
    stateLine_->setVisible(discovered.isEmpty());
    // Matters only while the list is empty, since the spinner sits inside the state line and is
    // hidden along with it.
    spinner_->setVisible(state.searching);
    stateText_->setText(L10n::text(state.searching ? u"group.nearby.searching" : u"group.nearby.inactive"));

    QList<QString> ids;
    for (const kit::DiscoveredNode& node : discovered)
        ids.append(node.id.text);
    // The index handed to the last function counts in ids, which runs parallel to discovered. For
    // ids a, a, b the second a is skipped and b still arrives with index 2, its own place in
    // discovered.
    rows_.sync(
        ids,
        [this] {
            auto* row = new NearbyRow(lock_, panel_);
            // The node is read from the row at the time of the click, because a kept row may have
            // been rendered with newer values since it was made.
            connect(row, &NearbyRow::joinRequested, this,
                    [this, row] { Q_EMIT joinNodeRequested(row->node().id); });
            return row;
        },
        [&](NearbyRow* row, int i) { row->render(discovered.at(i), state.canJoin); });

    address_->setEnabled(!state.locked);
    join_->setEnabled(state.canSubmitAddress);
}
