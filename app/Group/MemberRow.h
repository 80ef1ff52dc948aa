#pragma once

#include "kit/Link/NodeSlices.h"

#include <QWidget>

class DeviceIcon;
namespace ui {
class ElidedLabel;
}
class QLabel;
class QPushButton;
class StatusDot;

namespace kit {
class SessionLock;
}

// One other member of the group: its tile, name and subtitle, whether it is online and its
// input can be used, and Remove (through the session lock).
class MemberRow : public QWidget {
    Q_OBJECT

public:
    MemberRow(kit::SessionLock& lock, QWidget* parent = nullptr);

    void render(const kit::MemberStatus& member, bool canRemove);
    const kit::MemberStatus& member() const { return member_; }

Q_SIGNALS:
    void removeRequested();

private:
    void paintDot();

    kit::MemberStatus member_;
    bool canRemove_ = false;
    bool rendered_ = false;
    DeviceIcon* icon_ = nullptr;
    ui::ElidedLabel* name_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QLabel* hint_ = nullptr;
    StatusDot* dot_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* remove_ = nullptr;
};
