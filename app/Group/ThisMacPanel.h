#pragma once

#include "Group/GroupPanel.h"
#include "kit/Link/NodeSlices.h"
#include "kit/Group/ThisMacDetails.h"

#include <QHash>
#include <QPair>
#include <QStringView>

class CopyAddressButton;
namespace ui {
class ElidedLabel;
}
class QLabel;
class QPushButton;

namespace kit {
class SessionLock;
}

// This computer in the Group page: its name, model and system, its addresses on each network
// with a copy button each, a caption under them, and Leave while it is in a group with others.
class ThisMacPanel : public GroupPanel {
    Q_OBJECT

public:
    ThisMacPanel(kit::SessionLock& lock, QWidget* parent = nullptr);

    // `networks` absent: the network access is not reported, and the column is left out.
    void render(const kit::MemberStatus& member, const std::optional<kit::ThisMacDetails>& networks,
                QStringView captionKey, bool showsLeave, bool canLeave);

Q_SIGNALS:
    void leaveRequested();

private:
    struct AddressRow;
    void renderNetworks(const QList<kit::ThisMacNetwork>& networks);
    AddressRow* addressRow(const QString& networkID, int position);

    ui::ElidedLabel* name_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QWidget* leaveRow_ = nullptr;
    QPushButton* leave_ = nullptr;
    QWidget* networkColumn_ = nullptr;
    QWidget* addressList_ = nullptr;
    QLabel* noNetwork_ = nullptr;
    QLabel* caption_ = nullptr;
    // By network id and position in its address list: a row keeps its state (a running
    // copy confirmation) while the address at that place changes.
    QHash<QPair<QString, int>, AddressRow*> rows_;
};
