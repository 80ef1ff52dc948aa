/*
 * Runs on Qt signals in the thread that owns it, so a test must keep its event loop turning for
 * requests to be read and answered. accept() gives each connection a buffer, and read() runs after
 * each chunk until the buffer holds a full request, which is then recorded and, unless answering
 * is switched off, answered and the connection closed.
 */
#pragma once

// A tiny HTTP server on 127.0.0.1 for tests: it records each request and answers with a chosen
// status, or holds the connection open without answering.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <memory>

namespace crashtest {

struct ReceivedRequest {
    QByteArray method;
    QByteArray path;
    QMap<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
};

class LoopbackHttpServer {
public:
    LoopbackHttpServer()
    {
        // Port 0 lets the system pick a free port, so tests do not collide; port() tells which.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { accept(); });
    }

    bool isListening() const { return server_.isListening(); }
    quint16 port() const { return server_.serverPort(); }

    // The endpoint address for this server, with an optional key as its user part.
    QUrl endpoint(const QString& key = {}, const QString& path = QStringLiteral("/42")) const
    {
        QUrl url;
        url.setScheme(QStringLiteral("http"));
        url.setHost(QStringLiteral("127.0.0.1"));
        url.setPort(port());
        url.setPath(path);
        if (!key.isEmpty())
            url.setUserName(key);
        return url;
    }

    void setStatus(int status) { status_ = status; }
    void setAnswering(bool answering) { answering_ = answering; }
    const QList<ReceivedRequest>& requests() const { return requests_; }

private:
    void accept()
    {
        // One signal may stand for several waiting connections, hence the loop.
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            // Shared by the slot's captures, so the bytes survive from one readyRead to the next
            // and go when the socket does.
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                buffer->append(socket->readAll());
                read(socket, *buffer);
            });
        }
    }

    void read(QTcpSocket* socket, QByteArray& buffer)
    {
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        ReceivedRequest request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = lines[i].left(colon).trimmed().toLower();
            const QByteArray value = lines[i].mid(colon + 1).trimmed();
            request.headers.insert(name, value);
            if (name == "content-length")
                length = value.toLongLong();
        }
        // The 4 is the blank-line marker itself: with headers ending at offset 100 and a 20-byte
        // body, parsing starts over on the next chunk until 124 bytes are there.
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        buffer.remove(0, headerEnd + 4 + length);
        requests_.append(request);
        // The request is already recorded at this point, so a test can see it arrive while the
        // client still waits for an answer.
        if (!answering_)
            return;
        socket->write("HTTP/1.1 " + QByteArray::number(status_)
                      + " Status\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    QList<ReceivedRequest> requests_;
    int status_ = 200;
    bool answering_ = true;
};

}  // namespace crashtest
