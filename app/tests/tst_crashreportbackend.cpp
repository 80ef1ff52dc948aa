/*
 * Runs the crash-report backend with a real crash client, a temporary spool folder and a loopback
 * HTTP server, and checks what leaves the process. A report enters through `capture` or as a file
 * already in the spool, passes the backend's `beforeSend` hook, and arrives at the server, where
 * the tests decode it or search its raw body. The hook lets reports through only between `start`
 * and `close`; while active it removes user and server name and rewrites home paths and login
 * names. Sending is asynchronous, so the tests poll for requests and for an emptied spool instead
 * of checking at once.
 */
#include "CrashReporting/CrashReportBackend.h"
#include "crash/SpoolSender.h"
#include "crash/tests/LoopbackHttpServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using crash::Event;
using crashtest::LoopbackHttpServer;

namespace {

// Matches both file kinds, so an empty result means that neither is left. A folder that does not
// exist gives an empty list too, so callers must know that the spool was filled before they read
// meaning into emptiness.
QStringList spoolFiles(const QString& dir)
{
    return QDir(dir).entryList({QStringLiteral("*.json"), QStringLiteral("*.crash")}, QDir::Files);
}

// Fills the user, the server name and the fields that must survive cleaning. A test that needs a
// field absent has to reset it. The release is preset as well, which would hide the one the client
// stamps.
Event personalEvent(const QString& message)
{
    Event e = crash::makeEvent(crash::Level::error, message);
    e.exceptionType = QStringLiteral("std::logic_error");
    e.exceptionValue = QStringLiteral("bad state");
    e.stackFrames = {QStringLiteral("frame 0"), QStringLiteral("frame 1")};
    e.release = QStringLiteral("0.9");
    e.user =
        crash::User{QStringLiteral("42"), QStringLiteral("someone@example.org"), QStringLiteral("192.0.2.7")};
    e.serverName = QStringLiteral("kitchen-desktop");
    e.tags = {{QStringLiteral("area"), QStringLiteral("arrangement")}};
    return e;
}

// Gives nullopt both when the server holds no request or several, and when the single body does
// not decode, so one QVERIFY on the result covers these cases.
std::optional<Event> onlyEvent(const LoopbackHttpServer& server)
{
    if (server.requests().size() != 1)
        return std::nullopt;
    return crash::decodeEvent(server.requests().first().body);
}

// The application version is global to the process. Restoring it in the destructor also covers a
// failing QCOMPARE, which returns from the test function early; otherwise later tests would run
// with this version.
class VersionScope {
public:
    explicit VersionScope(const QString& version) : saved_(QCoreApplication::applicationVersion())
    {
        QCoreApplication::setApplicationVersion(version);
    }
    ~VersionScope() { QCoreApplication::setApplicationVersion(saved_); }

private:
    QString saved_;
};

}  // namespace

// The backend works on a client it is given by reference, so the tests declare it after the client
// and it is destroyed first. Most state is local to a test; the exceptions are the application
// version, the cache variable and the shared client instance, which two tests touch.
class TestCrashReportBackend : public QObject {
    Q_OBJECT
private slots:
    void droppedWhileInactive_data()
    {
        // The calls are replayed in order on a fresh backend, and each list has to leave it
        // inactive. The last row shows that a restart does not leave the hook open after the
        // second close.
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("before the first start") << QStringList{};
        QTest::newRow("after close") << QStringList{"start", "close"};
        QTest::newRow("after a second close") << QStringList{"start", "close", "start", "close"};
    }
    void droppedWhileInactive()
    {
        QFETCH(QStringList, calls);
        QTemporaryDir spool;
        LoopbackHttpServer server;
        crash::Client client;
        CrashReportBackend backend(client, server.endpoint(), spool.path());
        // Any word other than "start" counts as close, so a misspelt entry in the data would
        // silently close the backend.
        for (const QString& call : calls)
            call == QLatin1String("start") ? backend.start() : backend.close();
        QVERIFY(!backend.isActive());
        QVERIFY(!client.isRunning());

        // The two ways in are checked separately: the hook refuses the event itself, and the
        // stopped client refuses to capture, which would hide a hook that lets reports through.
        QVERIFY(!backend.beforeSend(personalEvent(QStringLiteral("direct"))));
        QVERIFY(!client.capture(personalEvent(QStringLiteral("captured"))));

        // A report left in the spool, sent by a client running with the backend's hook while the
        // backend is inactive, is dropped by the hook and never reaches the service.
        QVERIFY(crash::writeSpoolFile(spool.path(), personalEvent(QStringLiteral("left over"))));
        QVERIFY(client.start(backend.options()));
        // An emptied spool shows that the leftover was taken up. Without this wait, a count of
        // zero requests could simply mean that nothing had been tried yet.
        QTRY_VERIFY_WITH_TIMEOUT(spoolFiles(spool.path()).isEmpty(), 20000);
        client.close();
        // Leaves time for a stray request to arrive before the count of zero is checked.
        QTest::qWait(100);
        QCOMPARE(server.requests().size(), 0);
    }

