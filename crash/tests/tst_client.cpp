/*
 * Drives the crash client end to end: real child processes that die, a real spool folder and a
 * local HTTP server. The crash tests fork, let the child start a client and fail in a chosen way,
 * then read the report from the parent. Many of the others put files into the spool or capture
 * events and check two results, what the server received and what is still in the folder. The
 * server lives on the test's own thread, so waiting for it is done with the QTRY macros and qWait,
 * which keep the event loop running; a plain blocking wait would leave requests unanswered.
 */
#include "LoopbackHttpServer.h"

#include "crash/Client.h"
#include "crash/SpoolSender.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using crash::Event;
using crashtest::LoopbackHttpServer;

namespace {

// Ways for the child to die. The raise* ones just deliver the signal; realSegv and stackOverflow
// fault for real, and uncaught goes through std::terminate.
enum class Fault { raiseSegv, realSegv, stackOverflow, abortCall, raiseFpe, raiseBus, raiseIll, uncaught };

// Lists finished reports; .part files do not match, so a half-written report counts as none.
QStringList spoolFiles(const QString& dir)
{
    return QDir(dir).entryList({QStringLiteral("*.json"), QStringLiteral("*.crash")}, QDir::Files,
                               QDir::Name);
}

// Volatile so the compiler cannot prove that the recursion in overflow() has no end and rearrange
// it.
volatile int g_depth = 0;

int overflow(int n)
{
    // Each call takes at least 4 KiB of stack, so an 8 MiB stack is gone after about 2,000 calls.
    // Adding ballast[0] after the call returns keeps it from being a tail call that would reuse
    // the frame.
    volatile char ballast[4096];
    ballast[0] = static_cast<char>(n);
    g_depth = g_depth + 1;
    if (g_depth > 0)
        return overflow(n + 1) + ballast[0];
    return 0;
}

// An exception that leaves a thread's function calls std::terminate at once. Thrown on the main
// thread it would pass through Qt Test's own frames, which may catch it.
void throwFromThread()
{
    std::thread([] { throw std::runtime_error("boom in child"); }).join();
}

// Runs in the forked child and leaves by a signal or _exit, never by returning: going back into
// the test would run its destructors, and the child's copy of QTemporaryDir would delete the
// folder the parent is about to inspect.
[[noreturn]] void runChild(const QString& spool, Fault fault)
{
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    crash::Options options;
    // Nothing listens on the discard port; the spool is empty, so nothing is sent anyway.
    options.endpoint = QUrl(QStringLiteral("http://127.0.0.1:9/1"));
    options.release = QStringLiteral("9.8.7");
    options.spoolDirectory = spool;
    static crash::Client client;
    // Exit codes 3 (no start) and 4 (the fault did not end the process) turn up in the parent's
    // failure message.
    if (!client.start(options))
        _exit(3);
    switch (fault) {
    case Fault::raiseSegv:
        raise(SIGSEGV);
        break;
    case Fault::realSegv: {
        // Unmapped, and not null so the undefined-behaviour checker lets the fault happen.
        volatile std::uintptr_t nowhere = 16;
        *reinterpret_cast<volatile int*>(nowhere) = 1;
        break;
    }
    case Fault::stackOverflow:
        overflow(1);
        break;
    case Fault::abortCall:
        std::abort();
    case Fault::raiseFpe:
        raise(SIGFPE);
        break;
    case Fault::raiseBus:
        raise(SIGBUS);
        break;
    case Fault::raiseIll:
        raise(SIGILL);
        break;
    case Fault::uncaught:
        throwFromThread();
        break;
    }
    _exit(4);
}

// The child's wait status, or -1 when it had to be killed.
int waitForChild(pid_t pid)
{
    // Polls without blocking, so a handler that deadlocks cannot hang the suite: 3000 rounds of 10
    // ms give the child about 30 seconds. The second waitpid reaps the killed child.
    int status = 0;
    for (int i = 0; i < 3000; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return status;
        usleep(10'000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

crash::Options localOptions(const LoopbackHttpServer& server, const QString& spool)
{
    // Everything else keeps its default, so stack traces and the reporting of uncaught exceptions
    // are on.
    crash::Options o;
    o.endpoint = server.endpoint();
    o.spoolDirectory = spool;
    return o;
}

Event sampleEvent(const QString& message)
{
    Event e = crash::makeEvent(crash::Level::error, message);
    e.user = crash::User{QStringLiteral("7"), QStringLiteral("me@example.org"), QStringLiteral("10.0.0.1")};
    e.serverName = QStringLiteral("box");
    e.stackFrames = {QStringLiteral("frame")};
    return e;
}

void dummySignalHandler(int) {}
[[noreturn]] void dummyTerminate() { std::abort(); }

}  // namespace

// Lets the enum travel through QTest::addColumn and QFETCH, which need it to be a known meta-type.
Q_DECLARE_METATYPE(Fault)

class TestClient : public QObject {
    Q_OBJECT
private slots:
    // Forking tests come first, while this process has started the fewest threads of its own.
    void crashLeavesReport_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::newRow("raised SIGSEGV") << Fault::raiseSegv << SIGSEGV << "SIGSEGV"
                                        << "Segmentation fault";
        QTest::newRow("bad address write") << Fault::realSegv << SIGSEGV << "SIGSEGV"
                                           << "Segmentation fault";
        // A handler cannot run on the exhausted stack, so this row needs the client's handler to
        // have a stack of its own.
        QTest::newRow("stack overflow") << Fault::stackOverflow << SIGSEGV << "SIGSEGV"
                                        << "Segmentation fault";
        QTest::newRow("abort") << Fault::abortCall << SIGABRT << "SIGABRT"
                               << "Aborted";
        QTest::newRow("SIGFPE") << Fault::raiseFpe << SIGFPE << "SIGFPE"
                                << "Floating-point exception";
        QTest::newRow("SIGBUS") << Fault::raiseBus << SIGBUS << "SIGBUS"
                                << "Bus error";
        QTest::newRow("SIGILL") << Fault::raiseIll << SIGILL << "SIGILL"
                                << "Illegal instruction";
        // The process dies of the SIGABRT that ends std::terminate, but the report has to name the
        // exception.
        QTest::newRow("uncaught exception") << Fault::uncaught << SIGABRT << "std::runtime_error"
                                            << "boom in child";
    }
    void crashLeavesReport()
    {
        QFETCH(Fault, fault);
        QFETCH(int, signal);
        QFETCH(QString, type);
        QFETCH(QString, value);
        QTemporaryDir spool;
        QVERIFY(spool.isValid());

        const pid_t pid = fork();
        QVERIFY(pid >= 0);
        if (pid == 0)
            runChild(spool.path(), fault);
        const int status = waitForChild(pid);
        QVERIFY2(status != -1, "the child hung");
        QVERIFY2(WIFSIGNALED(status), qPrintable(QStringLiteral("exit code %1").arg(WEXITSTATUS(status))));
        // The default action still ends the process, with the original signal.
        QCOMPARE(WTERMSIG(status), signal);

        // One report, not a second one for the abort that follows an uncaught exception.
        const QStringList files = spoolFiles(spool.path());
        QCOMPARE(files.size(), 1);
        QString error;
        const std::optional<Event> event = crash::readSpoolFile(spool.filePath(files.first()), &error);
        QVERIFY2(event, qPrintable(error));
        QCOMPARE(event->level, crash::Level::fatal);
        QCOMPARE(event->exceptionType, type);
        QCOMPARE(event->exceptionValue, value);
        QCOMPARE(event->release, std::optional<QString>(QStringLiteral("9.8.7")));
        QVERIFY(!event->stackFrames.isEmpty());
        QVERIFY(qAbs(event->timestamp.secsTo(QDateTime::currentDateTimeUtc())) < 600);
    }

    void crashReportIsSentAtNextStart()
    {
        QTemporaryDir spool;
        QVERIFY(spool.isValid());
        const pid_t pid = fork();
        QVERIFY(pid >= 0);
        if (pid == 0)
            runChild(spool.path(), Fault::raiseSegv);
        QVERIFY(waitForChild(pid) != -1);
        QCOMPARE(spoolFiles(spool.path()).size(), 1);

        LoopbackHttpServer server;
        QVERIFY(server.isListening());
        // Given as the user part of the endpoint address, this has to arrive in the key header and
        // not as HTTP basic authentication.
        const QString key = QStringLiteral("0123456789abcdef0123456789abcdef");
        crash::Options options = localOptions(server, spool.path());
        options.endpoint = server.endpoint(key);
        crash::Client client;
        QVERIFY(client.start(options));
        QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 1, 20000);
        // Needs a wait of its own: the server records the request before it answers, and the file
        // goes after the answer arrives.
        QTRY_VERIFY_WITH_TIMEOUT(spoolFiles(spool.path()).isEmpty(), 20000);
        const crashtest::ReceivedRequest& request = server.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QByteArray("/42"));
        QCOMPARE(request.headers.value("x-crash-key"), key.toUtf8());
        QVERIFY(!request.headers.contains("authorization"));
        const auto sent = crash::decodeEvent(request.body);
        QVERIFY(sent);
        QCOMPARE(sent->exceptionType, QStringLiteral("SIGSEGV"));
        QCOMPARE(sent->release, std::optional<QString>(QStringLiteral("9.8.7")));
        client.close();
    }

