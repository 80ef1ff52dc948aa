#include "SingleInstance.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cstring>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// A socket file whose owner is gone, as a crashed first copy leaves it.
bool leaveStaleSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    if (static_cast<size_t>(encoded.size()) >= sizeof(addr.sun_path)) {
        ::close(fd);
        return false;
    }
    std::memcpy(addr.sun_path, encoded.constData(), static_cast<size_t>(encoded.size()));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    ::close(fd);
    return bound && QFile::exists(path);
}

// Runs the blocking hand-off on a thread of its own so this thread's loop can serve the first copy.
class BackgroundHandOff {
public:
    BackgroundHandOff(QString name, QStringList links, std::chrono::milliseconds timeout = 10s)
        : thread_([this, name = std::move(name), links = std::move(links), timeout] {
              SingleInstance second(name);
              result_ = static_cast<int>(second.handOff(links, timeout));
              done_ = true;
          }) {}
    ~BackgroundHandOff() { thread_.join(); }
    bool done() const { return done_; }
    SingleInstance::HandOff result() const { return static_cast<SingleInstance::HandOff>(result_.load()); }

private:
    std::atomic<bool> done_{false};
    std::atomic<int> result_{-1};
    std::thread thread_;
};

QStringList urlsToStrings(const QList<QUrl>& urls) {
    QStringList out;
    for (const QUrl& url : urls)
        out.append(url.toString());
    return out;
}

}  // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    int counter_ = 0;
    QString freshName() { return dir_.filePath(QStringLiteral("instance-%1").arg(++counter_)); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void linksIn_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("links");
        const QString join = QStringLiteral("trevalo://join-request?id=1&code=123456");
        QTest::newRow("no arguments") << QStringList{"trevalo"} << QStringList{};
        QTest::newRow("one link") << QStringList{"trevalo", join} << QStringList{join};
        QTest::newRow("order kept, others dropped")
            << QStringList{"trevalo", "trevalo://a", "https://example.org/x", "--verbose", "trevalo://b"}
            << QStringList{"trevalo://a", "trevalo://b"};
        QTest::newRow("program path is never a link") << QStringList{"trevalo://x"} << QStringList{};
        QTest::newRow("file path") << QStringList{"trevalo", "/tmp/trevalo"} << QStringList{};
        QTest::newRow("scheme elsewhere") << QStringList{"trevalo", "x-trevalo://a", "trevalos://a"} << QStringList{};
        QTest::newRow("scheme case is kept as given")
            << QStringList{"trevalo", "TREVALO://join"} << QStringList{"TREVALO://join"};
        QTest::newRow("line breaks would split the message")
            << QStringList{"trevalo", "trevalo://a\ntrevalo://b", "trevalo://c\r"} << QStringList{};
        QTest::newRow("over-long") << QStringList{"trevalo", "trevalo://" + QString(9000, QLatin1Char('a'))}
                                   << QStringList{};
    }
    void linksIn() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, links);
        QCOMPARE(SingleInstance::linksIn(arguments), links);
    }

    void defaultNameHonoursOverride() {
        qputenv("TREVALO_INSTANCE_NAME", "/tmp/some-test-name");
        QCOMPARE(SingleInstance::defaultName(), QStringLiteral("/tmp/some-test-name"));
        qunsetenv("TREVALO_INSTANCE_NAME");
        const QString perUser = SingleInstance::defaultName();
        QVERIFY2(perUser.contains(QString::number(::getuid())), qPrintable(perUser));
    }

    void nobodyListening() {
        SingleInstance lone(freshName());
        QCOMPARE(lone.handOff({QStringLiteral("trevalo://a")}, 2s), SingleInstance::HandOff::noInstance);
    }

    void secondHandsLinksInOrder() {
        const QString name = freshName();
        SingleInstance first(name);
        QVERIFY(first.listen());
        QSignalSpy links(&first, &SingleInstance::linkReceived);
        QSignalSpy activated(&first, &SingleInstance::activated);

        BackgroundHandOff second(name, {QStringLiteral("trevalo://join-request?id=1"),
                                        QStringLiteral("trevalo://join-request?id=2")});
        QTRY_VERIFY_WITH_TIMEOUT(second.done(), 15000);
        QCOMPARE(second.result(), SingleInstance::HandOff::delivered);
        QCOMPARE(links.size(), 2);
        QCOMPARE(links[0][0].toUrl(), QUrl(QStringLiteral("trevalo://join-request?id=1")));
        QCOMPARE(links[1][0].toUrl(), QUrl(QStringLiteral("trevalo://join-request?id=2")));
        QCOMPARE(activated.size(), 1);
    }

    void secondWithoutLinksOnlyActivates() {
        const QString name = freshName();
        SingleInstance first(name);
        QVERIFY(first.listen());
        QSignalSpy links(&first, &SingleInstance::linkReceived);
        QSignalSpy activated(&first, &SingleInstance::activated);
        BackgroundHandOff second(name, {});
        QTRY_VERIFY_WITH_TIMEOUT(second.done(), 15000);
        QCOMPARE(second.result(), SingleInstance::HandOff::delivered);
        QCOMPARE(activated.size(), 1);
        QCOMPARE(links.size(), 0);
    }

    void liveNameIsNotTaken() {
        const QString name = freshName();
        SingleInstance first(name);
        QVERIFY(first.listen());
        SingleInstance intruder(name);
        QVERIFY(!intruder.listen());
        QVERIFY(first.isListening());
        QSignalSpy links(&first, &SingleInstance::linkReceived);
        BackgroundHandOff second(name, {QStringLiteral("trevalo://still-first")});
        QTRY_VERIFY_WITH_TIMEOUT(second.done(), 15000);
        QCOMPARE(second.result(), SingleInstance::HandOff::delivered);
        QCOMPARE(links.size(), 1);
    }

    void staleNameIsRecovered() {
        const QString name = freshName();
        QVERIFY(leaveStaleSocket(name));
        SingleInstance launch(name);
        QCOMPARE(launch.handOff({QStringLiteral("trevalo://a")}, 2s), SingleInstance::HandOff::noInstance);
        QVERIFY(launch.listen());

        QSignalSpy links(&launch, &SingleInstance::linkReceived);
        BackgroundHandOff later(name, {QStringLiteral("trevalo://after-recovery")});
        QTRY_VERIFY_WITH_TIMEOUT(later.done(), 15000);
        QCOMPARE(later.result(), SingleInstance::HandOff::delivered);
        QCOMPARE(links.size(), 1);
    }

    void closedInstanceFreesTheName() {
        const QString name = freshName();
        SingleInstance first(name);
        QVERIFY(first.listen());
        first.close();
        SingleInstance next(name);
        QCOMPARE(next.handOff({}, 2s), SingleInstance::HandOff::noInstance);
        QVERIFY(next.listen());
    }

    void silentInstanceIsUnanswered() {
        const QString name = freshName();
        QLocalServer mute;  // accepts and never answers
        QVERIFY(mute.listen(name));
        BackgroundHandOff second(name, {QStringLiteral("trevalo://a")}, 500ms);
        QTRY_VERIFY_WITH_TIMEOUT(second.done(), 15000);
        QCOMPARE(second.result(), SingleInstance::HandOff::unanswered);
    }

    // What the first copy makes of what arrives on its socket.
    void incomingMessages_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<bool>("acknowledged");
        QTest::newRow("links then end") << QByteArray("trevalo://a\ntrevalo://b\n\n")
                                        << QStringList{"trevalo://a", "trevalo://b"} << true;
        QTest::newRow("foreign schemes ignored")
            << QByteArray("https://example.org\nfile:///etc/passwd\ntrevalo://ok\n\n") << QStringList{"trevalo://ok"}
            << true;
        QTest::newRow("no end marker: links, no answer") << QByteArray("trevalo://a\n") << QStringList{"trevalo://a"}
                                                         << false;
        QTest::newRow("half a line is not a link") << QByteArray("trevalo://a") << QStringList{} << false;
        QTest::newRow("over-long line drops the client")
            << (QByteArray("trevalo://") + QByteArray(20000, 'a') + "\ntrevalo://b\n\n") << QStringList{} << false;
        QTest::newRow("lines after the end are ignored") << QByteArray("trevalo://a\n\ntrevalo://b\n")
                                                         << QStringList{"trevalo://a"} << true;
    }
    void incomingMessages() {
        QFETCH(QByteArray, payload);
        QFETCH(QStringList, links);
        QFETCH(bool, acknowledged);

        const QString name = freshName();
        SingleInstance first(name);
        QVERIFY(first.listen());
        QSignalSpy received(&first, &SingleInstance::linkReceived);

        QLocalSocket client;
        client.connectToServer(name);
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), QLocalSocket::ConnectedState, 10000);
        client.write(payload);
        client.flush();

        QByteArray answer;
        QObject::connect(&client, &QLocalSocket::readyRead, &client, [&] { answer += client.readAll(); });
        if (acknowledged) {
            QTRY_COMPARE_WITH_TIMEOUT(answer, QByteArray("ok\n"), 10000);
        } else {
            // Let the first copy read everything; a well-formed exchange afterwards shows it still serves.
            BackgroundHandOff probe(name, {QStringLiteral("trevalo://probe")});
            QTRY_VERIFY_WITH_TIMEOUT(probe.done(), 15000);
            QCOMPARE(probe.result(), SingleInstance::HandOff::delivered);
            QVERIFY(answer.isEmpty());
            QStringList withProbe = links;
            withProbe.append(QStringLiteral("trevalo://probe"));
            links = withProbe;
        }
        QList<QUrl> got;
        for (const QList<QVariant>& call : received)
            got.append(call[0].toUrl());
        QCOMPARE(urlsToStrings(got), links);
    }

    // A second launch of the real executable hands over and leaves without a window.
    void secondProcessHandsOver() {
        const QString exe = QStringLiteral(TREVALO_BINARY_DIR "/app/trevalo");
        if (!QFileInfo::exists(exe))
            QFAIL(qPrintable("missing executable " + exe));
        const QString name = freshName();
        SingleInstance first(name);
        QVERIFY(first.listen());
        QSignalSpy received(&first, &SingleInstance::linkReceived);

        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TREVALO_INSTANCE_NAME"), name);
        env.insert(QStringLiteral("TREVALO_NODE_SOCKET"), dir_.filePath(QStringLiteral("no-node.sock")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        second.setProcessEnvironment(env);
        second.start(exe, {QStringLiteral("trevalo://join-request?id=7"), QStringLiteral("https://example.org/"),
                           QStringLiteral("trevalo://join-request?id=8")});
        QVERIFY(second.waitForStarted(10000));
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 30000);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(second.readAllStandardOutput(), QByteArray());

        QCOMPARE(received.size(), 2);
        QCOMPARE(received[0][0].toUrl(), QUrl(QStringLiteral("trevalo://join-request?id=7")));
        QCOMPARE(received[1][0].toUrl(), QUrl(QStringLiteral("trevalo://join-request?id=8")));
    }
};

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
