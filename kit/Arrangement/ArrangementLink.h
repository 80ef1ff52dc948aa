#pragma once

#include "kit/Arrangement/ArrangementValues.h"

#include <QJsonObject>
#include <QObject>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace kit {

class NodeStore;

// What the arrangement models need of the node: its arrangement and a way to send commands.
class ArrangementLink : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    // The node's arrangement slice; none while the node reports none.
    virtual std::optional<ArrangementState> arrangement() const = 0;
    // Sends at once (in call order); returns when the node has answered. Throws NodeCommandError.
    virtual QCoro::Task<void> send(QString command, QJsonObject args) = 0;

Q_SIGNALS:
    // Only when the arrangement really changed.
    void arrangementChanged();
};

// The link through the app's store.
std::unique_ptr<ArrangementLink> storeArrangementLink(NodeStore& store);

}  // namespace kit
