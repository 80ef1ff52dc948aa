/*
 * Accepts HTTP requests on the loopback address and answers them from a queue of scripted replies,
 * some of which break off or stall on purpose. Bytes from a socket gather in its own entry of
 * `buffers_` until a whole request is there. That request is checked for well-formed multipart,
 * kept, announced through `received` and then answered. One buffer may hold several requests, so
 * reading loops until the rest is incomplete or the connection is done with. The multipart body is
 * parsed anew on each query, not stored in parts.
 */
#include "tools/feedback-receiver/FeedbackReceiver.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

namespace feedbackreceiver {

namespace {

// Bounds a buffer in which no blank line has been found yet; body size has its own limit,
// `maxBodyBytes`.
constexpr qsizetype maxHeaderBytes = 64 * 1024;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 413:
        return "Content Too Large";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    // The status line still needs a word here, so 503 gives "HTTP/1.1 503 Status".
    default:
        return "Status";
    }
}

// The value of `key` in a header such as: form-data; name="a"; filename="b.png"
std::optional<QByteArray> headerParameter(const QByteArray& header, const QByteArray& key)
{
    for (const QByteArray& piece : header.split(';')) {
        const QByteArray item = piece.trimmed();
        // Matching at the start of the trimmed piece keeps `name` from being found inside
        // `filename="b.png"`.
        if (!item.startsWith(key + '='))
            continue;
        QByteArray value = item.mid(key.size() + 1);
        // The size test keeps a lone quote from counting as both the opening and the closing one.
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return std::nullopt;
}

}  // namespace

namespace {

// The parts of a multipart/form-data body; none when the body is of another type, and an
// empty optional when it is multipart but malformed.
std::optional<QList<ReceivedRequest::Part>> parseParts(const ReceivedRequest& request)
{
    using Part = ReceivedRequest::Part;
    const QByteArray type = request.headers.value("content-type");
    if (!type.trimmed().startsWith("multipart/form-data"))
        return QList<Part>{};
    const std::optional<QByteArray> boundary = headerParameter(type, "boundary");
    if (!boundary || boundary->isEmpty())
        return std::nullopt;
    const QByteArray& body = request.body;
    const QByteArray delimiter = "--" + *boundary;
    QList<Part> found;
    // Text before the first delimiter is skipped.
    qsizetype at = body.indexOf(delimiter);
    if (at < 0)
        return std::nullopt;
    for (;;) {
        qsizetype start = at + delimiter.size();
        // With boundary B, `--B--` closes the body and `--B` plus a line break opens another part;
        // anything else after the delimiter is malformed.
        if (body.mid(start, 2) == "--")
            return found;
        if (body.mid(start, 2) != "\r\n")
            return std::nullopt;
        start += 2;
        // The line break before a delimiter belongs to the delimiter, so it is searched for
        // together with it and stays out of the part's content.
        const qsizetype next = body.indexOf("\r\n" + delimiter, start);
        const qsizetype headerEnd = body.indexOf("\r\n\r\n", start);
        // The headers and their blank line must end before the next delimiter begins.
        if (next < 0 || headerEnd < 0 || headerEnd + 4 > next)
            return std::nullopt;
        Part part;
        for (const QByteArray& line : body.mid(start, headerEnd - start).split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-disposition") {
                part.name = headerParameter(value, "name").value_or(QByteArray());
                // Stays optional, so a part without a filename differs from one whose filename is
                // empty.
                part.fileName = headerParameter(value, "filename");
            } else if (name == "content-type") {
                part.contentType = value;
            }
        }
        part.content = body.mid(headerEnd + 4, next - headerEnd - 4);
        found.append(part);
        // Steps over the line break so that `at` again points at the delimiter's first dash, as
        // the top of the loop expects.
        at = next + 2;
    }
}

}  // namespace

// A malformed body gives an empty list, just as a body of another type does; `wellFormed()` tells
// the two apart.
QList<ReceivedRequest::Part> ReceivedRequest::parts() const
{
    return parseParts(*this).value_or(QList<Part>{});
}

bool ReceivedRequest::wellFormed() const { return parseParts(*this).has_value(); }

// When several parts share a name, the first one wins.
std::optional<ReceivedRequest::Part> ReceivedRequest::part(const QByteArray& name) const
{
    for (const Part& p : parts()) {
        if (p.name == name)
            return p;
    }
    return std::nullopt;
}

FeedbackReceiver::FeedbackReceiver(QObject* parent) : QObject(parent)
{
    connect(&server_, &QTcpServer::newConnection, this, &FeedbackReceiver::accept);
}

