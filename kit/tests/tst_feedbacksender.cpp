/*
 * Runs the feedback sender against a real HTTP receiver inside the same process, and checks the
 * request builder, the endpoint check and the mapping of network errors by calling them directly.
 * A sending test scripts the receiver where it needs a special reply, passes a message to
 * sendAndWait, then compares the outcome with what the receiver recorded. An empty optional means
 * the send succeeded, otherwise it holds the reason for failure. The receiver is the shared state:
 * init replaces it before every test and every data row, so counts of recorded requests start from
 * zero.
 */
#include "FeedbackFiles.h"
#include "ScopedEnvironment.h"
#include "kit/Feedback/FeedbackLimits.h"
#include "kit/Feedback/FeedbackRequest.h"
#include "kit/Feedback/HTTPFeedbackSender.h"
#include "tools/feedback-receiver/FeedbackReceiver.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QElapsedTimer>
#include <QTest>
#include <qcoro/qcorotask.h>

using feedbackreceiver::FeedbackReceiver;
using feedbackreceiver::ReceivedRequest;
using feedbackreceiver::ScriptedReply;
using kit::FeedbackMessage;
using kit::FeedbackSendFailure;
using kit::HTTPFeedbackSender;
using namespace std::chrono_literals;

// Registers the types with Qt's meta-type system so that they can be stored in test data columns
// and fetched again by QFETCH.
Q_DECLARE_METATYPE(std::optional<FeedbackSendFailure>)
Q_DECLARE_METATYPE(ScriptedReply::Mode)

namespace {

// Builds a screenshot whose pixelSize is always 16 by 12, whatever picture the bytes hold. Several
// tests pass an 8 by 8 image, and theLargestAllowedMessageFits expects such a screenshot to be
// accepted, so the stated size and the real one need not agree here. A test about dimensions has
// to set pixelSize itself afterwards.
kit::FeedbackScreenshot screenshot(const QString& name, const QByteArray& bytes, kit::FeedbackImageType type)
{
    kit::FeedbackScreenshot shot;
    shot.id = QUuid::createUuid();
    shot.name = name;
    shot.bytes = bytes;
    shot.type = type;
    shot.pixelSize = QSize(16, 12);
    return shot;
}

// Supplies the smallest message the tests expect to be sent: topic, text and version, with no
// address, diagnostics or screenshots. The failure tests start from it and spoil one thing, so it
// must stay valid or they would report the wrong reason.
FeedbackMessage message()
{
    FeedbackMessage m;
    m.topic = kit::FeedbackTopic::idea;
    // The accented letters and the check mark take more than one byte in UTF-8, so comparing the
    // received text with this one also tests the encoding.
    m.text = QStringLiteral("Crossing to the left screen sometimes lands one pixel too low; é ü ✓.");
    m.appVersion = QStringLiteral("0.1.0");
    return m;
}

// Runs one send to the end, driving the event loop meanwhile.
std::optional<FeedbackSendFailure> sendAndWait(HTTPFeedbackSender& sender, FeedbackMessage m,
                                               bool* finished = nullptr)
{
    // Both variables are written by the callback below, so they have to outlive the wait. An empty
    // outcome is what a successful send gives, but it is also the starting value, which is why
    // done is tracked separately.
    bool done = false;
    std::optional<FeedbackSendFailure> outcome;
    auto task = sender.send(std::move(m));
    task.then([&](std::optional<FeedbackSendFailure> result) {
        outcome = result;
        done = true;
    });
    // The wait processes events, which the sender and the receiver both need because they share
    // this thread. It gives up after 20 seconds, far beyond the timeouts that the sending tests
    // expect to run out.
    [[maybe_unused]] const bool ended = QTest::qWaitFor([&] { return done; }, 20000);
    if (finished)
        *finished = done;
    // After a wait that ran out this is still empty and looks like success. Callers that expect
    // success should pass finished, or check that a request arrived, to tell the two apart.
    return outcome;
}

// Appends the first half of a surrogate pair without its second half. QString stores that without
// complaint, but it has no valid UTF-8 form, so it stands for text that cannot be encoded.
QString withLoneSurrogate(QString text)
{
    text.append(QChar(0xD800));
    return text;
}

}  // namespace