    void activeRemovesUserAndServerName_data()
    {
        // The four combinations show that removing one field does not depend on the other being
        // there, and that an event with neither still goes out.
        QTest::addColumn<bool>("withUser");
        QTest::addColumn<bool>("withServer");
        QTest::newRow("user and server name") << true << true;
        QTest::newRow("user only") << true << false;
        QTest::newRow("server name only") << false << true;
        QTest::newRow("neither") << false << false;
    }
    void activeRemovesUserAndServerName()
    {
        QFETCH(bool, withUser);
        QFETCH(bool, withServer);
        QTemporaryDir spool;
        LoopbackHttpServer server;
        crash::Client client;
        CrashReportBackend backend(client, server.endpoint(), spool.path());
        backend.start();
        QVERIFY(backend.isActive());
        QVERIFY(client.isRunning());

        Event event = personalEvent(QStringLiteral("while active"));
        if (!withUser)
            event.user.reset();
        if (!withServer)
            event.serverName.reset();
        QVERIFY(client.capture(event));
        // `capture` returning true only means the report was accepted; the request follows later,
        // so it is awaited before `close`.
        QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 1, 20000);
        backend.close();

        const std::optional<Event> sent = onlyEvent(server);
        QVERIFY(sent);
        QVERIFY(!sent->user);
        QVERIFY(!sent->serverName);
        // Comparing the whole event, not just the two removed fields, catches a hook that also
        // drops or alters something else, such as the stack frames, tags or release.
        Event expected = event;
        expected.user.reset();
        expected.serverName.reset();
        QCOMPARE(*sent, expected);
        // Searches the raw bytes as well, because decoding would not show personal text sent in a
        // place that the decoder ignores.
        QVERIFY(!server.requests().first().body.contains("someone@example.org"));
        QVERIFY(!server.requests().first().body.contains("kitchen-desktop"));
    }

    // Paths under the home folder leave as ~/..., and the login name appears nowhere.
    void homeAndUserNameAreScrubbed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The rows assume the scrubber built in the test: two home folders, one of them with a
        // trailing slash, and one login name. Home folders become ~, and the name standing alone
        // elsewhere becomes <user>.
        QTest::newRow("frame in the home folder") << "/home/alice/src/build/app/trevalo(+0x1a2b) [0x55d0c3a1]"
                                                  << "~/src/build/app/trevalo(+0x1a2b) [0x55d0c3a1]";
        // A match may end at punctuation as well as at a slash, so the colon after the folder
        // stays in place.
        QTest::newRow("the home folder itself") << "cannot write /home/alice: full"
                                                << "cannot write ~: full";
        // The slash at the end of the configured folder must not be swallowed: the result is ~/x,
        // not ~x.
        QTest::newRow("home folder given with a trailing slash") << "/srv/users/al/x"
                                                                 << "~/x";
        // The digit continues the folder name, so neither the home folder nor the login name
        // matches. A plain prefix replacement would give ~2/x.
        QTest::newRow("folder of another user stays") << "/home/alice2/x"
                                                      << "/home/alice2/x";
        // Slash and hyphen both bound the name, so it is replaced although it is only part of a
        // path component.
        QTest::newRow("user name elsewhere") << "/run/user/alice-cache/sock"
                                             << "/run/user/<user>-cache/sock";
        QTest::newRow("user name in a sentence") << "alice pressed it"
                                                 << "<user> pressed it";
        // A letter on one side is enough to prevent a match: before the name in the first word,
        // after it in the last.
        QTest::newRow("user name inside a word stays") << "malice and alicent"
                                                       << "malice and alicent";
        QTest::newRow("system frames stay") << "/usr/lib/x86_64-linux-gnu/libQt6Core.so.6(+0x9f) [0x7f]"
                                            << "/usr/lib/x86_64-linux-gnu/libQt6Core.so.6(+0x9f) [0x7f]";
    }
    void homeAndUserNameAreScrubbed()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        crash::Client client;
        // Fixed folders and names make the rows independent of the account that runs the test. No
        // server or spool is needed, since the hook is called directly.
        CrashReportBackend backend(
            client, QUrl(), {},
            ReportScrubber({QStringLiteral("/home/alice"), QStringLiteral("/srv/users/al/")},
                           {QStringLiteral("alice")}));
        // The hook drops everything while the backend is inactive, so without this there would be
        // no event to compare.
        backend.start();
        // The same text goes into the message, exception value, a stack frame and a tag, so a
        // field that the scrubber skips fails its own comparison. The second frame and the "area"
        // tag must come through unchanged.
        Event event = personalEvent(text);
        event.exceptionValue = text;
        event.stackFrames = {text, QStringLiteral("frame 1")};
        event.tags.insert(QStringLiteral("path"), text);
        const std::optional<Event> sent = backend.beforeSend(event);
        backend.close();
        QVERIFY(sent);
        QCOMPARE(sent->message, expected);
        QCOMPARE(sent->exceptionValue, expected);
        QCOMPARE(sent->stackFrames, (QStringList{expected, QStringLiteral("frame 1")}));
        QCOMPARE(sent->tags.value(QStringLiteral("path")), expected);
        QCOMPARE(sent->tags.value(QStringLiteral("area")), QStringLiteral("arrangement"));
    }

    // The backend the application builds scrubs this process's own user, up to the service.
    void reportLeavesWithoutThisUsersHome()
    {
        // A home of "/" or an empty one cannot be told apart from ordinary path text: the search
        // below would find a slash in nearly any body.
        const QString home = QDir::homePath();
        if (home.size() <= 1)
            QSKIP("this account has no home folder");
        QTemporaryDir spool;
        LoopbackHttpServer server;
        Event left = personalEvent(QStringLiteral("crashed"));
        left.stackFrames = {home + QStringLiteral("/bin/trevalo(+0x10) [0x1]")};
        // The file is in place before `start`, so the report takes the route of a crash from an
        // earlier run instead of going through `capture`.
        QVERIFY(crash::writeSpoolFile(spool.path(), left));
        crash::Client client;
        CrashReportBackend backend(client, server.endpoint(), spool.path());
        backend.start();
        QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 1, 20000);
        backend.close();
        const QByteArray body = server.requests().first().body;
        // Prints the body on failure, so that the field which kept the path can be seen.
        QVERIFY2(!body.contains(home.toUtf8()), body.constData());
        const std::optional<Event> sent = onlyEvent(server);
        QVERIFY(sent);
        QCOMPARE(sent->stackFrames, QStringList{QStringLiteral("~/bin/trevalo(+0x10) [0x1]")});
    }

    void reportFromEarlierRunIsSentCleaned()
    {
        QTemporaryDir spool;
        LoopbackHttpServer server;
        // The personal data is on disk uncleaned here; the test shows that the hook also runs on
        // the way from the spool to the service.
        const Event left = personalEvent(QStringLiteral("from last run"));
        QVERIFY(crash::writeSpoolFile(spool.path(), left));
        crash::Client client;
        CrashReportBackend backend(client, server.endpoint(), spool.path());
        backend.start();
        QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 1, 20000);
        // Waited for separately, because the server can have the request before the client has
        // removed the file.
        QTRY_VERIFY_WITH_TIMEOUT(spoolFiles(spool.path()).isEmpty(), 20000);
        backend.close();
        const std::optional<Event> sent = onlyEvent(server);
        QVERIFY(sent);
        // The same id shows that the stored report was sent on, not replaced by a new one.
        QCOMPARE(sent->eventId, left.eventId);
        QVERIFY(!sent->user && !sent->serverName);
    }

    void startCloseStartGivesSameOptions()
    {
        QTemporaryDir spool;
        LoopbackHttpServer server;
        crash::Client client;
        CrashReportBackend backend(client, server.endpoint(), spool.path());

        backend.start();
        // Takes a copy, since the client's options are read again after the restart and compared
        // with these.
        const crash::Options first = client.options();
        QVERIFY(client.capture(personalEvent(QStringLiteral("one"))));
        QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 1, 20000);
        backend.close();
        // Refused for good, not put aside: the message list at the end holds only "one" and "two".
        QVERIFY(!client.capture(personalEvent(QStringLiteral("closed"))));

        backend.start();
        const crash::Options second = client.options();
        QVERIFY(client.capture(personalEvent(QStringLiteral("two"))));
        QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 2, 20000);
        backend.close();

        QVERIFY(first == second);
        QVERIFY(first.beforeSend);
        QVERIFY(second.beforeSend);

        // The fixed table.
        QCOMPARE(first.endpoint, server.endpoint());
        // These switches keep the client from collecting data on its own. A new default in the
        // client that turns one of them on would show here.
        QCOMPARE(first.sendDefaultPii, false);
        QCOMPARE(first.autoSessionTracking, false);
        QCOMPARE(first.automaticBreadcrumbs, false);
        QCOMPARE(first.networkBreadcrumbs, false);
        QCOMPARE(first.appHangTracking, false);
        QCOMPARE(first.watchdogTerminationTracking, false);
        QCOMPARE(first.captureFailedRequests, false);
        QCOMPARE(first.networkTracking, false);
        QCOMPARE(first.automaticPerformanceTracing, false);
        QCOMPARE(first.fileIOTracing, false);
        QCOMPARE(first.coreDataTracing, false);
        QCOMPARE(first.metricKitReports, false);
        QCOMPARE(first.traceSampleRate, 0);
        QCOMPARE(first.attachStacktrace, true);
        QCOMPARE(first.reportUncaughtExceptions, true);

        QStringList messages;
        // A body that does not decode becomes an empty message, so it fails the comparison below
        // instead of being passed over.
        for (const auto& request : server.requests())
            messages.append(crash::decodeEvent(request.body).value_or(Event{}).message);
        QCOMPARE(messages, (QStringList{"one", "two"}));
    }

    void hookKeptByClientFollowsTheFlag()
    {
        QTemporaryDir spool;
        LoopbackHttpServer server;
        crash::Client client;
        // Held by pointer so that the test can destroy the backend while the client and the copied
        // hook live on.
        auto backend = std::make_unique<CrashReportBackend>(client, server.endpoint(), spool.path());
        backend->start();
        // One copy is used through both runs, so it has to follow the backend's current state, not
        // the state at the time it was copied.
        const auto hook = client.options().beforeSend;
        QVERIFY(hook);
        QVERIFY(hook(personalEvent(QStringLiteral("a"))));
        backend->close();
        QVERIFY(!hook(personalEvent(QStringLiteral("b"))));
        backend->start();
        QVERIFY(hook(personalEvent(QStringLiteral("c"))));
        backend->close();
        // The client may still hold the hook after the backend is gone.
        backend.reset();
        // The event must be dropped, not just the call survived: what the hook reads has to
        // outlive the backend and still say inactive.
        QVERIFY(!hook(personalEvent(QStringLiteral("d"))));
    }

    void releaseFollowsVersion_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("hasRelease");
        // An unset version must give no release at all, not an empty one. The last row shows that
        // a space and a suffix pass through unchanged.
        QTest::newRow("no version") << QString() << false;
        QTest::newRow("version") << QStringLiteral("1.2.3") << true;
        QTest::newRow("version with suffix") << QStringLiteral("0.1.0-beta 2") << true;
    }
    void releaseFollowsVersion()
    {
        QFETCH(QString, version);
        QFETCH(bool, hasRelease);
        // Set before the backend is built, so the version is in place whenever it is read.
        VersionScope scope(version);
        QTemporaryDir spool;
        LoopbackHttpServer server;
        crash::Client client;
        CrashReportBackend backend(client, server.endpoint(), spool.path());
        backend.start();
        QCOMPARE(client.options().release.has_value(), hasRelease);
        if (hasRelease)
            QCOMPARE(*client.options().release, version);

        // The client stamps its release on reports that carry none.
        Event event = personalEvent(QStringLiteral("release"));
        // The preset release has to go, or the one added by the client could not be seen.
        event.release.reset();
        QVERIFY(client.capture(event));
        QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 1, 20000);
        backend.close();
        const std::optional<Event> sent = onlyEvent(server);
        QVERIFY(sent);
        QCOMPARE(sent->release.has_value(), hasRelease);
        if (hasRelease)
            QCOMPARE(*sent->release, version);
    }

    void noConfiguredEndpointSendsAndKeepsNothing()
    {
        if (!QByteArray(TREVALO_CRASH_ENDPOINT).isEmpty())
            QSKIP("this build has a crash-report endpoint configured");
        QTemporaryDir cache;
        // A null value means that the variable was unset, which is not the same as empty; the
        // restore below tells the two apart.
        const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
        const QString spool = crash::Client::defaultSpoolDirectory();
        // Guards the account's real cache: if the default spool does not follow the variable,
        // nothing is written or started, and the test fails on this flag afterwards.
        const bool inTemp = spool.startsWith(cache.path());
        // The starting values are the failing ones. The results are gathered first and checked
        // after the variable is restored, because a failing QVERIFY would return and leave the
        // environment changed.
        bool running = true;
        bool active = false;
        QStringList left;
        if (inTemp) {
            QDir().mkpath(spool);
            crash::writeSpoolFile(spool, personalEvent(QStringLiteral("old")));
            // Built without arguments as in the application, so it works on the shared client
            // instance and the default spool.
            CrashReportBackend backend;
            backend.start();
            running = crash::Client::instance().isRunning();
            active = backend.isActive();
            backend.close();
            left = spoolFiles(spool);
        }
        if (savedCache.isNull())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", savedCache);
        // Without an endpoint the backend still counts as active, but the client is not running
        // and the old report is gone from the spool unsent.
        QVERIFY(inTemp);
        QVERIFY(active);
        QVERIFY(!running);
        QVERIFY(left.isEmpty());
    }
};

// Only a core application is created, so the tests run without a display.
QTEST_GUILESS_MAIN(TestCrashReportBackend)
#include "tst_crashreportbackend.moc"