FeedbackReceiver::~FeedbackReceiver() = default;

// Given port 0, the system picks a free one.
bool FeedbackReceiver::listen(quint16 port) { return server_.listen(QHostAddress::LocalHost, port); }

QString FeedbackReceiver::url() const { return QStringLiteral("http://127.0.0.1:%1/feedback").arg(port()); }

void FeedbackReceiver::accept()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // Makes the receiver the socket's owner in place of the server.
        socket->setParent(this);
        buffers_.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            buffers_.remove(socket);
            // Deferred, since the socket is still emitting this signal and `readFrom` may be using
            // it further up the stack.
            socket->deleteLater();
        });
    }
}

void FeedbackReceiver::readFrom(QTcpSocket* socket)
{
    if (!buffers_.contains(socket))
        return;
    QByteArray& buffer = buffers_[socket];
    buffer += socket->readAll();
    for (;;) {
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0) {
            // Aborting can run the disconnect handler at once, which removes the entry `buffer`
            // refers to, so nothing may touch it afterwards.
            if (buffer.size() > maxHeaderBytes)
                socket->abort();
            return;
        }
        ReceivedRequest request;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                       lines[i].mid(colon + 1).trimmed());
        }
        // A missing length counts as 0. One that is no number, negative or too large gets 413
        // before the body is awaited, and the connection closes because the next request's start
        // cannot be found.
        bool lengthOk = true;
        const qint64 length = request.headers.value("content-length", "0").toLongLong(&lengthOk);
        if (!lengthOk || length < 0 || length > maxBodyBytes) {
            answer(socket, ScriptedReply{413, {}, {}, ScriptedReply::Mode::answer});
            socket->disconnectFromHost();
            return;
        }
        // The buffer is left untouched and the headers are parsed again when more arrives. With
        // `headerEnd` at 100 and a length of 50, 154 bytes are needed.
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        buffer.remove(0, headerEnd + 4 + length);

        // A malformed request is neither kept nor announced and uses up no scripted reply.
        if (!request.wellFormed()) {
            answer(socket, ScriptedReply{400, {}, {}, ScriptedReply::Mode::answer});
            continue;
        }
        requests_.append(request);
        if (requests_.size() > maxKeptRequests)
            requests_.remove(0, requests_.size() - maxKeptRequests);
        // Taken before the signal, so a slot that changes the queue cannot alter this request's
        // reply.
        const ScriptedReply reply = scripted_.isEmpty() ? ScriptedReply{} : scripted_.takeFirst();
        // A slot may delete the socket, or the receiver along with it; a null pointer then means
        // no member may be touched.
        const QPointer<QTcpSocket> alive(socket);
        Q_EMIT received(request);
        if (!alive)
            return;
        answer(socket, reply);
        // The other modes close the connection or leave an endless reply under way, so requests
        // still buffered are not answered now.
        if (reply.mode != ScriptedReply::Mode::answer && reply.mode != ScriptedReply::Mode::silent)
            return;
        if (!buffers_.contains(socket))
            return;
    }
}

void FeedbackReceiver::answer(QTcpSocket* socket, const ScriptedReply& reply)
{
    switch (reply.mode) {
    case ScriptedReply::Mode::silent:
        return;
    case ScriptedReply::Mode::closeImmediately:
        socket->abort();
        return;
    // Promises 4096 bytes but sends 10, then closes once they are written, so the client sees a
    // truncated body.
    case ScriptedReply::Mode::dropMidReply: {
        const QByteArray head =
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 4096\r\n\r\n";
        socket->write(head + R"({"status":)");
        socket->flush();
        socket->disconnectFromHost();
        return;
    }
    // The body is the entire response, status line included; nothing is added.
    case ScriptedReply::Mode::raw:
        socket->write(reply.body);
        socket->flush();
        socket->disconnectFromHost();
        return;
    case ScriptedReply::Mode::trickle: {
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n\r\n");
        // As the socket's child, the timer ends with it. At 10 ms a tick, the promised 100000
        // bytes would take 1000 seconds.
        auto* drip = new QTimer(socket);
        connect(drip, &QTimer::timeout, socket, [socket] { socket->write(" "); });
        drip->start(reply.trickleMs);
        return;
    }
    case ScriptedReply::Mode::answer:
        break;
    }
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    if (!reply.contentType.isEmpty())
        head += "Content-Type: " + reply.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n";
    socket->write(head + reply.body);
}

}  // namespace feedbackreceiver
