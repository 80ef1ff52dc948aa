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
    // The parts of a multipart/form-data body, in order; none for any other body.
    QList<Part> parts() const;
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
    };
    int status = 201;
    QByteArray body = R"({"status":"received"})";
    QByteArray contentType = "application/json";
    Mode mode = Mode::answer;
};

// An HTTP/1.1 receiver on 127.0.0.1 that records every request and answers as scripted
// (the default reply acknowledges the message). Keeps connections open between requests.
class FeedbackReceiver : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 maxBodyBytes = 48 * 1024 * 1024;

    explicit FeedbackReceiver(QObject* parent = nullptr);
    ~FeedbackReceiver() override;

    // Listens on 127.0.0.1 (port 0: any free port).
    bool listen(quint16 port = 0);
    quint16 port() const { return server_.serverPort(); }
    // The endpoint to hand a sender.
    QString url() const;

    // Answers the next requests in this order; once used up, the default reply.
    void script(const ScriptedReply& reply) { scripted_.append(reply); }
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
