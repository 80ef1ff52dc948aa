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
#include <cstdlib>
#include <memory>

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

// The status of the final answer (past any interim 1xx ones), or 0 when there is none. Lines
// end in LF, with or without a CR before it, as HTTP readers accept.
int finalStatusOf(const QByteArray& reply)
{
    const QList<QByteArray> lines = reply.split('\n');
    qsizetype at = 0;
    while (at < lines.size()) {
        // The HTTP reader trims blanks around a status line and skips lines of blanks alone.
        const QByteArray statusLine = lines.at(at).trimmed();
        if (statusLine.isEmpty()) {
            ++at;
            continue;
        }
        // The code is the word after the version, read as a number ("0200" is 200).
        const qsizetype space = statusLine.indexOf(' ');
        if (!statusLine.startsWith("HTTP/") || space < 0)
            return 0;
        const qsizetype next = statusLine.indexOf(' ', space + 1);
        bool ok = false;
        const int status = statusLine.mid(space + 1, next < 0 ? -1 : next - space - 1).toInt(&ok);
        if (!ok || status < 100 || status > 199)
            return ok ? status : 0;
        // An interim answer: its headers end at the first empty line.
        for (++at; at < lines.size() && lines.at(at) != "" && lines.at(at) != "\r"; ++at) {
        }
        ++at;
    }
    return 0;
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
        const int status = finalStatusOf(receiver.reply);
        if (status < 200 || status > 299)
            std::abort();
    }
    return 0;
}
