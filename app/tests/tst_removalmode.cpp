/*
 * Tests the trevalo executable's removal mode at two levels. The small helpers behind it (argument
 * check, line writer, thread runner) are called in this process. The executable itself is started
 * as a child against a simulated node, with shell scripts standing in for pkcheck and systemctl at
 * the front of PATH. initTestCase writes those scripts once and init clears their log before each
 * row, so a log describes a single run. A run is then judged by its exit code, its standard error
 * lines, the logged tool calls, the requests the node received and whether the node still reports
 * a member.
 */
#include "Launch/RemovalMode.h"
#include "Launch/ReportLine.h"
#include "Launch/RunOnOwnThread.h"

#include "NodeSimProcess.h"
#include "ScopedEnvironment.h"

#include "kit/Link/NodeEndpoint.h"
#include "kit/Link/NodeStore.h"
#include "kit/Link/RemoveNodeCommand.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString trevaloExe = QStringLiteral(TREVALO_BINARY_DIR "/app/trevalo");

// exitCode stays -1 when the child could not be started or did not finish in time, and is -2 after
// a crash. Neither equals an exit code that a row expects, so both show up as failures.
struct Outcome {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// argv as the entry sees it.
bool selects(const QStringList& arguments)
{
    // Owns the UTF-8 bytes that argv points into. It is filled completely before the first pointer
    // is taken and lives until the call has returned.
    std::vector<QByteArray> storage;
    for (const QString& a : arguments)
        storage.push_back(a.toUtf8());
    std::vector<const char*> argv;
    for (const QByteArray& s : storage)
        argv.push_back(s.constData());
    // Ends the array with a null pointer as in main. The count passed on comes from storage, so it
    // leaves this entry out.
    argv.push_back(nullptr);
    return Main::selectsRemovalMode(static_cast<int>(storage.size()), argv.data());
}

// Everything that is written to the pipe's write end, read on a thread so large writes never block.
QByteArray capture(const std::function<void(int fd)>& write)
{
    // fds[0] is the read end and fds[1] the write end. The reader thread starts before the
    // callback runs, since a pipe holds a limited amount and a large write would otherwise wait
    // for a reader that never comes.
    int fds[2];
    if (::pipe(fds) != 0)
        return "pipe failed";
    QByteArray got;
    std::thread reader([&got, fd = fds[0]] {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            // Zero means that the write end is closed and everything has been read; a negative
            // value is an error. Both end the loop, and what was collected so far is kept.
            if (n <= 0)
                break;
            got.append(buffer, n);
        }
    });
    write(fds[1]);
    ::close(fds[1]);
    // The write end must be closed before this join, because read returns 0 only when no write end
    // is open; the other order would hang. After the join no other thread touches the collected
    // bytes.
    reader.join();
    ::close(fds[0]);
    return got;
}

// Removes just one empty piece at the end, the one that a final line feed leaves behind. "a\n"
// gives one line, "a\n\n" gives two with the second one empty, and empty text gives none.
QStringList linesOf(const QByteArray& text)
{
    QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

}  // namespace

class TestRemovalMode : public QObject {
    Q_OBJECT

private:
    // Holds the fake tools, their log, the scenario files and the instance names, and is deleted
    // together with the test object.
    QTemporaryDir dir_;
    QString fakeBin_;
    QString log_;
    // Numbers the scenario files so that each row of command() writes its own.
    int scenarios_ = 0;

