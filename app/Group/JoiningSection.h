#pragma once

#include "Group/KeyedRows.h"
#include "kit/Link/NodeSlices.h"

#include <QWidget>

class GroupPanel;
class NearbyRow;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kit {
class SessionLock;
}

// How a computer that is alone joins a group: the computers found nearby, each with Join, and
// a field to join by typing an address.
class JoiningSection : public QWidget {
    Q_OBJECT

public:
    JoiningSection(kit::SessionLock& lock, QWidget* parent = nullptr);

    struct State {
        std::optional<QList<kit::DiscoveredNode>> discovered;
        bool searching = false;
        bool canJoin = false;
        bool canSubmitAddress = false;
        bool locked = false;  // the field cannot be edited
    };
    void render(const State& state);

    QLineEdit* addressField() const { return address_; }

Q_SIGNALS:
    void joinNodeRequested(const kit::NodeID& id);
    // Join or Return in the field; the page checks again that the address may be sent.
    void addressSubmitted();
    void addressEdited();

private:
    kit::SessionLock& lock_;
    GroupPanel* panel_ = nullptr;
    QWidget* stateLine_ = nullptr;
    QWidget* spinner_ = nullptr;
    QLabel* stateText_ = nullptr;
    KeyedRows<QString, NearbyRow> rows_;
    QLineEdit* address_ = nullptr;
    QPushButton* join_ = nullptr;
};
