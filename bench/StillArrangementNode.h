#pragma once

#include "kit/Arrangement/ArrangementLink.h"

// A node for arrangement benchmarks: it reports a fixed arrangement and answers every command
// at once.
class StillArrangementNode : public kit::ArrangementLink {
public:
    explicit StillArrangementNode(kit::ArrangementState state) : state_(std::move(state)) {}
    std::optional<kit::ArrangementState> arrangement() const override { return state_; }
    QCoro::Task<void> send(QString, QJsonObject) override { co_return; }

private:
    kit::ArrangementState state_;
};
