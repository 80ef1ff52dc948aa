// The local feedback receiver: what it keeps, what it refuses and what it prints.
#include "tools/feedback-receiver/FeedbackReceiver.h"
#include "tools/feedback-receiver/RequestReport.h"

#include <QTcpSocket>
#include <QTest>

using feedbackreceiver::FeedbackReceiver;
using feedbackreceiver::ReceivedRequest;

namespace {

// Content-Length is taken from the body itself, which lets callers join several requests into one
// byte string and still have each end where the next begins.
QByteArray request(const QByteArray& target, const QByteArray& type, const QByteArray& body)
{
    return "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + type
           + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// Sends the bytes on one connection and returns the status codes of the replies, once `count`
// of them have arrived.
QList<int> exchange(const FeedbackReceiver& receiver, const QByteArray& bytes, int count)
{
    QTcpSocket socket;
    // The receiver lives in this same thread and has not run yet, but the connection still
    // completes because the system queues it for the listening socket.
    socket.connectToHost(QStringLiteral("127.0.0.1"), receiver.port());
    if (!socket.waitForConnected(5000))
        return {};
    socket.write(bytes);
    QByteArray replies;
    QList<int> statuses;
    const auto statusesIn = [](const QByteArray& all) {
        QList<int> found;
        // The marker is 9 characters long, so in "HTTP/1.1 201 Created" the three characters from
        // offset 9 give 201.
        for (qsizetype at = all.indexOf("HTTP/1.1 "); at >= 0; at = all.indexOf("HTTP/1.1 ", at + 1))
            found.append(all.mid(at + 9, 3).toInt());
        return found;
    };
    // On a time-out the list is short, which the caller's comparison reports.
    static_cast<void>(QTest::qWaitFor(
        [&] {
            // Waiting runs the event loop, which is what lets the receiver read and answer in this
            // thread. All bytes so far are searched again each time, so a marker split between two
            // reads is still found.
            replies += socket.readAll();
            statuses = statusesIn(replies);
            return statuses.size() >= count;
        },
        10000));
    return statuses;
}

// The boundary has to match the "--XyZ" delimiters written out in the test bodies.
const QByteArray formType = "multipart/form-data; boundary=XyZ";

}  // namespace

// Qt Test runs the private slots, and a slot ending in _data supplies the rows for the one it is
// named after. Each test builds its own receiver or request, so none depends on another's state.
class TestFeedbackReceiver : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keepsOnlyTheLatestRequests()
    {
        FeedbackReceiver receiver;
        QVERIFY(receiver.listen());
        const int sent = int(FeedbackReceiver::maxKeptRequests) + 8;
        QByteArray all;
        for (int i = 0; i < sent; ++i)
            all += request("/" + QByteArray::number(i), "text/plain", "x");
        // All requests travel on one connection, so this also needs the receiver to keep it open.
        // Waiting for the last reply makes sure everything has been handled before the list is
        // examined.
        QCOMPARE(exchange(receiver, all, sent).size(), sent);
        QCOMPARE(receiver.requests().size(), FeedbackReceiver::maxKeptRequests);
        // With 32 kept and 40 sent, the targets run from /0 to /39; the first eight are dropped,
        // leaving /8 to /39.
        QCOMPARE(receiver.requests().first().target, "/8");
        QCOMPARE(receiver.requests().last().target, "/" + QByteArray::number(sent - 1));
    }

