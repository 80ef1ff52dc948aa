#pragma once

#include "Group/KeyedRows.h"
#include "kit/Link/NodeSlices.h"

#include <QWidget>

class GroupPanel;
class MemberRow;

namespace kit {
class SessionLock;
}

// The other members of this computer's group, one row each, in the node's order.
class MembersSection : public QWidget {
    Q_OBJECT

public:
    MembersSection(kit::SessionLock& lock, QWidget* parent = nullptr);

    void render(const QList<kit::MemberStatus>& others, bool canRemove);

Q_SIGNALS:
    void removeRequested(const kit::MemberStatus& member);

private:
    // With the same members in the same order as last rendered, renders the rows whose member
    // changed and answers true; otherwise answers false and renders nothing.
    bool renderChangedRows(const QList<kit::MemberStatus>& others);

    kit::SessionLock& lock_;
    GroupPanel* panel_ = nullptr;
    KeyedRows<QString, MemberRow> rows_;
    QList<kit::MemberStatus> others_;  // as last rendered
    bool canRemove_ = false;
    bool rendered_ = false;
};
