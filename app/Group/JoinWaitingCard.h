#pragma once

#include "Group/GroupCard.h"

class CodeChip;
class CountdownLabel;
class QLabel;
class QPushButton;

// This computer's own join while it waits for the other side's approval: the code to compare,
// the time left and Cancel.
class JoinWaitingCard : public GroupCard {
    Q_OBJECT

public:
    explicit JoinWaitingCard(QWidget* parent = nullptr);

    // `targetName`: the computer asked, as the user knows it.
    void render(const QString& targetName, const QString& code, bool canCancel);
    void showSecondsLeft(qint64 secondsLeft);

Q_SIGNALS:
    void cancelRequested();

private:
    void describe();

    QLabel* title_ = nullptr;
    QLabel* compare_ = nullptr;
    CountdownLabel* deadline_ = nullptr;
    CodeChip* code_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
