#pragma once

#include "Group/GroupCard.h"

class QLabel;
class QPushButton;

namespace kit {
class SessionLock;
}

// The red card of a join that failed: the failure's text and, when the join can be sent again,
// Retry (through the session lock).
class JoinFailureCard : public GroupCard {
    Q_OBJECT

public:
    JoinFailureCard(kit::SessionLock& lock, QWidget* parent = nullptr);

    void render(const QString& failureText, bool offersRetry, bool canRetry);

Q_SIGNALS:
    void retryRequested();

private:
    QLabel* text_ = nullptr;
    QWidget* retryRow_ = nullptr;
    QPushButton* retry_ = nullptr;
};
