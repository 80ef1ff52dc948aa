/*
 * Holds models that so far only store what their constructors receive and give part of it back
 * through getters; nothing here talks to the node or sends feedback. The two node-related models
 * keep a reference to a store owned elsewhere, while the feedback form takes over its text and
 * collector and shares ownership of its sender.
 */
#pragma once

// Models whose operations belong to the arrangement, glimmet and feedback subsystems. For now
// they hold what they are built with, so the application can build every model in its order.

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

namespace kit {

// A forward declaration is enough, as the classes below hold the store only by reference.
class NodeStore;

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

// The transport of finished feedback messages.
class FeedbackSending {
public:
    // Virtual, so that a sender can be destroyed through a pointer to this base.
    virtual ~FeedbackSending() = default;
};

// Adds nothing to its base yet; it only gives the form a concrete type to be built with.
class HTTPFeedbackSender : public FeedbackSending {};

struct FeedbackDiagnostics {
    QString text;
    static FeedbackDiagnostics collect();
};

class FeedbackForm : public QObject {
    Q_OBJECT
public:
    using DiagnosticsCollector = std::function<FeedbackDiagnostics()>;
    // The collector is stored, not called, so building the form gathers no diagnostics.
    FeedbackForm(QString appVersion, std::shared_ptr<FeedbackSending> sender, DiagnosticsCollector collectDiagnostics,
                 QObject* parent = nullptr)
        : QObject(parent), appVersion_(std::move(appVersion)), sender_(std::move(sender)),
          collectDiagnostics_(std::move(collectDiagnostics)) {}
    QString appVersion() const { return appVersion_; }

private:
    QString appVersion_;
    std::shared_ptr<FeedbackSending> sender_;
    DiagnosticsCollector collectDiagnostics_;
};

}  // namespace kit
