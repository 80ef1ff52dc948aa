/*
 * Builds scenario text from the demo file and starts a simulator on it. An unreadable demo becomes
 * an empty object, then empty text, and at last a false from the start, so the failure shows
 * there.
 */
#include "Scenarios.h"

#include <QFile>
#include <QJsonDocument>

namespace kit::testing {

QJsonObject demoScenario()
{
    QFile demo(QStringLiteral(TREVALO_SCENARIOS_DIR "/demo.json"));
    if (!demo.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(demo.readAll()).object();
}

QByteArray scenarioWith(const QJsonObject& scenario, const QJsonObject& requests)
{
    if (scenario.isEmpty())
        return {};
    QJsonObject root = scenario;
    // Given requests replace the scenario's whole behaviour object; an empty set leaves its own in
    // place.
    if (!requests.isEmpty())
        root.insert(QStringLiteral("behaviour"), QJsonObject{{QStringLiteral("requests"), requests}});
    return QJsonDocument(root).toJson();
}

QByteArray demoWith(const QJsonObject& requests)
{
    return scenarioWith(demoScenario(), requests);
}

bool startServing(std::optional<NodeSimProcess>& sim, const QByteArray& scenarioJson)
{
    if (scenarioJson.isEmpty())
        return false;
    sim.emplace(QString());
    const QString path = sim->writeScenario(scenarioJson);
    if (path.isEmpty())
        return false;
    sim->setScenario(path);
    if (!sim->start()) {
        qWarning("simulator did not start: %s", sim->errorOutput().constData());
        return false;
    }
    return true;
}

}  // namespace kit::testing
