/*
 * Posts one feedback message and turns the result into none or a FeedbackSendFailure. send()
 * checks the endpoint, builds the body under a random boundary, posts it and waits, while two
 * timers and a size check may abort the reply. Those handlers leave their reason in a shared
 * Watch, which is read before the reply's own error because an abort by itself does not say why it
 * happened. The network manager is made by the first send that gets as far as posting and is kept
 * for later ones.
 */
#include "kit/Feedback/HTTPFeedbackSender.h"

#include "kit/Feedback/FeedbackRequest.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QTimer>
#include <qcoro/qcoronetworkreply.h>

#ifndef TREVALO_FEEDBACK_ENDPOINT
#define TREVALO_FEEDBACK_ENDPOINT ""
#endif

namespace kit {

namespace {

QByteArray randomBoundary()
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray boundary("trevalo-");
    // sizeof counts the closing null of the alphabet, hence the - 1: bounded(62) gives indexes 0
    // to 61. With the 8 characters of the prefix the boundary is 40 long, within the 70 that
    // multipart allows.
    for (int i = 0; i < 32; ++i)
        boundary += alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet - 1))];
    return boundary;
}

// A fresh boundary is tried when one collides; colliding every time means the parts are made to.
std::variant<FeedbackRequestBody, FeedbackSendFailure> buildWithFreshBoundary(const FeedbackMessage& message)
{
    std::variant<FeedbackRequestBody, FeedbackSendFailure> built = FeedbackSendFailure::boundaryCollision;
    for (int attempt = 0; attempt < 3; ++attempt) {
        built = buildFeedbackRequest(message, randomBoundary());
        // Only a collision earns another try; a finished body or any other failure ends the loop.
        // After three collisions the caller gets boundaryCollision.
        const auto* failure = std::get_if<FeedbackSendFailure>(&built);
        if (!failure || *failure != FeedbackSendFailure::boundaryCollision)
            break;
    }
    return built;
}

// A declared length must be a count and, unless the body came compressed (the network layer
// unpacks it), the length of what arrived: a negative or conflicting one is a broken reply.
bool replyLengthAgrees(const QNetworkReply& reply, const QByteArray& body)
{
    if (!reply.hasRawHeader("Content-Length"))
        return true;
    bool isNumber = false;
    const qint64 declared = reply.rawHeader("Content-Length").trimmed().toLongLong(&isNumber);
    if (!isNumber || declared < 0)
        return false;
    // With a declared length of 120 and no encoding, a body of 118 bytes is refused. With gzip the
    // 120 counts packed bytes, which cannot be compared with the unpacked body, so the length is
    // accepted.
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    return (!encoding.isEmpty() && encoding != "identity") || declared == body.size();
}

}  // namespace

HTTPFeedbackSender::HTTPFeedbackSender() : HTTPFeedbackSender(configuredEndpoint(), defaultTimeout) {}

HTTPFeedbackSender::HTTPFeedbackSender(QString endpoint, std::chrono::milliseconds timeout,
                                       std::chrono::milliseconds deadline)
    : endpoint_(std::move(endpoint)), timeout_(timeout), deadline_(deadline)
{
}

HTTPFeedbackSender::~HTTPFeedbackSender() = default;

QString HTTPFeedbackSender::configuredEndpoint()
{
    // The environment wins over the compiled-in setting, and an empty variable counts as unset.
    // The text is not checked here; send() passes it through acceptedEndpoint().
    const QString fromEnvironment = qEnvironmentVariable("TREVALO_FEEDBACK_URL");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QStringLiteral(TREVALO_FEEDBACK_ENDPOINT);
}