    void refusesMalformedParts_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        const QByteArray good =
            "--XyZ\r\nContent-Disposition: form-data; name=\"text\"\r\n\r\nhello\r\n--XyZ--\r\n";
        QTest::newRow("well formed") << formType << good << 201;
        // The line break before a delimiter belongs to the delimiter, so this part has zero bytes
        // of content and is still valid. The next row differs only in lacking that line break.
        QTest::newRow("empty content")
            << formType
            << QByteArray("--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n"
                          "\r\n--XyZ--\r\n")
            << 201;
        // The blank line after the headers runs into the next delimiter.
        QTest::newRow("headers into the delimiter")
            << formType
            << QByteArray("--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n--XyZ--\r\n") << 400;
        QTest::newRow("no closing delimiter")
            << formType << QByteArray("--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nhello")
            << 400;
        QTest::newRow("delimiter without a line break")
            << formType
            << QByteArray("--XyZjunk\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nx\r\n--XyZ--")
            << 400;
        QTest::newRow("no delimiter at all") << formType << QByteArray("hello") << 400;
        // Uses the body of the accepted row, so the missing boundary is the only reason for the
        // refusal.
        QTest::newRow("no boundary") << QByteArray("multipart/form-data") << good << 400;
        // Delimiter-like text is accepted here, since only a multipart/form-data type makes the
        // body subject to parsing.
        QTest::newRow("not multipart") << QByteArray("text/plain") << QByteArray("--XyZ\r\n\r\n--XyZ") << 201;
    }
    void refusesMalformedParts()
    {
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        FeedbackReceiver receiver;
        QVERIFY(receiver.listen());
        QCOMPARE(exchange(receiver, request("/feedback", type, body), 1), QList<int>{status});
        // A refused request must leave no trace in the list, not just get a 400.
        QCOMPARE(receiver.requests().size(), status == 201 ? 1 : 0);

        // Checks the parser again without a socket. The header key is in lower case because that
        // is how ReceivedRequest stores names.
        ReceivedRequest parsed;
        parsed.headers.insert("content-type", type);
        parsed.body = body;
        QCOMPARE(parsed.wellFormed(), status == 201);
        // A malformed body has no parts, so the loop does nothing there; otherwise the content
        // must be a slice of the body.
        for (const ReceivedRequest::Part& part : parsed.parts())
            QVERIFY(body.contains(part.content));
    }

    void printsControlsEscaped_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("keepLines");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QByteArray("Grüße") << false << QStringLiteral("Grüße");
        QTest::newRow("escape sequence")
            << QByteArray("\x1b[2J\x1b]0;title\x07") << false << QStringLiteral("\\x1b[2J\\x1b]0;title\\x07");
        QTest::newRow("carriage return") << QByteArray("ok\rfake") << false << QStringLiteral("ok\\x0dfake");
        // The explicit length of 4 is needed because a plain C string would end at the NUL.
        QTest::newRow("NUL and DEL") << QByteArray("a\0b\x7f", 4) << false << QStringLiteral("a\\x00b\\x7f");
        // The literal is split because "31" directly after \x9b would be read as more hex digits.
        QTest::newRow("C1 control") << QByteArray("a\xc2\x9b"
                                                  "31m")
                                    << false << QStringLiteral("a\\u009b31m");
        QTest::newRow("invalid UTF-8") << QByteArray("a\xff") << false << QStringLiteral("a\uFFFD");
        QTest::newRow("line break in a name") << QByteArray("a\nb") << false << QStringLiteral("a\\x0ab");
        QTest::newRow("line break in a text") << QByteArray("a\nb") << true << QStringLiteral("a\n    b");
    }
    void printsControlsEscaped()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, keepLines);
        QFETCH(QString, expected);
        // The indent is passed for every row but shows only where keepLines is true, as the four
        // spaces in the last row.
        QCOMPARE(feedbackreceiver::printable(bytes, keepLines, QStringLiteral("    ")), expected);
    }

    void reportNamesEveryPart()
    {
        ReceivedRequest r;
        r.method = "POST";
        r.target = "/feedback";
        r.headers.insert("content-type", formType);
        // Puts an escape character in both a text and a file name, since the report formats these
        // two kinds of part separately.
        r.body =
            "--XyZ\r\nContent-Disposition: form-data; name=\"text\"\r\n\r\nline one\nline \x1b[31mtwo\r\n"
            "--XyZ\r\nContent-Disposition: form-data; name=\"shot\"; filename=\"evil\x1b[2J.png\"\r\n"
            "Content-Type: image/png\r\n\r\nPNG!\r\n--XyZ--\r\n";
        const QString report = feedbackreceiver::reportOf(r);
        QVERIFY(!report.contains(QChar(0x1b)));
        // The second text line is indented deeper than the part names, and the file shows 4 bytes
        // for "PNG!" in place of its content.
        QCOMPARE(report, QStringLiteral("POST /feedback (%1 bytes)\n"
                                        "  text: line one\n    line \\x1b[31mtwo\n"
                                        "  shot: evil\\x1b[2J.png, image/png, 4 bytes\n")
                             .arg(r.body.size()));
    }
};

// Creates a QCoreApplication, which gives the sockets their event loop without needing a display.
QTEST_GUILESS_MAIN(TestFeedbackReceiver)
#include "tst_feedbackreceiver.moc"
