#pragma once

#include "Group/GroupCard.h"
#include "kit/Link/NodeSlices.h"

class CodeChip;
class CountdownLabel;
namespace ui {
class ElidedLabel;
}
class QLabel;
class QPushButton;

namespace kit {
class SessionLock;
}

// The card of one incoming join request: who asks, the code to compare, the time left, and
// Reject and Approve (the latter through the session lock). The card only shows and asks; the
// page decides what a press does.
class RequestCard : public GroupCard {
    Q_OBJECT

public:
    RequestCard(kit::SessionLock& lock, QWidget* parent = nullptr);

    // Shows `request`, highlighted when it is the opened one. The buttons work while
    // `canAnswer` holds and the request has time left.
    void render(const kit::JoinRequestStatus& request, bool highlighted, bool canAnswer);
    // The countdown at `secondsLeft`; expired requests cannot be answered.
    void showSecondsLeft(qint64 secondsLeft);

    const kit::JoinRequestStatus& request() const { return request_; }

Q_SIGNALS:
    void approveRequested();
    void rejectRequested();

private:
    void refreshButtons();

    kit::JoinRequestStatus request_;
    bool canAnswer_ = false;
    bool rendered_ = false;
    qint64 secondsLeft_ = 0;
    ui::ElidedLabel* title_ = nullptr;
    QLabel* compare_ = nullptr;
    QLabel* caption_ = nullptr;
    CountdownLabel* deadline_ = nullptr;
    CodeChip* code_ = nullptr;
    QPushButton* reject_ = nullptr;
    QPushButton* approve_ = nullptr;
};
