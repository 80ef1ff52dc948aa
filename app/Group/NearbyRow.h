/*
 * Declares a row whose joinRequested carries no node: a listener reads node(), which returns the
 * one last rendered.
 */
#pragma once

#include "kit/Link/NodeSlices.h"

#include <QWidget>

namespace ui {
class ElidedLabel;
}
class QLabel;
class QPushButton;

namespace kit {
class SessionLock;
}

// A computer that discovery found nearby, with Join (through the session lock).
class NearbyRow : public QWidget {
    Q_OBJECT

public:
    NearbyRow(kit::SessionLock& lock, QWidget* parent = nullptr);

    void render(const kit::DiscoveredNode& node, bool canJoin);
    const kit::DiscoveredNode& node() const { return node_; }

Q_SIGNALS:
    void joinRequested();

private:
    kit::DiscoveredNode node_;
    // Made in the constructor as children of the row, which deletes them.
    ui::ElidedLabel* name_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QPushButton* join_ = nullptr;
};
