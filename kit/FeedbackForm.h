#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace kit {

// The feedback form and its transport; their operations arrive with the Feedback tab.

// The transport of finished feedback messages.
class FeedbackSending {
public:
    virtual ~FeedbackSending() = default;
};

class HTTPFeedbackSender : public FeedbackSending {};

struct FeedbackDiagnostics {
    QString text;
    static FeedbackDiagnostics collect();
};

class FeedbackForm : public QObject {
    Q_OBJECT
public:
    using DiagnosticsCollector = std::function<FeedbackDiagnostics()>;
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
