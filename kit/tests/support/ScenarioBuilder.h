#pragma once

#include "kit/Link/Errors.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <functional>

namespace kit::testing {

// The one way tests make scenarios for the simulated node (kit, node and app tests alike): start
// from a shipped scenario, change its state, script how the node answers requests, and take the
// scenario file's text.
//
//   ScenarioBuilder::demo().state("sessionLocked", true).fail("unlockSession", {"busy", ""}).json()
class ScenarioBuilder {
public:
    explicit ScenarioBuilder(QJsonObject root = {});
    // A scenario of node/scenarios by file name ("demo.json"); empty when it cannot be read.
    static ScenarioBuilder shipped(const QString& fileName);
    // The demo's state without its timeline: tests see a node that changes only when they ask.
    static ScenarioBuilder demo();

    // Top-level state value, e.g. "sessionLocked" or "crashReportingConsent".
    ScenarioBuilder& state(const QString& key, const QJsonValue& value);
    // One slice of the state's "slices", replaced whole (a null value removes it).
    ScenarioBuilder& slice(const QString& name, const QJsonValue& value);
    // Any other change of the state or of the whole scenario.
    ScenarioBuilder& editState(const std::function<void(QJsonObject& state)>& edit);
    ScenarioBuilder& editRoot(const std::function<void(QJsonObject& root)>& edit);

    // How the node answers one request kind (see node/scenarios/README.md).
    ScenarioBuilder& request(const QString& kind, const QJsonObject& behaviour);
    // Several at once: {"kind": behaviour, ...}.
    ScenarioBuilder& requests(const QJsonObject& perRequest);
    ScenarioBuilder& answerAfter(const QString& kind, int ms) { return request(kind, answeredAfter(ms)); }
    ScenarioBuilder& fail(const QString& kind, const IPCFailure& failure)
    {
        return request(kind, failingWith(failure));
    }

    // Behaviours, for tables of cases.
    static QJsonObject answeredAfter(int ms);
    static QJsonObject failingWith(const IPCFailure& failure);
    static QJsonObject dropping();

    bool isEmpty() const { return root_.isEmpty(); }
    QJsonObject object() const { return root_; }
    // The scenario file's text; empty when the scenario is.
    QByteArray json() const;

private:
    QJsonObject root_;
};

}  // namespace kit::testing

using kit::testing::ScenarioBuilder;
