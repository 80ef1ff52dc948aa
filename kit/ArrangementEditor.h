#pragma once

#include <QObject>
#include <QString>
#include <chrono>

namespace kit {

class NodeStore;

// The arrangement editor; its operations arrive with the Arrangement tab.
class ArrangementEditor : public QObject {
    Q_OBJECT
public:
    ArrangementEditor(NodeStore& store, std::chrono::milliseconds settleTimeout, QObject* parent = nullptr)
        : QObject(parent), store_(store), settleTimeout_(settleTimeout) {}
    std::chrono::milliseconds settleTimeout() const { return settleTimeout_; }

private:
    NodeStore& store_;
    std::chrono::milliseconds settleTimeout_;
};

}  // namespace kit
