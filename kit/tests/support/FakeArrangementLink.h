#pragma once

#include "kit/Arrangement/ArrangementLink.h"
#include "kit/Link/Errors.h"

#include <QList>
#include <coroutine>
#include <memory>

namespace kit::testing {

// The node as the arrangement models see it, driven by the test: it reports the arrangement it
// is given and holds every command until the test answers it (or answers at once when told to).
class FakeArrangementLink : public ArrangementLink {
public:
    struct Sent {
        QString command;
        QJsonObject args;
        bool answered = false;
        std::optional<IPCFailure> error;
        bool notConnected = false;
        std::coroutine_handle<> waiter;
    };

    std::optional<ArrangementState> arrangement() const override { return state_; }
    QCoro::Task<void> send(QString command, QJsonObject args) override;

    void setArrangement(std::optional<ArrangementState> state);
    // Answers the index-th command sent (in send order); with an error it fails.
    void answer(qsizetype index, std::optional<IPCFailure> error = std::nullopt);
    // Fails every command not answered yet, so that no caller waits past the test.
    void answerAll(const IPCFailure& error);
    // From now on: answer every command at once / refuse every command as not connected.
    bool answerAtOnce = false;
    bool disconnected = false;

    QList<std::shared_ptr<Sent>> sent;

private:
    std::optional<ArrangementState> state_;
};

}  // namespace kit::testing

using kit::testing::FakeArrangementLink;
