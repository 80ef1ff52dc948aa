#pragma once

#include <QObject>
#include <QString>
#include <chrono>

namespace kit {

class NodeStore;

// Publishes the selected screen's crossing preview; its operations arrive with the Arrangement tab.
class CrossingPreviewPublisher : public QObject {
    Q_OBJECT
public:
    CrossingPreviewPublisher(NodeStore& store, std::chrono::milliseconds throttle, std::chrono::milliseconds renewal,
                             QObject* parent = nullptr)
        : QObject(parent), store_(store), throttle_(throttle), renewal_(renewal) {}
    std::chrono::milliseconds throttle() const { return throttle_; }
    std::chrono::milliseconds renewal() const { return renewal_; }

private:
    NodeStore& store_;
    std::chrono::milliseconds throttle_;
    std::chrono::milliseconds renewal_;
};

}  // namespace kit
