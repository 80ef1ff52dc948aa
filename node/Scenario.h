#pragma once

// A scenario file: the state the node starts with and how it treats given requests.
// The format is described in scenarios/README.md.

#include "kit/Link/Protocol.h"
#include "node/SimGlimmets.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

namespace node {

// What the node does with a request of one command name.
struct RequestBehaviour {
    std::optional<kit::IPCFailure> fail;  // reply with this error instead of carrying it out
    int delayMs = 0;                      // reply (and apply) this much later
    bool drop = false;                    // close the client's connection without a reply
    std::optional<int> times;             // how many requests it applies to; none: all of them
    bool operator==(const RequestBehaviour&) const = default;
};

// A change the node makes by itself, `atMs` milliseconds after its first client connected.
struct TimelineStep {
    int atMs = 0;
    kit::protocol::StatePush change;  // never a full push: what it leaves out stays
    bool operator==(const TimelineStep&) const = default;
};

struct Scenario {
    kit::protocol::StatePush state;               // always a full push
    QHash<QString, RequestBehaviour> behaviours;  // by command name
    QList<GlimmetReloadStep> glimmetReloads;      // what each reload of the catalogue does
    QList<TimelineStep> timeline;                 // in time order
};

// A scenario that cannot be used; `field` is the path of the offending field ("" for the file).
class ScenarioError : public std::runtime_error {
public:
    ScenarioError(QString field, QString problem);
    QString field;
    QString problem;
    QString message() const;
};

Scenario parseScenario(const QByteArray& json);
Scenario loadScenario(const QString& path);

}  // namespace node
