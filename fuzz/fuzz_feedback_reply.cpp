// Whatever a feedback receiver answers, as raw HTTP after it has read the whole request: the
// send ends with an outcome and never crashes, and only a whole 2xx reply that says it received
// the message counts as sent.
#include "FuzzInput.h"

#include "kit/Feedback/FeedbackMessage.h"
#include "kit/Feedback/HTTPFeedbackSender.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

// Reads one request whole (headers, then Content-Length bytes of body), answers with `reply`
// and closes.
class Receiver {
public:
    Receiver()
    {
        if (!server_.listen(QHostAddress::LocalHost))
            std::abort();
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                auto request = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
                    request->append(socket->readAll());
                    if (isWhole(*request)) {
                        socket->write(reply);
                        socket->disconnectFromHost();
                    }
                });
            }
        });
    }
    quint16 port() const { return server_.serverPort(); }
    QByteArray reply;

private:
    static bool isWhole(const QByteArray& request)
    {
        const qsizetype end = request.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        qint64 length = 0;
        for (const QByteArray& line : request.left(end).split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        return request.size() - (end + 4) >= length;
    }

    QTcpServer server_;
};

// The status of a reply that opens with a plain status line ("HTTP/1.1 404 ...", three digits);
// none for an interim answer (1xx) and for anything else. The HTTP reader is more lenient than
// this can model (blank or stray lines first, other versions, odd spacing), so only a reply
// whose status it surely reads as written is checked.
std::optional<int> plainStatusOf(const QByteArray& reply)
{
    if (!reply.startsWith("HTTP/1.1 ") && !reply.startsWith("HTTP/1.0 "))
        return std::nullopt;
    const QByteArray code = reply.mid(9, 3);
    const char after = reply.size() > 12 ? reply.at(12) : '\0';
    if (code.size() != 3
        || !std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; })
        || (after != ' ' && after != '\r'))
        return std::nullopt;
    const int status = code.toInt();
    if (status < 200)
        return std::nullopt;
    return status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzApplication();
    static Receiver receiver;
    // Short waits: a reply that never ends is cut off by the idle timer, not the fuzzer's.
    static kit::HTTPFeedbackSender sender(QStringLiteral("http://127.0.0.1:%1/feedback").arg(receiver.port()),
                                          std::chrono::milliseconds(1000), std::chrono::milliseconds(3000));
    static const kit::FeedbackMessage message{kit::FeedbackTopic::bug,
                                              QString(60, QLatin1Char('m')),
                                              QString(),
                                              QStringLiteral("1.0"),
                                              std::nullopt,
                                              {}};

    receiver.reply = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
    auto sending = sender.send(message);
    const std::optional<kit::FeedbackSendFailure> failure = QCoro::waitFor(sending);
    if (!failure) {
        const std::optional<int> status = plainStatusOf(receiver.reply);
        if (status && *status > 299)
            std::abort();
    }
    return 0;
}
