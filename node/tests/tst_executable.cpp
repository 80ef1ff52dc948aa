// The trevalo-node-sim executable: its arguments, its "listening" line and its clean exit.

#include "TestClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

namespace {

const QString demoScenario = QStringLiteral(TREVALO_SCENARIOS_DIR "/demo.json");

// Runs the node to its end; it must end on its own.
struct Run {
    // Stays -1 when the node crashes or has to be killed, so it can equal neither 0 nor 2, the
    // codes the tests expect.
    int exitCode = -1;
    QString out;
    QString err;
};

Run runNode(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(TREVALO_NODE_SIM), arguments);
    Run run;
    // After 20 s the node is killed and waited for again, so that it doesn't outlive the test.
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        run.err = QStringLiteral("did not end");
        return run;
    }
    // QProcess gives a meaningful exit code only after a normal exit.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Starts the node and waits for its one "listening" line.
bool startNode(QProcess& process, const QString& socket, const QString& scenario, QString* line)
{
    process.start(QStringLiteral(TREVALO_NODE_SIM),
                  {QStringLiteral("--socket"), socket, QStringLiteral("--scenario"), scenario});
    if (!process.waitForStarted(10000))
        return false;
    // Waits in slices of 100 ms under one 20 s deadline, so a node that quits early is noticed at
    // the next slice instead of using up the whole time. On success the line keeps its newline,
    // and later output stays in the process for the caller to read.
    QDeadlineTimer deadline(20000);
    while (!process.canReadLine()) {
        if (deadline.hasExpired() || process.state() == QProcess::NotRunning)
            return false;
        process.waitForReadyRead(100);
    }
    *line = QString::fromUtf8(process.readLine());
    return true;
}

}  // namespace