    // Fake polkit and systemd tools: they log their arguments and exit with a chosen status.
    bool writeFakes()
    {
        fakeBin_ = dir_.filePath(QStringLiteral("bin"));
        log_ = dir_.filePath(QStringLiteral("tools.log"));
        if (!QDir().mkpath(fakeBin_))
            return false;
        // Writes one executable script. For pkcheck it appends "pkcheck" and its arguments as a
        // line to the file named by FAKE_TOOLS_LOG, then exits with FAKE_PKCHECK_EXIT, or with 0
        // when that variable is unset or empty.
        const auto write = [this](const QString& name, const QByteArray& exitVariable) {
            QFile file(fakeBin_ + QLatin1Char('/') + name);
            if (!file.open(QIODevice::WriteOnly))
                return false;
            file.write("#!/bin/sh\necho \"" + name.toUtf8() + " $*\" >> \"$FAKE_TOOLS_LOG\"\nexit ${"
                       + exitVariable + ":-0}\n");
            file.close();
            // A search through PATH passes over files without the execute bit and would go on to a
            // real tool of the same name.
            return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                       | QFileDevice::ExeOwner);
        };
        return write(QStringLiteral("pkcheck"), "FAKE_PKCHECK_EXIT")
               && write(QStringLiteral("systemctl"), "FAKE_SYSTEMCTL_EXIT");
    }

    QByteArray toolsLog() const
    {
        // No log file means that no tool has run since init() removed it. That reads as empty
        // text, so counting calls in it gives 0.
        QFile file(log_);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QProcessEnvironment baseEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The fakes come first and win over installed tools; the rest of PATH stays so that other
        // programs are still found.
        env.insert(QStringLiteral("PATH"), fakeBin_ + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("FAKE_TOOLS_LOG"), log_);
        // A socket set in the environment of whoever runs the tests must not reach the child.
        // Tests that have a node insert their own path afterwards, and noSocketNamesTheMachinePath
        // depends on there being none.
        env.remove(kit::NodeEndpoint::environmentVariable);
        env.insert(QStringLiteral("TREVALO_INSTANCE_NAME"), dir_.filePath(QStringLiteral("instance")));
        return env;
    }

    Outcome runTrevalo(const QStringList& arguments, const QProcessEnvironment& env)
    {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(trevaloExe, arguments);
        Outcome outcome;
        // Allows 10 seconds for the start and two minutes for the run. If either fails, the reason
        // goes into err and the exit code keeps its -1.
        if (!process.waitForStarted(10000) || !process.waitForFinished(120000)) {
            process.kill();
            // Waits for the killed child to end, so that the QProcess is not destroyed while its
            // program still runs.
            process.waitForFinished();
            outcome.err = "trevalo did not finish: " + process.readAllStandardError();
            return outcome;
        }
        // After a crash the exit code has no meaning, so the exit status is looked at first.
        outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        outcome.out = process.readAllStandardOutput();
        outcome.err = process.readAllStandardError();
        return outcome;
    }

    // The scenario of a lone computer, with a behaviour for the removal request.
    QByteArray scenario(const QJsonObject& removalBehaviour) const
    {
        // An unreadable file gives an empty result. command() notices, because it requires that
        // more than 0 bytes were written.
        QFile file(QStringLiteral(TREVALO_SCENARIOS_DIR "/alone.json"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        // An empty behaviour leaves the scenario as it is on disk. {"drop": true} is wrapped as
        // {"behaviour": {"requests": {"removeNode": {"drop": true}}}} and replaces a behaviour
        // entry that the file may have.
        if (!removalBehaviour.isEmpty())
            root.insert(QStringLiteral("behaviour"),
                        QJsonObject{{QStringLiteral("requests"),
                                     QJsonObject{{QStringLiteral("removeNode"), removalBehaviour}}}});
        return QJsonDocument(root).toJson();
    }

    // Whether the simulated node still reports this computer's membership.
    static std::optional<bool> nodeStillThere(const QString& socket)
    {
        // Set before the store is created and started, so that it connects to this test's
        // simulated node.
        ScopedEnvironment endpoint("TREVALO_NODE_SOCKET", socket.toUtf8());
        kit::NodeStore store(kit::ReconnectPolicy::standard());
        store.start();
        // No value means that the question could not be answered within the time limit, which
        // callers must keep apart from false, the answer that the membership is gone.
        if (!QTest::qWaitFor([&] { return store.link() == kit::NodeLink::connected; }, 20000))
            return std::nullopt;
        // Once the configurator is there the state has arrived.
        if (!QTest::qWaitFor([&] { return store.slices().configurator.has_value(); }, 20000))
            return std::nullopt;
        return store.slices().members.has_value();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QVERIFY(writeFakes());
        QVERIFY2(QFileInfo(trevaloExe).isExecutable(), qPrintable(trevaloExe));
    }
    // Qt Test calls this before every data row, so the call counts in command() cover one run of
    // the executable.
    void init() { QFile::remove(log_); }

    void argumentCheck_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("selected");
        QTest::newRow("no switch") << QStringList{"trevalo"} << false;
        QTest::newRow("switch") << QStringList{"trevalo", "--remove-node"} << true;
        QTest::newRow("switch twice") << QStringList{"trevalo", "--remove-node", "--remove-node"} << true;
        QTest::newRow("switch among others")
            << QStringList{"trevalo", "trevalo://x", "--remove-node", "-v"} << true;
        // Position 0 gets no special treatment: the switch counts even where the program path
        // normally stands.
        QTest::newRow("program path is an argument too") << QStringList{"--remove-node"} << true;
        // The remaining rows are near misses. The whole argument has to match exactly, so neither
        // extra characters at either end, nor other case, nor a missing dash selects the mode.
        QTest::newRow("with a value") << QStringList{"trevalo", "--remove-node=x"} << false;
        QTest::newRow("with a prefix") << QStringList{"trevalo", "x--remove-node"} << false;
        QTest::newRow("trailing space") << QStringList{"trevalo", "--remove-node "} << false;
        QTest::newRow("other case") << QStringList{"trevalo", "--REMOVE-NODE"} << false;
        QTest::newRow("single dash") << QStringList{"trevalo", "-remove-node"} << false;
        QTest::newRow("empty argument") << QStringList{"trevalo", ""} << false;
    }
    void argumentCheck()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, selected);
        QCOMPARE(selects(arguments), selected);
    }

    void reportSink_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("text") << QStringLiteral("This computer's node was removed.")
                              << QByteArray("This computer's node was removed.\n");
        QTest::newRow("empty line is a lone line feed") << QString() << QByteArray("\n");
        QTest::newRow("ending in a line feed gets a second")
            << QStringLiteral("done\n") << QByteArray("done\n\n");
        // The expected bytes are split after \x9f because a hex escape takes in every hex digit
        // that follows, and the letter e is one.
        QTest::newRow("UTF-8") << QStringLiteral("Grüße, ✓")
                               << QByteArray("Gr\xc3\xbc\xc3\x9f"
                                             "e, \xe2\x9c\x93\n");
        QTest::newRow("no prefix or trimming") << QStringLiteral("  padded  ") << QByteArray("  padded  \n");
        const QString big(300000, QLatin1Char('x'));  // far beyond a pipe's buffer: partial writes
        QTest::newRow("larger than the pipe") << big << (big.toUtf8() + '\n');
    }
    void reportSink()
    {
        QFETCH(QString, line);
        QFETCH(QByteArray, written);
        QCOMPARE(capture([&](int fd) { Main::writeReportLine(fd, line); }), written);
    }

    void reportSinkOneWritePerLine()
    {
        // Lines from several threads never interleave inside a line.
        const QByteArray got = capture([](int fd) {
            // Four writers with 200 lines each give the 800 lines expected below. They are joined
            // inside the callback, since capture() closes the descriptor as soon as the callback
            // returns.
            std::vector<std::thread> writers;
            for (int t = 0; t < 4; ++t)
                writers.emplace_back([fd, t] {
                    for (int i = 0; i < 200; ++i)
                        Main::writeReportLine(fd,
                                              QStringLiteral("writer %1 line %2 ").arg(t).arg(i).repeated(8));
                });
            for (std::thread& w : writers)
                w.join();
        });
        const QStringList lines = linesOf(got);
        QCOMPARE(lines.size(), 800);
        for (const QString& l : lines)
            QVERIFY2(l == l.left(l.size() / 8).repeated(8), qPrintable(l.left(80)));
    }

    void ownThread_data()
    {
        QTest::addColumn<int>("returned");  // -1: the command throws
        QTest::addColumn<int>("exitCode");
        QTest::newRow("success") << 0 << 0;
        QTest::newRow("a failure code") << 5 << 5;
        QTest::newRow("the highest byte") << 255 << 255;
        // The code 4 that stands for a thrown exception can also be returned by the command
        // itself, and is then passed on unchanged.
        QTest::newRow("4 from the command") << 4 << 4;
        QTest::newRow("no code at all") << -1 << 4;
    }
    void ownThread()
    {
        QFETCH(int, returned);
        QFETCH(int, exitCode);
        // A default id belongs to no thread, so it reveals a command that never ran. The other
        // thread writes this variable and it is read after runOnOwnThread has returned, which is
        // why that call has to wait for its thread.
        std::thread::id ranOn;
        const std::thread::id caller = std::this_thread::get_id();
        const auto code = Main::runOnOwnThread([&]() -> kit::RemoveNodeCommand::ExitCode {
            ranOn = std::this_thread::get_id();
            if (returned < 0)
                throw std::runtime_error("no code");
            return static_cast<kit::RemoveNodeCommand::ExitCode>(returned);
        });
        QCOMPARE(int(code), exitCode);
        QVERIFY(ranOn != std::thread::id());
        QVERIFY(ranOn != caller);
    }

    void command_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QJsonObject>("removalBehaviour");
        QTest::addColumn<QString>("pkcheckExit");
        QTest::addColumn<QString>("systemctlExit");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("linePrefixes");
        QTest::addColumn<bool>("nodeRemoved");
        QTest::addColumn<int>("unregisterCalls");

        // Prefixes of the expected lines in order; command() compares their number too, so an
        // additional line fails the row.
        const QStringList removed{"This computer's node was removed.",
                                  "The background service was unregistered."};
        const QStringList once{"--remove-node"};
        QTest::newRow("removed") << once << QJsonObject() << "0"
                                 << "0" << 0 << removed << true << 1;
        QTest::newRow("switch twice runs once")
            << QStringList{"--remove-node", "--remove-node"} << QJsonObject() << "0"
            << "0" << 0 << removed << true << 1;
        QTest::newRow("switch among other arguments")
            << QStringList{"trevalo://join-request?id=1", "--remove-node", "--verbose"} << QJsonObject()
            << "0"
            << "0" << 0 << removed << true << 1;
        // Exits 1 and 3 of pkcheck give the same line, while 127, the shell's status for a command
        // that was not found, gives another. All three end with code 3 and leave the node and the
        // service alone.
        QTest::newRow("approval denied") << once << QJsonObject() << "1"
                                         << "0" << 3 << QStringList{"Removal was not approved"} << false << 0;
        QTest::newRow("approval dismissed")
            << once << QJsonObject() << "3"
            << "0" << 3 << QStringList{"Removal was not approved"} << false << 0;
        QTest::newRow("polkit broken")
            << once << QJsonObject() << "127"
            << "0" << 3 << QStringList{"Administrator approval is not available"} << false << 0;
        // The code "busy" must appear in the reported line. The detail text is not checked, since
        // only the start of the line is compared.
        const QJsonObject refuse{{"fail", QJsonObject{{"code", "busy"}, {"detail", "sharing is running"}}}};
        QTest::newRow("node refuses")
            << once << refuse << "0"
            << "0" << 5 << QStringList{"The node refused the removal: busy"} << false << 0;
        // The node is already gone when systemctl fails, and it stays gone: the failure changes
        // the exit code to 6 but does not undo the removal.
        QTest::newRow("unregistering fails")
            << once << QJsonObject() << "0"
            << "1" << 6 << QStringList{"The node was removed, but the service could not be unregistered"}
            << true << 1;
        QTest::newRow("link dropped")
            << once << QJsonObject{{"drop", true}} << "0"
            << "0" << 1 << QStringList{"The removal failed unexpectedly"} << false << 0;
    }
    void command()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QJsonObject, removalBehaviour);
        QFETCH(QString, pkcheckExit);
        QFETCH(QString, systemctlExit);
        QFETCH(int, exitCode);
        QFETCH(QStringList, linePrefixes);
        QFETCH(bool, nodeRemoved);
        QFETCH(int, unregisterCalls);

        const QString scenarioPath = dir_.filePath(QStringLiteral("scenario-%1.json").arg(++scenarios_));
        {
            // The inner block closes the file, which flushes it, before the simulated node is
            // started on it.
            QFile file(scenarioPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write(scenario(removalBehaviour)) > 0);
        }
        NodeSimProcess node(scenarioPath);
        QVERIFY2(node.start(), node.errorOutput().constData());

        QProcessEnvironment env = baseEnvironment();
        env.insert(kit::NodeEndpoint::environmentVariable, node.socketPath());
        env.insert(QStringLiteral("FAKE_PKCHECK_EXIT"), pkcheckExit);
        env.insert(QStringLiteral("FAKE_SYSTEMCTL_EXIT"), systemctlExit);
        const Outcome outcome = runTrevalo(arguments, env);

        QCOMPARE(outcome.out, QByteArray());
        // Checked on the raw bytes, because linesOf() gives the same lines with or without the
        // final line feed.
        QVERIFY2(outcome.err.endsWith('\n'), outcome.err.constData());
        const QStringList lines = linesOf(outcome.err);
        // Has to come before the loop, which uses the same index for both lists.
        QCOMPARE(lines.size(), linePrefixes.size());
        for (qsizetype i = 0; i < lines.size(); ++i)
            QVERIFY2(lines[i].startsWith(linePrefixes[i]), qPrintable(lines[i]));
        QCOMPARE(outcome.exitCode, exitCode);

        const QByteArray tools = toolsLog();
        QCOMPARE(tools.count("systemctl --user disable --now trevalo-node.service"), unregisterCalls);
        // Approval is asked for exactly once in every row, also when the switch is given twice or
        // the answer is no.
        QCOMPARE(tools.count("pkcheck "), 1);

        // The node is asked once the approval is given, and only once.
        QCOMPARE(node.argsOf(kit::protocol::commands::removeNode).size(),
                 pkcheckExit == QLatin1String("0") ? 1 : 0);
        if (removalBehaviour.value(QStringLiteral("drop")).toBool())
            return;  // the simulator may or may not have carried it out
        if (nodeRemoved) {
            // A removed node stops serving.
            QTRY_VERIFY_WITH_TIMEOUT(!node.isRunning(), 10000);
            return;
        }
        // Reached by the rows where approval or the node itself said no: the node must still
        // answer and still report the member.
        const std::optional<bool> stillThere = nodeStillThere(node.socketPath());
        QVERIFY2(stillThere.has_value(), "could not reach the simulated node afterwards");
        QVERIFY(*stillThere);
    }

    void noSocketNamesTheMachinePath()
    {
        // With a real socket present the child could reach a real node, and the fake pkcheck
        // approves by default, so the test must not run there.
        if (QFileInfo::exists(kit::NodeEndpoint::machineSocketPath)
            || QFileInfo::exists(kit::NodeEndpoint::legacyMachineSocketPath))
            QSKIP("a node socket exists on this machine");
        QProcessEnvironment env = baseEnvironment();
        const Outcome outcome = runTrevalo({QStringLiteral("--remove-node")}, env);
        QCOMPARE(outcome.out, QByteArray());
        const QStringList lines = linesOf(outcome.err);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].contains(kit::NodeEndpoint::machineSocketPath), qPrintable(lines[0]));
        QCOMPARE(outcome.exitCode, int(kit::RemoveNodeCommand::unreachable));
    }

    // Arguments that only contain the switch start the application instead.
    void lookalikeOpensTheApplication_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::newRow("with a value") << QStringLiteral("--remove-node=x");
        QTest::newRow("with a prefix") << QStringLiteral("x--remove-node");
    }
    void lookalikeOpensTheApplication()
    {
        QFETCH(QString, argument);
        // A node is running and reachable, so a wrongly started removal would have something to
        // remove and would be noticed below.
        NodeSimProcess node(QStringLiteral(TREVALO_SCENARIOS_DIR "/alone.json"));
        QVERIFY2(node.start(), node.errorOutput().constData());

        QProcessEnvironment env = baseEnvironment();
        env.insert(kit::NodeEndpoint::environmentVariable, node.socketPath());
        // Lets the application start its user interface without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const QString instance = dir_.filePath(QStringLiteral("lookalike-instance"));
        env.insert(QStringLiteral("TREVALO_INSTANCE_NAME"), instance);
        QProcess app;
        app.setProcessEnvironment(env);
        app.start(trevaloExe, {argument});
        QVERIFY(app.waitForStarted(10000));
        // The application mode announces itself by taking the single-instance name.
        const bool listening = QTest::qWaitFor([&] { return QFileInfo::exists(instance); }, 60000);
        // Read before the kill, since afterwards the process is not running in either case.
        const bool exitedEarly = app.state() == QProcess::NotRunning;
        app.kill();
        app.waitForFinished();
        QVERIFY2(listening, app.readAllStandardError().constData());
        QVERIFY(!exitedEarly);
        QVERIFY(!toolsLog().contains("pkcheck"));
        QVERIFY(!toolsLog().contains("disable"));
        const std::optional<bool> stillThere = nodeStillThere(node.socketPath());
        // A node that cannot be reached counts as a failure here, just like one that lost its
        // member.
        QVERIFY(stillThere.value_or(false));
    }
};

QTEST_MAIN(TestRemovalMode)
#include "tst_removalmode.moc"
