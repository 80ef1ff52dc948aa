#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <optional>

class QTcpSocket;

namespace feedbackreceiver {

// One HTTP request as it arrived.
struct ReceivedRequest {
    QByteArray method;
    QByteArray target;
    // Header names in lower case.
    QHash<QByteArray, QByteArray> headers;
    QByteArray body;

    struct Part {
        QByteArray name;
        std::optional<QByteArray> fileName;
        QByteArray contentType;
        QByteArray content;
    };
    // The parts of a multipart/form-data body, in order; none for any other body, and none
    // for a multipart body that is malformed (see wellFormed()).
    QList<Part> parts() const;
    // False for a multipart/form-data body that does not parse: a missing or empty boundary,
    // a delimiter not followed by a line break, a part without headers or whose headers run
    // into the next delimiter, or no closing delimiter. True for any other body.
    bool wellFormed() const;
    // The first part of that name.
    std::optional<Part> part(const QByteArray& name) const;
};

// How to answer one request.
struct ScriptedReply {
    enum class Mode {
        answer,            // status, headers and the whole body
        dropMidReply,      // a success status announcing a longer body, then the connection closes
        silent,            // never answers
        closeImmediately,  // closes the connection without a word
        raw,               // `body` is the whole reply, bytes as given; then the connection closes
        trickle,           // a success announcing a long body, then one byte every trickleMs
    };
    int status = 201;
    QByteArray body = R"({"status":"received"})";
    QByteArray contentType = "application/json";
    Mode mode = Mode::answer;
    int trickleMs = 1000;
};

// An HTTP/1.1 receiver on 127.0.0.1 that records the latest requests and answers as scripted
// (the default reply acknowledges the message). A malformed multipart body is refused with 400
// and not recorded. Keeps connections open between requests.
class FeedbackReceiver : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 maxBodyBytes = 48 * 1024 * 1024;
    // How many requests are kept; older ones are forgotten, so a long run stays bounded.
    static constexpr qsizetype maxKeptRequests = 32;

    explicit FeedbackReceiver(QObject* parent = nullptr);
    ~FeedbackReceiver() override;

    // Listens on 127.0.0.1 (port 0: any free port).
    bool listen(quint16 port = 0);
    quint16 port() const { return server_.serverPort(); }
    // The endpoint to hand a sender.
    QString url() const;

    // Answers the next requests in this order; once used up, the default reply.
    void script(const ScriptedReply& reply) { scripted_.append(reply); }
    // The latest requests, oldest first (at most maxKeptRequests).
    const QList<ReceivedRequest>& requests() const { return requests_; }

Q_SIGNALS:
    void received(const feedbackreceiver::ReceivedRequest& request);

private:
    void accept();
    void readFrom(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const ScriptedReply& reply);

    QTcpServer server_;
    QList<ScriptedReply> scripted_;
    QList<ReceivedRequest> requests_;
    QHash<QTcpSocket*, QByteArray> buffers_;
};

}  // namespace feedbackreceiver