// Each slot with a twin ending in _data runs once per row of that twin. The others run once.
class TestFeedbackSender : public QObject {
    Q_OBJECT

    std::unique_ptr<FeedbackReceiver> receiver_;

private Q_SLOTS:
    void init()
    {
        // Assigning a new receiver destroys the one from the previous test, along with its
        // scripted replies and recorded requests.
        receiver_ = std::make_unique<FeedbackReceiver>();
        QVERIFY(receiver_->listen());
    }

    void postsEveryFieldAndTheFilesBytes()
    {
        HTTPFeedbackSender sender(receiver_->url(), 10s);
        FeedbackMessage m = message();
        m.email = QStringLiteral("ada@example.org");
        const QByteArray png = kit::testing::pngBytes(QSize(16, 12));
        const QByteArray jpeg = kit::testing::jpegBytes(QSize(16, 12));
        // The quotes in the first name matter: inside the part header a file name is itself
        // quoted, so a raw quote would end it early. The second name needs no escaping and shows
        // that ordinary names pass unchanged.
        m.screenshots = {screenshot(QStringLiteral("first \"one\".png"), png, kit::FeedbackImageType::png),
                         screenshot(QStringLiteral("zweite.jpg"), jpeg, kit::FeedbackImageType::jpeg)};
        kit::FeedbackDiagnostics diagnostics;
        diagnostics.appVersion = QStringLiteral("0.1.0");
        diagnostics.qtVersion = QStringLiteral("6.4.2");
        diagnostics.os = QStringLiteral("Debian GNU/Linux 12");
        diagnostics.locale = QStringLiteral("en_GB");
        diagnostics.screens = {QSize(1920, 1080), QSize(1280, 1024)};
        diagnostics.nodeConnected = true;
        m.diagnostics = diagnostics;

        // The finished flag proves that the empty outcome came from the sender and not from a wait
        // that ran out.
        bool finished = false;
        QCOMPARE(sendAndWait(sender, m, &finished), std::nullopt);
        QVERIFY(finished);
        QCOMPARE(receiver_->requests().size(), 1);
        const ReceivedRequest& r = receiver_->requests().first();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.target, QByteArray("/feedback"));
        QCOMPARE(r.headers.value("user-agent"), QByteArray("Trevalo/0.1.0"));
        QCOMPARE(r.headers.value("accept"), QByteArray("application/json"));

