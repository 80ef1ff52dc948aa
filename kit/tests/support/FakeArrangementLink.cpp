/*
 * Records each command as a shared Sent entry and parks the sending coroutine on it until answer()
 * fills in the result and resumes it. The entry is shared by the list and the coroutine, so either
 * may outlive the other's use of it.
 */
#include "FakeArrangementLink.h"

namespace kit::testing {

namespace {

struct AnswerAwaiter {
    std::shared_ptr<FakeArrangementLink::Sent> sent;
    bool await_ready() const noexcept { return sent->answered; }
    void await_suspend(std::coroutine_handle<> h) noexcept { sent->waiter = h; }
    void await_resume() const noexcept {}
};

}  // namespace

QCoro::Task<void> FakeArrangementLink::send(QString command, QJsonObject args)
{
    auto s = std::make_shared<Sent>();
    s->command = std::move(command);
    s->args = std::move(args);
    // Recorded before the refusal below, so a refused command takes up an index too.
    sent.append(s);
    if (disconnected)
        throw NodeCommandError::notConnected();
    s->answered = answerAtOnce;
    AnswerAwaiter awaiter{s};
    co_await awaiter;
    if (s->error)
        throw NodeCommandError::ipc(*s->error);
}

void FakeArrangementLink::setArrangement(std::optional<ArrangementState> state)
{
    state_ = std::move(state);
    Q_EMIT arrangementChanged();
}

void FakeArrangementLink::answer(qsizetype index, std::optional<IPCFailure> error)
{
    auto s = sent.value(index);
    if (!s || s->answered)
        return;
    s->answered = true;
    s->error = std::move(error);
    // Resuming runs the sender inside this call, so the result is set and the handle taken out
    // beforehand.
    if (auto w = std::exchange(s->waiter, {}))
        w.resume();
}

void FakeArrangementLink::answerAll(const IPCFailure& error)
{
    for (qsizetype i = 0; i < sent.size(); ++i)
        answer(i, error);
}

}  // namespace kit::testing
