#pragma once

#include "NodeSimProcess.h"

#include <QByteArray>
#include <QJsonObject>
#include <optional>

namespace kit::testing {

// The demo scenario (node/scenarios/demo.json); empty when it cannot be read.
QJsonObject demoScenario();

// `scenario` as a file's text, with `requests` as the node's behaviour for those requests
// (e.g. {"removeNode": {"fail": {...}}}); empty when the scenario is.
QByteArray scenarioWith(const QJsonObject& scenario, const QJsonObject& requests = {});

// The demo scenario with the given request behaviours.
QByteArray demoWith(const QJsonObject& requests);

// Starts a simulated node serving `scenarioJson`; false, with the simulator's output as a
// warning, when it does not come up.
bool startServing(std::optional<NodeSimProcess>& sim, const QByteArray& scenarioJson);

}  // namespace kit::testing

using kit::testing::demoScenario;
using kit::testing::demoWith;
using kit::testing::scenarioWith;
using kit::testing::startServing;
