/*
 * Edits one JSON object step by step and turns it into text. QJsonObject hands out nested objects
 * by value, so the edits change a copy and insert it back at each level up to the root. Later
 * calls win over earlier ones on the same key.
 */
#include "ScenarioBuilder.h"

#include <QFile>
#include <QJsonDocument>

namespace kit::testing {

namespace {
const QString stateKey = QStringLiteral("state");
const QString behaviourKey = QStringLiteral("behaviour");
const QString requestsKey = QStringLiteral("requests");
}  // namespace

ScenarioBuilder::ScenarioBuilder(QJsonObject root) : root_(std::move(root)) {}

ScenarioBuilder ScenarioBuilder::shipped(const QString& fileName)
{
    QFile file(QStringLiteral(TREVALO_SCENARIOS_DIR "/") + fileName);
    if (!file.open(QIODevice::ReadOnly))
        return ScenarioBuilder();
    return ScenarioBuilder(QJsonDocument::fromJson(file.readAll()).object());
}

ScenarioBuilder ScenarioBuilder::demo()
{
    ScenarioBuilder builder = shipped(QStringLiteral("demo.json"));
    builder.root_.remove(QStringLiteral("timeline"));
    return builder;
}

ScenarioBuilder& ScenarioBuilder::state(const QString& key, const QJsonValue& value)
{
    return editState([&](QJsonObject& state) { state.insert(key, value); });
}

ScenarioBuilder& ScenarioBuilder::slice(const QString& name, const QJsonValue& value)
{
    return editState([&](QJsonObject& state) {
        QJsonObject slices = state.value(QStringLiteral("slices")).toObject();
        if (value.isNull())
            slices.remove(name);
        else
            slices.insert(name, value);
        // A state without slices gets them here, even when the call just removed a name.
        state.insert(QStringLiteral("slices"), slices);
    });
}

// A missing state reaches `edit` as an empty object and is created by the insert afterwards.
ScenarioBuilder& ScenarioBuilder::editState(const std::function<void(QJsonObject& state)>& edit)
{
    QJsonObject state = root_.value(stateKey).toObject();
    edit(state);
    root_.insert(stateKey, state);
    return *this;
}

ScenarioBuilder& ScenarioBuilder::editRoot(const std::function<void(QJsonObject& root)>& edit)
{
    edit(root_);
    return *this;
}

ScenarioBuilder& ScenarioBuilder::request(const QString& kind, const QJsonObject& behaviour)
{
    return requests(QJsonObject{{kind, behaviour}});
}

ScenarioBuilder& ScenarioBuilder::requests(const QJsonObject& perRequest)
{
    // Returning early keeps an empty scenario empty; going on would add a behaviour object, and
    // json() would give text.
    if (perRequest.isEmpty())
        return *this;
    QJsonObject behaviour = root_.value(behaviourKey).toObject();
    QJsonObject requests = behaviour.value(requestsKey).toObject();
    // Merged by kind: scripting "removeNode" twice keeps the second behaviour, while other kinds
    // and the other keys of the behaviour object stay.
    for (auto it = perRequest.begin(); it != perRequest.end(); ++it)
        requests.insert(it.key(), it.value());
    behaviour.insert(requestsKey, requests);
    root_.insert(behaviourKey, behaviour);
    return *this;
}

QJsonObject ScenarioBuilder::answeredAfter(int ms) { return QJsonObject{{QStringLiteral("delayMs"), ms}}; }

QJsonObject ScenarioBuilder::failingWith(const IPCFailure& failure)
{
    return QJsonObject{{QStringLiteral("fail"), QJsonObject{{QStringLiteral("code"), failure.code},
                                                            {QStringLiteral("detail"), failure.detail}}}};
}

QJsonObject ScenarioBuilder::dropping() { return QJsonObject{{QStringLiteral("drop"), true}}; }

QByteArray ScenarioBuilder::json() const
{
    // An empty object would otherwise be written as "{}", which a caller testing for empty text
    // would take for a scenario.
    return root_.isEmpty() ? QByteArray() : QJsonDocument(root_).toJson();
}

}  // namespace kit::testing