class TestExecutable : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row is a command line the node must refuse, with a text its message must contain. Some
    // texts name the option at fault, others the file, the place inside the JSON or the problem
    // itself.
    void refusedArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");  // SOCKET and DIR stand for places in a fresh folder
        QTest::addColumn<QString>("reason");         // a piece of the message on stderr

        const QString socket = QStringLiteral("SOCKET");
        QTest::newRow("nothing") << QStringList{} << "--socket";
        QTest::newRow("no scenario") << QStringList{"--socket", socket} << "--scenario";
        QTest::newRow("no socket") << QStringList{"--scenario", demoScenario} << "--socket";
        // The option has a value here, but an empty one, which must be treated like a missing
        // socket.
        QTest::newRow("empty socket")
            << QStringList{"--socket", "", "--scenario", demoScenario} << "--socket";
        QTest::newRow("option without value")
            << QStringList{"--scenario", demoScenario, "--socket"} << "socket";
        QTest::newRow("unknown option")
            << QStringList{"--socket", socket, "--scenario", demoScenario, "--verbose"} << "verbose";
        QTest::newRow("stray argument")
            << QStringList{"--socket", socket, "--scenario", demoScenario, "extra"} << "extra";
        QTest::newRow("socket given twice")
            << QStringList{"--socket", socket, "--socket", socket, "--scenario", demoScenario} << "once";
        QTest::newRow("journal given twice") << QStringList{"--socket",  socket,  "--scenario", demoScenario,
                                                            "--journal", "DIR/a", "--journal",  "DIR/b"}
                                             << "once";
        QTest::newRow("journal folder missing")
            << QStringList{"--socket", socket, "--scenario", demoScenario, "--journal", "DIR/gone/journal"}
            << "journal";
        QTest::newRow("missing scenario")
            << QStringList{"--socket", socket, "--scenario", "DIR/none.json"} << "none.json";
        // The JSON is well formed but gives `members` a string; the message must give the path to
        // that value.
        QTest::newRow("invalid scenario")
            << QStringList{"--socket", socket, "--scenario", "DIR/bad.json"} << "state.slices.members";
        QTest::newRow("scenario not JSON")
            << QStringList{"--socket", socket, "--scenario", "DIR/garbage.json"} << "not valid JSON";
        QTest::newRow("socket folder missing")
            << QStringList{"--socket", "DIR/gone/node.sock", "--scenario", demoScenario} << "does not exist";
        QTest::newRow("socket path is a file")
            << QStringList{"--socket", "DIR/plain.txt", "--scenario", demoScenario} << "not a socket";
    }

    // Every row must end with exit code 2, a reason on stderr and an untouched folder.
    void refusedArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, reason);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The file is closed, and so written out, when the lambda returns, before the node can
        // look at it.
        const auto write = [&](const char* name, const QByteArray& bytes) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        write("bad.json", R"({"state":{"slices":{"members":"nobody"}}})");
        write("garbage.json", "state: yes");
        write("plain.txt", "keep me");
        // For example, DIR/gone/journal becomes the same path inside this run's temporary folder.
        // Arguments without a placeholder pass through unchanged.
        for (QString& argument : arguments) {
            argument.replace(QStringLiteral("SOCKET"), dir.filePath(QStringLiteral("node.sock")));
            argument.replace(QStringLiteral("DIR"), dir.path());
        }

        const Run run = runNode(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(reason), qPrintable(run.err));
        // The listening line would mean that the node had begun serving before it refused.
        QVERIFY(!run.out.contains(QStringLiteral("listening")));
        // Nothing was made or changed in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 (QStringList{"bad.json", "garbage.json", "plain.txt"}));
        // plain.txt is the occupant in the "socket path is a file" row; its name alone would not
        // show whether it had been emptied or overwritten.
        QFile plain(dir.filePath(QStringLiteral("plain.txt")));
        QVERIFY(plain.open(QIODevice::ReadOnly));
        QCOMPARE(plain.readAll(), QByteArray("keep me"));
    }

    // Asked-for help is a success: code 0 and the text on stdout, unlike the refusals.
    void help()
    {
        const Run run = runNode({QStringLiteral("--help")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.contains(QStringLiteral("--scenario")));
    }

    void servesAndExitsCleanly_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<bool>("staleSocket");

        // Both signals must lead to the same orderly exit; the third row starts from a socket file
        // that has to be replaced.
        QTest::newRow("SIGTERM") << int(SIGTERM) << demoScenario << false;
        QTest::newRow("SIGINT") << int(SIGINT) << QStringLiteral(TREVALO_SCENARIOS_DIR "/alone.json")
                                << false;
        QTest::newRow("over a stale socket") << int(SIGTERM) << demoScenario << true;
    }

    void servesAndExitsCleanly()
    {
        QFETCH(int, signal);
        QFETCH(QString, scenario);
        QFETCH(bool, staleSocket);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString socket = dir.filePath(QStringLiteral("node.sock"));
        if (staleSocket) {
            // A node that was killed leaves its socket file behind.
            QProcess killed;
            QString line;
            QVERIFY(startNode(killed, socket, scenario, &line));
            // kill() sends SIGKILL, which a process can't catch, so the node gets no chance to
            // remove its socket. The check below makes sure the file really is there for the
            // second node.
            killed.kill();
            QVERIFY(killed.waitForFinished(10000));
            QVERIFY(QFileInfo::exists(socket));
        }

        QProcess process;
        QString line;
        QVERIFY2(startNode(process, socket, scenario, &line),
                 qPrintable(QString::fromUtf8(process.readAllStandardError())));
        QCOMPARE(line, QStringLiteral("listening %1\n").arg(socket));

        TestClient client;
        QVERIFY(client.connectTo(socket));
        // The node sends its state without being asked, but it refuses requests until it has had
        // the client's hello, so the hello goes ahead of the request.
        QVERIFY(client.waitForStateAfter(0));
        client.sendHello();
        const auto reply = client.waitForReply(client.request(kit::IPCRequest::pauseSharing()));
        QVERIFY(reply && !reply->error);

        ::kill(pid_t(process.processId()), signal);
        // waitForFinished() runs no event loop, so the client learns that the link closed only in
        // waitForDisconnect() below.
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QVERIFY(!QFileInfo::exists(socket));
        QVERIFY(client.waitForDisconnect());
        // Exactly one line on stdout.
        QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()), QString());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }

    // Here the node ends by itself after a command, with no signal sent.
    void removedNodeExits()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString socket = dir.filePath(QStringLiteral("node.sock"));
        QProcess process;
        QString line;
        QVERIFY(startNode(process, socket, demoScenario, &line));
        TestClient client;
        QVERIFY(client.connectTo(socket));
        QVERIFY(client.waitForStateAfter(0));
        client.sendHello();
        const auto reply = client.waitForReply(client.request(kit::protocol::commands::removeNode));
        QVERIFY(reply && !reply->error);
        // This wait runs the event loop, where QProcess may also notice the exit.
        // waitForFinished() returns false for a process already seen to end, so the state is
        // tested first below.
        QVERIFY(client.waitForDisconnect());
        // It may have ended already while the client waited.
        QVERIFY(process.state() == QProcess::NotRunning || process.waitForFinished(10000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QVERIFY(!QFileInfo::exists(socket));
    }

    void relativeSocketPathStaysInItsFolder()
    {
        // A bare name must not land in the temp folder, where the local server would put it.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The process id keeps the name apart from files that other runs may have left in the temp
        // folder, where its absence is checked.
        const QString name = QStringLiteral("rel-%1.sock").arg(QCoreApplication::applicationPid());
        QProcess process;
        process.setWorkingDirectory(dir.path());
        QString line;
        QVERIFY(startNode(process, name, demoScenario, &line));
        // The node must resolve the name against its own working directory, and report the
        // absolute path.
        const QString expected = QDir(dir.path()).absoluteFilePath(name);
        QCOMPARE(line, QStringLiteral("listening %1\n").arg(expected));
        QVERIFY(QFileInfo::exists(expected));
        QVERIFY(!QFileInfo::exists(QDir::temp().filePath(name)));
        process.terminate();
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 0);
        QVERIFY(!QFileInfo::exists(expected));
    }

    // A socket file may be replaced when it is stale, but not when a node still answers on it.
    void secondNodeOnTheSameSocket()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString socket = dir.filePath(QStringLiteral("node.sock"));
        QProcess first;
        QString line;
        QVERIFY(startNode(first, socket, demoScenario, &line));

        // runNode() blocks this thread, which doesn't hold up the first node, as that is a
        // separate process.
        const Run second =
            runNode({QStringLiteral("--socket"), socket, QStringLiteral("--scenario"), demoScenario});
        QCOMPARE(second.exitCode, 2);
        QVERIFY2(second.err.contains(QStringLiteral("already")), qPrintable(second.err));

        // The first one still serves.
        TestClient client;
        // Connecting by path shows that the refused node neither removed nor replaced the first
        // one's socket.
        QVERIFY(client.connectTo(socket));
        QVERIFY(client.waitForStateAfter(0));
        first.terminate();
        QVERIFY(first.waitForFinished(10000));
        QCOMPARE(first.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestExecutable)
#include "tst_executable.moc"