std::variant<QUrl, FeedbackSendFailure> HTTPFeedbackSender::acceptedEndpoint(const QString& endpoint)
{
    if (endpoint.trimmed().isEmpty())
        return FeedbackSendFailure::endpointMissing;
    // Strict parsing refuses a malformed URL instead of repairing it into something else.
    const QUrl url(endpoint.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return FeedbackSendFailure::endpointNotAcceptable;
    // QHostAddress reads literal addresses and resolves no names, so over http even the name
    // localhost is refused.
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return url;
    // Plain http only where nothing leaves the machine; a name could resolve anywhere.
    if (scheme == QLatin1String("http") && QHostAddress(url.host()).isLoopback())
        return url;
    return FeedbackSendFailure::endpointNotAcceptable;
}

QCoro::Task<std::optional<FeedbackSendFailure>> HTTPFeedbackSender::send(FeedbackMessage message)
{
    const auto endpoint = acceptedEndpoint(endpoint_);
    if (const auto* failure = std::get_if<FeedbackSendFailure>(&endpoint))
        co_return *failure;
    const auto built = buildWithFreshBoundary(message);
    if (const auto* failure = std::get_if<FeedbackSendFailure>(&built))
        co_return *failure;
    const FeedbackRequestBody& request = std::get<FeedbackRequestBody>(built);

    if (!network_)
        network_ = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest post(std::get<QUrl>(endpoint));
    post.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);
    post.setRawHeader("Accept", "application/json");
    post.setHeader(QNetworkRequest::UserAgentHeader, QByteArray("Trevalo/") + message.appVersion.toUtf8());
    // A redirect could lead a plain request off this machine; it counts as an unexpected status.
    post.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    post.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);

    // Released with deleteLater(), because this coroutine can resume and end inside a signal the
    // reply is still emitting.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        network_->post(post, request.body), [](QNetworkReply* r) { r->deleteLater(); });
    // Lives with the reply, not with this frame: the frame may end inside these handlers.
    struct Watch {
        bool timedOut = false;
        bool replyTooLong = false;
    };
    const auto watch = std::make_shared<Watch>();
    QNetworkReply* const watched = reply.get();
    auto* idle = new QTimer(watched);
    idle->setSingleShot(true);
    idle->setInterval(timeout_);
    QObject::connect(idle, &QTimer::timeout, watched, [watch, watched] {
        // Set before abort(), which emits finished() at once and can resume send() inside this
        // handler.
        watch->timedOut = true;
        watched->abort();
    });
    // Never restarted, unlike the idle timer. With the defaults, a reply that moves every 10
    // seconds keeps the idle timer quiet but is still cut off at 120 seconds.
    auto* overall = new QTimer(watched);
    overall->setSingleShot(true);
    overall->setInterval(deadline_);
    QObject::connect(overall, &QTimer::timeout, watched, [watch, watched] {
        watch->timedOut = true;
        watched->abort();
    });
    // Starting a running timer begins its interval again: with the default 30 seconds, progress at
    // second 20 moves the limit to second 50.
    const auto moved = [idle] { idle->start(); };
    QObject::connect(watched, &QNetworkReply::uploadProgress, idle, moved);
    QObject::connect(watched, &QNetworkReply::downloadProgress, idle, moved);
    // Nothing is read until the reply has finished, so bytesAvailable() covers the whole body
    // received so far. A body of exactly the limit passes.
    QObject::connect(watched, &QNetworkReply::readyRead, watched, [watch, watched] {
        if (watched->bytesAvailable() > feedbackReplyMaxBytes) {
            watch->replyTooLong = true;
            watched->abort();
        }
    });
    idle->start();
    overall->start();

    auto wrapped = qCoro(watched);
    auto finishing = wrapped.waitForFinished();
    co_await finishing;
    // The reply and its timers are deleted later, from the event loop, so a timer left running
    // could still fire after the outcome is settled.
    idle->stop();
    overall->stop();

    if (watch->timedOut)
        co_return FeedbackSendFailure::timedOut;
    if (watch->replyTooLong)
        co_return FeedbackSendFailure::responseNotUnderstood;
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    // Without a status no HTTP answer arrived, so the network error decides. NoError becomes
    // ProtocolFailure here, so that feedbackNetworkFailure() is given an actual error.
    if (!statusAttribute.isValid())
        co_return feedbackNetworkFailure(error == QNetworkReply::NoError ? QNetworkReply::ProtocolFailure
                                                                         : error);
    const int status = statusAttribute.toInt();
    const bool success = status >= 200 && status <= 299;
    // A success whose body did not arrive whole is a dropped connection; any other status is
    // the receiver's answer, even when it closed the connection while the request was going up.
    if (success && error != QNetworkReply::NoError)
        co_return feedbackNetworkFailure(error);
    // Other statuses are judged without their body: a 413 followed by a dropped connection still
    // goes on as 413, while a 200 cut short has already returned above.
    const QByteArray body = success ? reply->readAll() : QByteArray();
    if (success && !replyLengthAgrees(*reply, body))
        co_return FeedbackSendFailure::responseNotUnderstood;
    co_return feedbackReplyFailure(status, body);
}

}  // namespace kit
