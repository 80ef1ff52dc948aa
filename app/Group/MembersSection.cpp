/*
 * Keeps a column of rows in step with a list of members, redoing as little as it can. A render
 * first tries to update the changed rows in place; different members, another order or a changed
 * canRemove lead to a sync of the rows by member id instead. Both paths leave others_ equal to
 * what the rows show, which the next comparison depends on.
 */
#include "Group/MembersSection.h"

#include "Group/GroupPanel.h"
#include "Group/MemberRow.h"
#include "Group/SectionTitle.h"
#include "Style.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

QVBoxLayout* panelBody(GroupPanel* panel) { return panel->body(); }

}  // namespace

// rows_ is built on the panel's body, so panel_ must stay declared before rows_ in the class.
MembersSection::MembersSection(kit::SessionLock& lock, QWidget* parent)
    : QWidget(parent), lock_(lock), panel_(new GroupPanel(this)), rows_(panelBody(panel_), 0, false)
{
    setObjectName(QStringLiteral("membersSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(style::group.titleSpacing);
    column->addWidget(group::sectionTitle(u"group.others.title", this));
    panel_->setObjectName(QStringLiteral("membersPanel"));
    column->addWidget(panel_);
}

void MembersSection::render(const QList<kit::MemberStatus>& others, bool canRemove)
{
    // The page renders on every change it watches; most leave the members as they were, or
    // change a few of them in place.
    if (rendered_ && canRemove == canRemove_ && renderChangedRows(others))
        return;
    // Without this flag, a first render of an empty list with canRemove false would match the
    // initial values and skip the sync.
    rendered_ = true;
    others_ = others;
    canRemove_ = canRemove;
    QList<QString> ids;
    ids.reserve(others.size());
    for (const kit::MemberStatus& member : others)
        ids.append(member.id.text);
    rows_.sync(
        ids,
        [this] {
            auto* row = new MemberRow(lock_, panel_);
            // The member is read when the signal fires, so a row rendered again since then reports
            // its present member.
            connect(row, &MemberRow::removeRequested, this,
                    [this, row] { Q_EMIT removeRequested(row->member()); });
            return row;
        },
        [&](MemberRow* row, int i) {
            row->render(others.at(i), canRemove);
            // Rows draw the divider between them themselves: a widget less per member.
            row->setDividerAbove(i > 0);
        });
}

bool MembersSection::renderChangedRows(const QList<kit::MemberStatus>& others)
{
    const QList<MemberRow*>& rows = rows_.rows();
    if (others.size() != others_.size() || rows.size() != others.size())
        return false;
    // The ids are compared to the end before a row is touched, so that false means nothing was
    // rendered: A, B, C against A, C, B stops at index 1.
    for (qsizetype i = 0; i < others.size(); ++i)
        if (others.at(i).id != others_.at(i).id)
            return false;
    for (qsizetype i = 0; i < others.size(); ++i)
        if (!(others.at(i) == others_.at(i)))
            rows.at(i)->render(others.at(i), canRemove_);
    others_ = others;
    return true;
}