    void cutShortReportIsTried_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("sent");
        const QByteArray head =
            "trevalo-crash 1\nid 0123456789abcdef0123456789abcdef\nsignal 11\ntime 1700000000\n";
        // The id, signal and time are complete, which is what the parser requires; the broken last
        // line is kept as a frame.
        QTest::newRow("cut among the frames") << head + "frames\n./a(+0x1)[0x2]\n./a(+0x" << true;
        // The id is too short, and signal and time are missing, so the text is given up as a
        // report and its file deleted.
        QTest::newRow("cut in the header") << QByteArray("trevalo-crash 1\nid 0123") << false;
    }
    void cutShortReportIsTried()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, sent);
        QTemporaryDir spool;
        LoopbackHttpServer server;
        // The .part suffix marks a report whose writing did not finish. The client has to pick it
        // up at start, since the sender's patterns do not match it.
        QFile partial(spool.filePath(QStringLiteral("0123456789abcdef0123456789abcdef.crash.part")));
        QVERIFY(partial.open(QIODevice::WriteOnly));
        partial.write(text);
        partial.close();
        crash::Client client;
        QVERIFY(client.start(localOptions(server, spool.path())));
        // Looks at every file, not through spoolFiles(), so a .part file left behind also fails
        // the test.
        QTRY_VERIFY_WITH_TIMEOUT(QDir(spool.path()).entryList(QDir::Files).isEmpty(), 20000);
        client.close();
        QCOMPARE(server.requests().size(), sent ? 1 : 0);
        if (sent)
            QCOMPARE(crash::decodeEvent(server.requests().first().body).value_or(Event{}).exceptionType,
                     QStringLiteral("SIGSEGV"));
    }

    void beforeSend_data()
    {
        using Hook = std::function<std::optional<Event>(Event)>;
        QTest::addColumn<Hook>("hook");
        QTest::addColumn<QStringList>("expectedMessages");
        QTest::newRow("no hook sends all") << Hook() << QStringList{"first", "second", "drop me"};
        QTest::newRow("none drops all")
            << Hook([](Event) { return std::optional<Event>(); }) << QStringList{};
        QTest::newRow("drops some") << Hook([](Event e) {
            return e.message.startsWith(QLatin1String("drop")) ? std::nullopt : std::optional<Event>(e);
        }) << QStringList{"first", "second"};
        QTest::newRow("edits") << Hook([](Event e) {
            e.message += QStringLiteral("!");
            return std::optional<Event>(e);
        }) << QStringList{"first!", "second!", "drop me!"};
        // The exception is thrown on the sender thread, where letting it escape would end the
        // process.
        QTest::newRow("throwing hook drops")
            << Hook([](Event) -> std::optional<Event> { throw std::runtime_error("hook failed"); })
            << QStringList{};
    }
    void beforeSend()
    {
        using Hook = std::function<std::optional<Event>(Event)>;
        QFETCH(Hook, hook);
        QFETCH(QStringList, expectedMessages);
        QTemporaryDir spool;
        LoopbackHttpServer server;
        for (const char* message : {"first", "second", "drop me"})
            QVERIFY(crash::writeSpoolFile(spool.path(), sampleEvent(QLatin1String(message))));

        // Declared before the client, so it outlives the sender thread that counts in it, and
        // atomic because that thread and the test both use it.
        std::atomic<int> calls{0};
        crash::Options options = localOptions(server, spool.path());
        if (hook)
            options.beforeSend = [&calls, hook](Event e) {
                ++calls;
                return hook(std::move(e));
            };
        crash::Client client;
        QVERIFY(client.start(options));
        // Every file leaves the spool: sent, or dropped by the hook.
        QTRY_VERIFY_WITH_TIMEOUT(spoolFiles(spool.path()).isEmpty(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), expectedMessages.size(), 20000);
        client.close();
        // One call per file, dropped or sent: no report is put to the hook twice in a run.
        if (hook)
            QCOMPARE(calls.load(), 3);
        QStringList sent;
        for (const auto& request : server.requests()) {
            const auto e = crash::decodeEvent(request.body);
            QVERIFY(e);
            sent.append(e->message);
        }
        // Files written in quick succession can share a modification time, so the order of sending
        // is not fixed.
        sent.sort();
        expectedMessages.sort();
        QCOMPARE(sent, expectedMessages);
    }

    void serverAnswer_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("kept");
        QTest::newRow("200") << 200 << false;
        QTest::newRow("202") << 202 << false;
        QTest::newRow("400 refused for good") << 400 << false;
        QTest::newRow("413 refused for good") << 413 << false;
        // 408 and 429 are 4xx codes that describe a passing state, so they are exempt from the
        // rule that drops refused reports.
        QTest::newRow("408 try later") << 408 << true;
        QTest::newRow("429 try later") << 429 << true;
        QTest::newRow("500") << 500 << true;
        QTest::newRow("503") << 503 << true;
        QTest::newRow("302 is not followed") << 302 << true;
    }
    void serverAnswer()
    {
        QFETCH(int, status);
        QFETCH(bool, kept);
        QTemporaryDir spool;
        LoopbackHttpServer server;
        server.setStatus(status);
        const Event event = sampleEvent(QStringLiteral("answer"));
        QVERIFY(crash::writeSpoolFile(spool.path(), event));
        {
            crash::Client client;
            QVERIFY(client.start(localOptions(server, spool.path())));
            QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 1, 20000);
            if (!kept)
                QTRY_VERIFY_WITH_TIMEOUT(spoolFiles(spool.path()).isEmpty(), 20000);
            // A capture makes the sender look again, but what failed waits for the next start.
            QVERIFY(client.capture(sampleEvent(QStringLiteral("later"))));
            // Exactly two: the first event and "later". A third would mean the failed one was sent
            // again in the same run.
            QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 2, 20000);
            client.close();
        }
        if (!kept) {
            QVERIFY(spoolFiles(spool.path()).isEmpty());
            return;
        }
        QCOMPARE(spoolFiles(spool.path()).size(), 2);
        QCOMPARE(server.requests().size(), 2);

        // The next start sends what was kept.
        server.setStatus(200);
        crash::Client client;
        QVERIFY(client.start(localOptions(server, spool.path())));
        QTRY_VERIFY_WITH_TIMEOUT(spoolFiles(spool.path()).isEmpty(), 20000);
        // Two requests from the first client plus two resent now. Both are recorded already,
        // because a file disappears after its answer.
        QCOMPARE(server.requests().size(), 4);
    }

    void unreachableServerKeepsReport()
    {
        QTemporaryDir spool;
        quint16 port = 0;
        {
            LoopbackHttpServer closed;
            // The server is destroyed at the end of this block, so the port is one that was free a
            // moment ago and now refuses connections.
            port = closed.port();
        }
        QVERIFY(crash::writeSpoolFile(spool.path(), sampleEvent(QStringLiteral("x"))));
        crash::Options options;
        options.spoolDirectory = spool.path();
        options.endpoint = QUrl(QStringLiteral("http://127.0.0.1:%1/1").arg(port));
        std::atomic<int> calls{0};
        options.beforeSend = [&calls](Event e) {
            ++calls;
            return std::optional<Event>(e);
        };
        crash::Client client;
        QVERIFY(client.start(options));
        QTRY_COMPARE_WITH_TIMEOUT(calls.load(), 1, 20000);
        // Time for the refusal to come back, so the file is checked after a failed send and not
        // merely before it.
        QTest::qWait(300);
        client.close();
        QCOMPARE(spoolFiles(spool.path()).size(), 1);
    }

    void closeWhileSendingKeepsReport()
    {
        QTemporaryDir spool;
        LoopbackHttpServer server;
        // The request arrives but gets no answer, which holds the transfer open while close()
        // runs.
        server.setAnswering(false);
        QVERIFY(crash::writeSpoolFile(spool.path(), sampleEvent(QStringLiteral("slow"))));
        crash::Client client;
        QVERIFY(client.start(localOptions(server, spool.path())));
        QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 1, 20000);
        client.close();
        QVERIFY(!client.isRunning());
        // The server has the report, yet without an answer the sender cannot know that, so the
        // file stays and the report may arrive twice rather than be lost.
        QCOMPARE(spoolFiles(spool.path()).size(), 1);
    }

    void refusedEndpoint_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::newRow("http elsewhere") << "http://crash.example.org/1";
        QTest::newRow("http on a private address") << "http://10.1.2.3/1";
        QTest::newRow("other scheme") << "ftp://127.0.0.1/1";
    }
    void refusedEndpoint()
    {
        QFETCH(QString, endpoint);
        QTemporaryDir spool;
        QVERIFY(crash::writeSpoolFile(spool.path(), sampleEvent(QStringLiteral("x"))));
        crash::Options options;
        options.spoolDirectory = spool.path();
        options.endpoint = QUrl(endpoint);
        // With a null new action sigaction() just reads, which gives the handler to compare with
        // after the failed start.
        struct sigaction before = {};
        sigaction(SIGSEGV, nullptr, &before);
        crash::Client client;
        QVERIFY(!client.start(options));
        QVERIFY(!client.isRunning());
        QVERIFY(!client.lastError().isEmpty());
        struct sigaction after = {};
        sigaction(SIGSEGV, nullptr, &after);
        QCOMPARE(reinterpret_cast<void*>(after.sa_sigaction), reinterpret_cast<void*>(before.sa_sigaction));
        // A wrong setting loses nothing: the report waits for a usable one.
        QCOMPARE(spoolFiles(spool.path()).size(), 1);
        QVERIFY(!client.capture(sampleEvent(QStringLiteral("y"))));
    }

    void emptyEndpointKeepsNothing()
    {
        QTemporaryDir spool;
        QVERIFY(crash::writeSpoolFile(spool.path(), sampleEvent(QStringLiteral("x"))));
        // Clearing the spool may touch report files only; this one matches neither suffix.
        QFile other(spool.filePath(QStringLiteral("notes.txt")));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();
        crash::Options options;
        options.spoolDirectory = spool.path();
        crash::Client client;
        // The options carry no endpoint. start() returns false, but unlike with a refused endpoint
        // the spool is emptied as well.
        QVERIFY(!client.start(options));
        QVERIFY(!client.isRunning());
        QVERIFY(spoolFiles(spool.path()).isEmpty());
        QVERIFY(QFile::exists(other.fileName()));
    }

    void captureOnlyWhileRunning()
    {
        QTemporaryDir spool;
        LoopbackHttpServer server;
        crash::Client client;
        QVERIFY(!client.capture(sampleEvent(QStringLiteral("before"))));
        crash::Options options = localOptions(server, spool.path());
        options.release = QStringLiteral("3.1");
        QVERIFY(client.start(options));

        Event e = crash::makeEvent(crash::Level::warning, QStringLiteral("while running"));
        // Used as a file name, this id would lead out of the spool. The capture has to succeed
        // under another id, as checked below.
        e.eventId = QStringLiteral("../../escape");
        QVERIFY(client.capture(e));
        QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(spoolFiles(spool.path()).isEmpty(), 20000);
        client.close();
        QVERIFY(!client.capture(sampleEvent(QStringLiteral("after"))));
        // Leaves time for a wrongly accepted event to show up before the counts are checked.
        QTest::qWait(200);
        QCOMPARE(server.requests().size(), 1);
        QVERIFY(spoolFiles(spool.path()).isEmpty());

        const auto sent = crash::decodeEvent(server.requests().first().body);
        QVERIFY(sent);
        QCOMPARE(sent->message, QStringLiteral("while running"));
        QVERIFY(crash::isValidEventId(sent->eventId));
        QCOMPARE(sent->release, std::optional<QString>(QStringLiteral("3.1")));
        // The test gave the event neither frames nor a release, so both were added on the way.
        QVERIFY(!sent->stackFrames.isEmpty());
        QVERIFY(!QFile::exists(spool.filePath(QStringLiteral("../../escape.json"))));
    }

    void oneClientAtATime()
    {
        QTemporaryDir spool;
        LoopbackHttpServer server;
        crash::Client first;
        crash::Client second;
        // The signal and terminate handlers belong to the whole process, which is why a second
        // client must wait until the first has closed.
        QVERIFY(first.start(localOptions(server, spool.path())));
        QVERIFY(!second.start(localOptions(server, spool.path())));
        QVERIFY(!second.isRunning());
        first.close();
        QVERIFY(second.start(localOptions(server, spool.path())));
        second.close();
    }

    void closeRestoresHandlers_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("uncaught");
        for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
            QTest::newRow(strsignal(s)) << s << true;
        // With reporting of exceptions off, the terminate handler must stay the test's own, while
        // signals are still caught.
        QTest::newRow("SIGSEGV, exceptions not reported") << int(SIGSEGV) << false;
    }
    void closeRestoresHandlers()
    {
        QFETCH(int, signal);
        QFETCH(bool, uncaught);
        struct sigaction mine = {};
        // Installed before start(), so that restoring the previous handler can be told apart from
        // resetting to the default.
        mine.sa_handler = dummySignalHandler;
        sigemptyset(&mine.sa_mask);
        struct sigaction saved = {};
        QCOMPARE(sigaction(signal, &mine, &saved), 0);
        const std::terminate_handler savedTerminate = std::set_terminate(dummyTerminate);

        QTemporaryDir spool;
        LoopbackHttpServer server;
        crash::Options options = localOptions(server, spool.path());
        options.reportUncaughtExceptions = uncaught;
        crash::Client client;
        QVERIFY(client.start(options));
        struct sigaction running = {};
        sigaction(signal, nullptr, &running);
        QVERIFY(running.sa_handler != dummySignalHandler);
        QVERIFY(running.sa_flags & SA_SIGINFO);
        QCOMPARE(std::get_terminate() != dummyTerminate, uncaught);

        client.close();
        struct sigaction restored = {};
        sigaction(signal, nullptr, &restored);
        // Results are stored first and checked after the process is back to its own handlers,
        // because a failing QVERIFY returns at once.
        const bool handlerBack = restored.sa_handler == dummySignalHandler;
        const bool terminateBack = std::get_terminate() == dummyTerminate;
        sigaction(signal, &saved, nullptr);
        std::set_terminate(savedTerminate);
        QVERIFY(handlerBack);
        QVERIFY(terminateBack);
    }

    void restartAfterClose()
    {
        QTemporaryDir spool;
        LoopbackHttpServer server;
        crash::Client client;
        const crash::Options options = localOptions(server, spool.path());
        QVERIFY(client.start(options));
        client.close();
        // The same object has to be reusable: close() must give up the process-wide claim that
        // start() took.
        QVERIFY(client.start(options));
        QVERIFY(client.options() == options);
        QVERIFY(client.capture(sampleEvent(QStringLiteral("again"))));
        QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 1, 20000);
        client.close();
    }
};

// Provides a main() with a QCoreApplication, so the event loop works without a display. The moc
// include below is needed because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestClient)
#include "tst_client.moc"