        // The parts are kept as a list because two of them share the name "screenshot", and a
        // lookup by name cannot tell those apart.
        const QList<ReceivedRequest::Part> parts = r.parts();
        QStringList names;
        for (const auto& part : parts)
            names << QString::fromLatin1(part.name);
        // Fixes the order of the parts as well as their names. It also guards the indexes further
        // down: a failed QCOMPARE leaves the function, so parts[5] and parts[6] are reached only
        // when seven parts exist.
        QCOMPARE(names, QStringList({"topic", "message", "appVersion", "email", "diagnostics", "screenshot",
                                     "screenshot"}));
        QCOMPARE(r.part("topic")->content, QByteArray("idea"));
        QCOMPARE(QString::fromUtf8(r.part("message")->content), m.text);
        QCOMPARE(r.part("appVersion")->content, QByteArray("0.1.0"));
        QCOMPARE(r.part("email")->content, QByteArray("ada@example.org"));
        QCOMPARE(r.part("diagnostics")->contentType, QByteArray("application/json"));
        // Parsing the part and comparing objects keeps the check independent of spacing and key
        // order in the JSON text.
        const QJsonObject sentDiagnostics = QJsonDocument::fromJson(r.part("diagnostics")->content).object();
        QCOMPARE(sentDiagnostics, diagnostics.toJson());
        QCOMPARE(sentDiagnostics.value("nodeConnected").toBool(), true);
        // Each quote arrives percent-encoded as %22, so first "one".png becomes first
        // %22one%22.png.
        QCOMPARE(parts[5].fileName, std::optional<QByteArray>("first %22one%22.png"));
        QCOMPARE(parts[5].contentType, QByteArray("image/png"));
        QCOMPARE(parts[5].content, png);
        QCOMPARE(parts[6].fileName, std::optional<QByteArray>("zweite.jpg"));
        QCOMPARE(parts[6].contentType, QByteArray("image/jpeg"));
        QCOMPARE(parts[6].content, jpeg);
    }

    // Optional parts must be missing altogether, not sent empty, when the message does not set
    // them. The request count shows that the send really took place before their absence is
    // checked.
    void leavesOutWhatWasNotGiven()
    {
        HTTPFeedbackSender sender(receiver_->url(), 10s);
        QCOMPARE(sendAndWait(sender, message()), std::nullopt);
        QCOMPARE(receiver_->requests().size(), 1);
        const ReceivedRequest& r = receiver_->requests().first();
        QVERIFY(r.part("message"));
        QVERIFY(!r.part("email"));
        QVERIFY(!r.part("diagnostics"));
        QVERIFY(!r.part("screenshot"));
    }

    void receiverAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<ScriptedReply::Mode>("mode");
        QTest::addColumn<std::optional<FeedbackSendFailure>>("outcome");
        // The body that counts as an acknowledgement. It is 21 bytes long, which the rows with a
        // hand-written Content-Length below depend on.
        const QByteArray ack = R"({"status":"received"})";
        const auto answer = ScriptedReply::Mode::answer;
        QTest::newRow("200 acknowledged") << 200 << ack << answer << std::optional<FeedbackSendFailure>();
        QTest::newRow("413") << 413 << QByteArray() << answer
                             << std::optional(FeedbackSendFailure::requestTooLarge);
        QTest::newRow("429") << 429 << QByteArray() << answer
                             << std::optional(FeedbackSendFailure::rateLimited);
        QTest::newRow("500") << 500 << QByteArray("oops") << answer
                             << std::optional(FeedbackSendFailure::serverError);
        QTest::newRow("503") << 503 << QByteArray() << answer
                             << std::optional(FeedbackSendFailure::serverError);
        QTest::newRow("404") << 404 << QByteArray() << answer
                             << std::optional(FeedbackSendFailure::unexpectedStatus);
        // The redirect is reported like any other unexpected status, and no second address is
        // contacted.
        QTest::newRow("redirect is not followed")
            << 302 << QByteArray() << answer << std::optional(FeedbackSendFailure::unexpectedStatus);
        // A success status alone is not enough. A network's login page can answer 200 in place of
        // the receiver, and taking that as received would lose the user's message silently.
        QTest::newRow("200 with a web page")
            << 200 << QByteArray("<html>Log in to the hotel network</html>") << answer
            << std::optional(FeedbackSendFailure::responseNotUnderstood);
        QTest::newRow("200 with another status") << 200 << QByteArray(R"({"status":"queued"})") << answer
                                                 << std::optional(FeedbackSendFailure::responseNotUnderstood);
        // Leading spaces are legal in JSON, so this body would parse to a valid acknowledgement if
        // it were read whole. It has to fail because of its size alone: four times the reply
        // limit, plus the 21 bytes at the end.
        QTest::newRow("200 with an endless body")
            << 200 << QByteArray(kit::feedbackReplyMaxBytes * 4, ' ') + ack << answer
            << std::optional(FeedbackSendFailure::responseNotUnderstood);
        // In this row and the next the status and body would mean success if they arrived
        // complete, so the failure comes from the broken connection and not from the content.
        QTest::newRow("dropped mid-reply") << 200 << ack << ScriptedReply::Mode::dropMidReply
                                           << std::optional(FeedbackSendFailure::connectionFailed);
        QTest::newRow("closed without a word") << 200 << ack << ScriptedReply::Mode::closeImmediately
                                               << std::optional(FeedbackSendFailure::connectionFailed);
        // The receiver stays quiet, so this row lasts as long as the 400 ms timeout set in
        // receiverAnswers.
        QTest::newRow("no answer") << 200 << ack << ScriptedReply::Mode::silent
                                   << std::optional(FeedbackSendFailure::timedOut);
        // A success whose declared length is no count, or not the body's, is no acknowledgement.
        const auto raw = [&](const QByteArray& lengths) {
            // Raw mode takes the whole reply as text, status line included, so a row can write
            // length headers that a proper server would not produce. The argument must end each of
            // its header lines itself, because the blank line before the body is added right after
            // it.
            return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n" + lengths + "\r\n" + ack;
        };
        QTest::newRow("200 with a negative length")
            << 200 << raw("Content-Length: -5\r\n") << ScriptedReply::Mode::raw
            << std::optional(FeedbackSendFailure::responseNotUnderstood);
        // The first length is the true one, 21, and the second contradicts it. The reply must be
        // refused even though one of the two fits.
        QTest::newRow("200 with two lengths")
            << 200 << raw("Content-Length: 21\r\nContent-Length: 30\r\n") << ScriptedReply::Mode::raw
            << std::optional(FeedbackSendFailure::responseNotUnderstood);
        QTest::newRow("200 with a length that is no number")
            << 200 << raw("Content-Length: 21x\r\n") << ScriptedReply::Mode::raw
            << std::optional(FeedbackSendFailure::responseNotUnderstood);
        // The counterpart of the three rows above: with the length 21 taken from the body itself,
        // the same hand-written reply is accepted. This shows that they fail because of their
        // lengths and not because of raw mode.
        QTest::newRow("200 with its own length, closed after")
            << 200 << raw("Content-Length: " + QByteArray::number(ack.size()) + "\r\n")
            << ScriptedReply::Mode::raw << std::optional<FeedbackSendFailure>();
        // Without a length, HTTP/1.1 lets the closing of the connection mark the end of the body,
        // so the acknowledgement is complete and counts.
        QTest::newRow("200 without a length, closed after")
            << 200 << raw({}) << ScriptedReply::Mode::raw << std::optional<FeedbackSendFailure>();
    }
    void receiverAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(ScriptedReply::Mode, mode);
        QFETCH(std::optional<FeedbackSendFailure>, outcome);
        // The network layer may try a request again on a connection closed before any answer.
        for (int i = 0; i < 4; ++i)
            receiver_->script(ScriptedReply{status, body, "application/json", mode});
        // Short enough to keep the silent row quick, while replies over loopback normally arrive
        // well before it runs out.
        HTTPFeedbackSender sender(receiver_->url(), 400ms);
        bool finished = false;
        QCOMPARE(sendAndWait(sender, message(), &finished), outcome);
        QVERIFY(finished);
        // Checks for at least one request instead of exactly one, since a retry by the network
        // layer can add more.
        QVERIFY(!receiver_->requests().isEmpty());
    }

    // A receiver that keeps the send alive with a byte now and then is given up on at the
    // overall deadline, although the idle timer never runs out.
    void aTricklingReceiverHitsTheDeadline()
    {
        // A byte every 100 ms comes well within the 500 ms idle timeout, so that timer keeps
        // starting again. The overall deadline of 1500 ms is then the one thing that can end the
        // send.
        ScriptedReply trickle;
        trickle.mode = ScriptedReply::Mode::trickle;
        trickle.trickleMs = 100;
        receiver_->script(trickle);
        HTTPFeedbackSender sender(receiver_->url(), 500ms, 1500ms);
        QCOMPARE(sender.deadline(), 1500ms);
        QElapsedTimer clock;
        clock.start();
        bool finished = false;
        QCOMPARE(sendAndWait(sender, message(), &finished), std::optional(FeedbackSendFailure::timedOut));
        QVERIFY(finished);
        // The lower bound tells the deadline apart from the idle timeout, which gives the same
        // failure but would have ended the send after about 500 ms. It sits 100 ms under the
        // deadline to allow for timers that fire slightly early.
        QVERIFY2(clock.elapsed() >= 1400, qPrintable(QString::number(clock.elapsed())));
        // Leaving out the third argument selects the default deadline, two minutes.
        QCOMPARE(HTTPFeedbackSender(receiver_->url(), 10s).deadline(), HTTPFeedbackSender::defaultDeadline);
        QCOMPARE(HTTPFeedbackSender::defaultDeadline, 120000ms);
    }

    void aClosedPortIsAFailedConnection()
    {
        // Listening without naming a port makes the system choose a free one. Closing the server
        // then leaves a port number where nothing is expected to listen, so the connection is
        // refused.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        HTTPFeedbackSender sender(QStringLiteral("http://127.0.0.1:%1/feedback").arg(port), 5s);
        QCOMPARE(sendAndWait(sender, message()), std::optional(FeedbackSendFailure::connectionFailed));
    }

    void refusesPlainHttpOffLoopbackWithoutConnecting()
    {
        // The receiver listens on the port that "localhost" names, but a name is not an address.
        HTTPFeedbackSender sender(QStringLiteral("http://localhost:%1/feedback").arg(receiver_->port()), 5s);
        // The refusal must come from examining the address text. Had the name been resolved, it
        // would normally lead to this machine and the send could have succeeded.
        QCOMPARE(sendAndWait(sender, message()), std::optional(FeedbackSendFailure::endpointNotAcceptable));
        // Gives a connection that was wrongly opened time to reach the receiver, since otherwise
        // the empty list would prove little.
        QTest::qWait(100);
        QVERIFY(receiver_->requests().isEmpty());
    }

    void endpoints_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<std::optional<FeedbackSendFailure>>("failure");
        // An empty endpoint and one made of blanks both count as not configured, which is reported
        // separately from an address that is present but refused.
        QTest::newRow("none") << QString() << std::optional(FeedbackSendFailure::endpointMissing);
        QTest::newRow("blank") << "  " << std::optional(FeedbackSendFailure::endpointMissing);
        QTest::newRow("https") << "https://feedback.example.org/v1" << std::optional<FeedbackSendFailure>();
        QTest::newRow("HTTPS upper case")
            << "HTTPS://feedback.example.org/" << std::optional<FeedbackSendFailure>();
        QTest::newRow("http loopback v4")
            << "http://127.0.0.1:8080/f" << std::optional<FeedbackSendFailure>();
        // The whole 127 block is loopback, not just its best-known address, so plain http is
        // allowed for it.
        QTest::newRow("http loopback 127/8") << "http://127.1.2.3/f" << std::optional<FeedbackSendFailure>();
        QTest::newRow("http loopback v6") << "http://[::1]:8080/f" << std::optional<FeedbackSendFailure>();
        QTest::newRow("http remote") << "http://feedback.example.org/"
                                     << std::optional(FeedbackSendFailure::endpointNotAcceptable);
        // A private network address is still another machine, and plain http to it would travel
        // unencrypted, so it is refused like a public one.
        QTest::newRow("http private address")
            << "http://192.168.1.2/" << std::optional(FeedbackSendFailure::endpointNotAcceptable);
        // The host is loopback here, so it is the scheme that gets refused.
        QTest::newRow("ftp") << "ftp://127.0.0.1/"
                             << std::optional(FeedbackSendFailure::endpointNotAcceptable);
        QTest::newRow("file") << "file:///tmp/x" << std::optional(FeedbackSendFailure::endpointNotAcceptable);
        QTest::newRow("no host") << "https:///path"
                                 << std::optional(FeedbackSendFailure::endpointNotAcceptable);
        QTest::newRow("not a url") << "feedback please"
                                   << std::optional(FeedbackSendFailure::endpointNotAcceptable);
    }
    void endpoints()
    {
        QFETCH(QString, endpoint);
        QFETCH(std::optional<FeedbackSendFailure>, failure);
        // The result is a variant that holds either the parsed URL or the reason for refusal. No
        // connection is made, which is why the rows can name hosts that do not exist.
        const auto accepted = HTTPFeedbackSender::acceptedEndpoint(endpoint);
        if (failure)
            QCOMPARE(std::get<FeedbackSendFailure>(accepted), *failure);
        else
            QVERIFY(std::holds_alternative<QUrl>(accepted));
    }

    void environmentOverridesTheBuildSetting()
    {
        {
            // The guard ends with the inner block, before the variable is set below, so the two
            // guards never overlap.
            ScopedEnvironment unset("TREVALO_FEEDBACK_URL", std::nullopt);
            // The test build configures no endpoint.
            QCOMPARE(HTTPFeedbackSender().endpoint(), QString());
            HTTPFeedbackSender none;
            QCOMPARE(sendAndWait(none, message()), std::optional(FeedbackSendFailure::endpointMissing));
        }
        // The variable has to be in place before the sender is created, because the sender is
        // given no endpoint of its own. It must also stay set until the send is over, hence the
        // function-wide scope.
        ScopedEnvironment set("TREVALO_FEEDBACK_URL", receiver_->url().toUtf8());
        HTTPFeedbackSender sender;
        QCOMPARE(sender.endpoint(), receiver_->url());
        // The timeout a sender has when none is passed, 30 seconds.
        QCOMPARE(sender.timeout(), 30000ms);
        QCOMPARE(sendAndWait(sender, message()), std::nullopt);
        QCOMPARE(receiver_->requests().size(), 1);
    }

    // The rows sort Qt's many error codes into the few outcomes a user can act on. Failures to
    // find a host or a network count as offline, while a peer or proxy that was found but refused
    // or broke off counts as a failed connection.
    void networkErrorMeanings_data()
    {
        using E = QNetworkReply::NetworkError;
        QTest::addColumn<QNetworkReply::NetworkError>("error");
        QTest::addColumn<FeedbackSendFailure>("failure");
        QTest::newRow("refused") << E::ConnectionRefusedError << FeedbackSendFailure::connectionFailed;
        QTest::newRow("closed") << E::RemoteHostClosedError << FeedbackSendFailure::connectionFailed;
        QTest::newRow("tls") << E::SslHandshakeFailedError << FeedbackSendFailure::connectionFailed;
        QTest::newRow("cancelled") << E::OperationCanceledError << FeedbackSendFailure::connectionFailed;
        QTest::newRow("proxy refused")
            << E::ProxyConnectionRefusedError << FeedbackSendFailure::connectionFailed;
        QTest::newRow("host not found") << E::HostNotFoundError << FeedbackSendFailure::offline;
        QTest::newRow("network down") << E::TemporaryNetworkFailureError << FeedbackSendFailure::offline;
        QTest::newRow("session failed") << E::NetworkSessionFailedError << FeedbackSendFailure::offline;
        QTest::newRow("proxy not found") << E::ProxyNotFoundError << FeedbackSendFailure::offline;
        QTest::newRow("unknown network") << E::UnknownNetworkError << FeedbackSendFailure::offline;
        QTest::newRow("timeout") << E::TimeoutError << FeedbackSendFailure::timedOut;
        QTest::newRow("proxy timeout") << E::ProxyTimeoutError << FeedbackSendFailure::timedOut;
        QTest::newRow("protocol") << E::ProtocolFailure << FeedbackSendFailure::responseNotUnderstood;
        QTest::newRow("unknown protocol")
            << E::ProtocolUnknownError << FeedbackSendFailure::responseNotUnderstood;
    }
    void networkErrorMeanings()
    {
        QFETCH(QNetworkReply::NetworkError, error);
        QFETCH(FeedbackSendFailure, failure);
        QCOMPARE(kit::feedbackNetworkFailure(error), failure);
    }

    void requestBuildingFailures_data()
    {
        // The rows carry a number instead of a message, and the switch in requestBuildingFailures
        // turns it into the matching defect. A new row needs a case with the same number there, or
        // the message stays valid and the build succeeds.
        QTest::addColumn<int>("row");
        QTest::addColumn<FeedbackSendFailure>("failure");
        QTest::newRow("message not Unicode") << 0 << FeedbackSendFailure::messageNotEncodable;
        QTest::newRow("address not Unicode") << 1 << FeedbackSendFailure::emailNotEncodable;
        QTest::newRow("diagnostics not Unicode") << 2 << FeedbackSendFailure::diagnosticsNotEncodable;
        QTest::newRow("screenshot name not Unicode") << 3 << FeedbackSendFailure::screenshotNameNotEncodable;
        QTest::newRow("screenshot without a name") << 4 << FeedbackSendFailure::screenshotNameNotEncodable;
        QTest::newRow("diagnostics too large") << 5 << FeedbackSendFailure::diagnosticsTooLarge;
        QTest::newRow("boundary inside a part") << 6 << FeedbackSendFailure::boundaryCollision;
        // Few characters as a person counts them can still be many bytes.
        QTest::newRow("request too large") << 7 << FeedbackSendFailure::requestTooLarge;
        QTest::newRow("no topic") << 8 << FeedbackSendFailure::topicMissing;
        QTest::newRow("too short") << 9 << FeedbackSendFailure::lengthOutOfRange;
        QTest::newRow("bad address") << 10 << FeedbackSendFailure::emailInvalid;
        QTest::newRow("four screenshots") << 11 << FeedbackSendFailure::tooManyScreenshots;
        QTest::newRow("screenshot too large") << 12 << FeedbackSendFailure::screenshotTooLarge;
        QTest::newRow("screenshot too wide") << 13 << FeedbackSendFailure::screenshotTooLarge;
        QTest::newRow("screenshot not what it claims") << 14 << FeedbackSendFailure::screenshotFormatInvalid;
        QTest::newRow("no version") << 15 << FeedbackSendFailure::appVersionMissing;
        QTest::newRow("unknown version") << 16 << FeedbackSendFailure::appVersionInvalid;
    }
    void requestBuildingFailures()
    {
        QFETCH(int, row);
        QFETCH(FeedbackSendFailure, failure);
        FeedbackMessage m = message();
        const QByteArray png = kit::testing::pngBytes(QSize(8, 8));
        // Passing a fixed boundary instead of a random one makes the collision in case 6
        // repeatable.
        QByteArray boundary = "b0undary";
        kit::FeedbackDiagnostics diagnostics;
        switch (row) {
        case 0:
            m.text = withLoneSurrogate(m.text);
            break;
        // The address is otherwise well formed, so the expected reason is the encoding and not
        // emailInvalid, which case 10 covers.
        case 1:
            m.email = withLoneSurrogate(QStringLiteral("ada@example.org"));
            break;
        case 2:
            diagnostics.os = withLoneSurrogate(QStringLiteral("Linux"));
            m.diagnostics = diagnostics;
            break;
        case 3:
            m.screenshots = {
                screenshot(withLoneSurrogate(QStringLiteral("a.png")), png, kit::FeedbackImageType::png)};
            break;
        // A missing name gives the same failure as one that cannot be encoded.
        case 4:
            m.screenshots = {screenshot(QString(), png, kit::FeedbackImageType::png)};
            break;
        // 5000 screens make the diagnostics too large through sheer number, though every entry is
        // an ordinary screen size.
        case 5:
            for (int i = 0; i < 5000; ++i)
                diagnostics.screens.append(QSize(1920, 1080));
            m.diagnostics = diagnostics;
            break;
        // The text now contains the delimiter that separates parts, two dashes followed by the
        // boundary. A parser would end the message part there, so the builder has to refuse.
        case 6:
            m.text += QStringLiteral(" --b0undary");
            break;
        case 7: {
            QString heavy;
            // Every round adds one letter with 360000 combining accents, which a reader sees as a
            // single character. The text is therefore 50 characters long to a person, but 50 × (1
            // + 720000) = 36000050 bytes in UTF-8, as each accent takes two.
            for (int i = 0; i < 50; ++i)
                heavy += QLatin1Char('a') + QString(360000, QChar(0x0301));
            m.text = heavy;
            break;
        }
        case 8:
            m.topic.reset();
            break;
        case 9:
            m.text = QStringLiteral("short");
            break;
        case 10:
            m.email = QStringLiteral("ada@");
            break;
        case 11:
            for (int i = 0; i < 4; ++i)
                m.screenshots.append(screenshot(QStringLiteral("s.png"), png, kit::FeedbackImageType::png));
            break;
        // Padding the real image with zeros keeps its PNG signature in front, so the format is
        // still recognised and the size, one byte over the limit, is the reason for refusal.
        case 12: {
            QByteArray big = png;
            big.resize(kit::feedbackLimits::screenshotMaxBytes + 1, '\0');
            m.screenshots = {screenshot(QStringLiteral("big.png"), big, kit::FeedbackImageType::png)};
            break;
        }
        // The image itself is tiny. The stated width of 9000 alone triggers the failure, the same
        // one as for too many bytes.
        case 13:
            m.screenshots = {screenshot(QStringLiteral("wide.png"), png, kit::FeedbackImageType::png)};
            m.screenshots[0].pixelSize = QSize(9000, 10);
            break;
        // PNG bytes declared as JPEG: the builder compares the declared type with the content and
        // does not go by the file name.
        case 14:
            m.screenshots = {screenshot(QStringLiteral("a.jpg"), png, kit::FeedbackImageType::jpeg)};
            break;
        case 15:
            m.appVersion.clear();
            break;
        case 16:
            m.appVersion = QStringLiteral("unknown");
            break;
        }
        const auto built = kit::buildFeedbackRequest(m, boundary);
        // std::get throws when the variant holds the other type, so the check for a failure comes
        // first and turns an unexpected success into an ordinary test failure.
        QVERIFY(std::holds_alternative<FeedbackSendFailure>(built));
        QCOMPARE(std::get<FeedbackSendFailure>(built), failure);
    }

    // Repeats one failure from the builder through a real sender, to show that the reason reaches
    // the caller unchanged and that no part of the request leaves the machine.
    void aFailedBuildSendsNothing()
    {
        HTTPFeedbackSender sender(receiver_->url(), 5s);
        FeedbackMessage m = message();
        m.text = withLoneSurrogate(m.text);
        QCOMPARE(sendAndWait(sender, m), std::optional(FeedbackSendFailure::messageNotEncodable));
        QTest::qWait(50);
        QVERIFY(receiver_->requests().isEmpty());
    }

    // Checks that the separate limits agree with each other: a message that reaches them all at
    // once must still fit the limit for the whole request. Raising one of them without the total
    // can make this fail.
    void theLargestAllowedMessageFits()
    {
        FeedbackMessage m = message();
        // This character takes three bytes in UTF-8, so the text weighs three times its length.
        m.text = QString(kit::feedbackLimits::messageMaxLength, QChar(0x4E2D));
        // 242 letters plus the 12 characters of the domain part make an address of 254 characters.
        m.email = QString(242, 'a') + QStringLiteral("@example.org");
        QByteArray png = kit::testing::pngBytes(QSize(8, 8));
        // The zeros come after a complete image and bring the file to exactly the allowed size.
        // The builder is expected to accept the trailing bytes.
        png.resize(kit::feedbackLimits::screenshotMaxBytes, '\0');
        for (int i = 0; i < kit::feedbackLimits::maxScreenshots; ++i)
            m.screenshots.append(
                screenshot(QStringLiteral("s%1.png").arg(i), png, kit::FeedbackImageType::png));
        m.diagnostics = kit::FeedbackDiagnostics{};
        const auto built = kit::buildFeedbackRequest(m, "b0undary-that-is-long-enough");
        QVERIFY(std::holds_alternative<kit::FeedbackRequestBody>(built));
        QVERIFY(std::get<kit::FeedbackRequestBody>(built).body.size()
                <= kit::feedbackLimits::requestMaxBytes);
    }
};

// Creates an application object with an event loop but no GUI, so the tests run without a display.
// The include after it brings in the generated meta-object code, which a class with Q_OBJECT needs
// when it is declared in a source file.
QTEST_GUILESS_MAIN(TestFeedbackSender)
#include "tst_feedbacksender.moc"
