#pragma once

#include "kit/Feedback/FeedbackSending.h"

#include <QString>
#include <QUrl>
#include <chrono>
#include <memory>
#include <variant>

class QNetworkAccessManager;

namespace kit {

// Sends feedback as one multipart POST (the request in FeedbackRequest.h) to an https endpoint,
// or to an http one on a loopback address (a local receiver for development). Main thread only.
class HTTPFeedbackSender : public FeedbackSending {
public:
    static constexpr std::chrono::milliseconds defaultTimeout{30000};
    static constexpr std::chrono::milliseconds defaultDeadline{120000};

    // The endpoint from TREVALO_FEEDBACK_URL when set, else the build's setting.
    HTTPFeedbackSender();
    HTTPFeedbackSender(QString endpoint, std::chrono::milliseconds timeout,
                       std::chrono::milliseconds deadline = defaultDeadline);
    ~HTTPFeedbackSender() override;

    static QString configuredEndpoint();
    // The URL to post to, or why the endpoint cannot be used.
    static std::variant<QUrl, FeedbackSendFailure> acceptedEndpoint(const QString& endpoint);

    QString endpoint() const { return endpoint_; }
    // A send fails as timed out once nothing has moved for this long,
    std::chrono::milliseconds timeout() const { return timeout_; }
    // and, however it moves, once it has taken this long in all (a receiver that trickles).
    std::chrono::milliseconds deadline() const { return deadline_; }

    QCoro::Task<std::optional<FeedbackSendFailure>> send(FeedbackMessage message) override;

private:
    QString endpoint_;
    std::chrono::milliseconds timeout_;
    std::chrono::milliseconds deadline_;
    std::unique_ptr<QNetworkAccessManager> network_;
};

}  // namespace kit
