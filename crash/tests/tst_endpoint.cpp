/*
 * Checks how crash::parseEndpoint sorts an address into none, usable or refused, and how
 * crash::Options compares for equality. The two table-driven tests pair a _data slot, which Qt
 * Test runs first to fill the rows, with the slot of the same name, run once per row, which
 * fetches the columns by name. Rows for the address test hold strings and the expected state,
 * while rows for the options test hold a function that alters one setting. The tests keep no state
 * in the class, so they can run in any order.
 */
#include "crash/Endpoint.h"
#include "crash/Options.h"

#include <QtTest>

using State = crash::Endpoint::State;
// Table columns are stored by metatype, so a type of our own has to be declared here, at global
// scope, before addColumn and QFETCH name it.
Q_DECLARE_METATYPE(crash::Endpoint::State)
using Mutator = std::function<void(crash::Options&)>;
// The rows wrap their lambdas in Mutator(...) because a column accepts exactly its declared type,
// and a bare lambda has a type of its own.
Q_DECLARE_METATYPE(Mutator)

class TestEndpoint : public QObject {
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<State>("state");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("key");

        // The key travels in the user-name place of an address, ahead of the '@'.
        const QString key = QStringLiteral("0123456789abcdef0123456789abcdef");
        QTest::newRow("empty") << QString() << State::none << QString() << QString();
        QTest::newRow("https with key") << "https://" + key + "@o1.ingest.example.net/4711" << State::usable
                                        << "https://o1.ingest.example.net/4711" << key;
        QTest::newRow("https without key")
            << "https://crash.example.org/7" << State::usable << "https://crash.example.org/7" << QString();
        // Both halves of "user:password@" leave the target, but just the user half becomes the
        // key: ":secret" appears in neither result.
        QTest::newRow("password part is dropped too")
            << "https://" + key + ":secret@h.example/1" << State::usable << "https://h.example/1" << key;
        QTest::newRow("http on 127.0.0.1")
            << "http://127.0.0.1:8080/1" << State::usable << "http://127.0.0.1:8080/1" << QString();
        QTest::newRow("http on another loopback address")
            << "http://127.8.9.10/1" << State::usable << "http://127.8.9.10/1" << QString();
        QTest::newRow("http on ::1") << "http://[::1]:9/2" << State::usable << "http://[::1]:9/2"
                                     << QString();
        // QUrl lower-cases the host, hence "LocalHost" in and "localhost" out.
        QTest::newRow("http on localhost")
            << "http://" + key + "@LocalHost/3" << State::usable << "http://localhost/3" << key;
        QTest::newRow("http elsewhere")
            << "http://crash.example.org/7" << State::refused << QString() << QString();
        // Plain http is accepted for this machine alone; a neighbour on the local network counts
        // as elsewhere.
        QTest::newRow("http to a private address")
            << "http://192.168.1.2/7" << State::refused << QString() << QString();
        // The host has to match as a whole: a test for the prefix "localhost" would let this name
        // through.
        QTest::newRow("http to a name that starts like loopback")
            << "http://localhost.example.org/7" << State::refused << QString() << QString();
        QTest::newRow("ftp") << "ftp://files.example.org/7" << State::refused << QString() << QString();
        QTest::newRow("file") << "file:///tmp/x" << State::refused << QString() << QString();
        // Three slashes leave the host empty, with "/7" as the path, so the accepted scheme is not
        // enough.
        QTest::newRow("no host") << "https:///7" << State::refused << QString() << QString();
        QTest::newRow("relative") << "crash/7" << State::refused << QString() << QString();
    }
    void parse()
    {
        QFETCH(QString, address);
        QFETCH(State, state);
        QFETCH(QString, target);
        QFETCH(QString, key);
        const crash::Endpoint e = crash::parseEndpoint(QUrl(address));
        QCOMPARE(e.state, state);
        // Target and key are compared for usable addresses alone; the other rows leave those
        // columns empty.
        if (state == State::usable) {
            QCOMPARE(e.target.toString(), target);
            QCOMPARE(e.publicKey, key);
            QVERIFY(!e.target.toString().contains(QLatin1Char('@')));
        }
        if (state == State::refused)
            QVERIFY(!e.problem.isEmpty());
        // The reason given for a refusal is logged, so it must not carry the key.
        QVERIFY(key.isEmpty() || !e.problem.contains(key));
    }

    // A row works only if the value it writes differs from the one in the options the test starts
    // from, which is why some rows write true and others false. A new setting needs a row here.
    void optionsCompare_data()
    {
        QTest::addColumn<Mutator>("change");
        QTest::newRow("endpoint") << Mutator(
            [](crash::Options& o) { o.endpoint = QUrl(QStringLiteral("https://x.example/1")); });
        QTest::newRow("release") << Mutator([](crash::Options& o) { o.release = QStringLiteral("1"); });
        // A release that is set but empty must not be equal to one that was not set at all.
        QTest::newRow("empty release differs from none")
            << Mutator([](crash::Options& o) { o.release = QString(); });
        QTest::newRow("sendDefaultPii") << Mutator([](crash::Options& o) { o.sendDefaultPii = true; });
        QTest::newRow("autoSessionTracking")
            << Mutator([](crash::Options& o) { o.autoSessionTracking = true; });
        QTest::newRow("automaticBreadcrumbs")
            << Mutator([](crash::Options& o) { o.automaticBreadcrumbs = true; });
        QTest::newRow("networkBreadcrumbs")
            << Mutator([](crash::Options& o) { o.networkBreadcrumbs = true; });
        QTest::newRow("appHangTracking") << Mutator([](crash::Options& o) { o.appHangTracking = true; });
        QTest::newRow("watchdogTerminationTracking")
            << Mutator([](crash::Options& o) { o.watchdogTerminationTracking = true; });
        QTest::newRow("captureFailedRequests")
            << Mutator([](crash::Options& o) { o.captureFailedRequests = true; });
        QTest::newRow("networkTracking") << Mutator([](crash::Options& o) { o.networkTracking = true; });
        QTest::newRow("automaticPerformanceTracing")
            << Mutator([](crash::Options& o) { o.automaticPerformanceTracing = true; });
        QTest::newRow("fileIOTracing") << Mutator([](crash::Options& o) { o.fileIOTracing = true; });
        QTest::newRow("coreDataTracing") << Mutator([](crash::Options& o) { o.coreDataTracing = true; });
        QTest::newRow("metricKitReports") << Mutator([](crash::Options& o) { o.metricKitReports = true; });
        QTest::newRow("traceSampleRate") << Mutator([](crash::Options& o) { o.traceSampleRate = 1; });
        QTest::newRow("attachStacktrace") << Mutator([](crash::Options& o) { o.attachStacktrace = false; });
        QTest::newRow("reportUncaughtExceptions")
            << Mutator([](crash::Options& o) { o.reportUncaughtExceptions = false; });
        QTest::newRow("hook removed") << Mutator([](crash::Options& o) { o.beforeSend = nullptr; });
        QTest::newRow("spoolDirectory")
            << Mutator([](crash::Options& o) { o.spoolDirectory = QStringLiteral("/tmp/x"); });
    }
    void optionsCompare()
    {
        // Each setting, changed alone, makes the options differ.
        QFETCH(Mutator, change);
        crash::Options a;
        // Set before the copy is made, so that the "hook removed" row has a hook to take away from
        // b.
        a.beforeSend = [](crash::Event e) { return std::optional<crash::Event>(e); };
        crash::Options b = a;
        // The copy must be equal first; otherwise the inequality below could have a cause other
        // than the change.
        QVERIFY(a == b);
        change(b);
        QVERIFY(!(a == b));
    }

    void optionsWithDifferentHooksCompareEqual()
    {
        // A std::function can be tested for being set but not compared with another, so equality
        // sees that a hook exists and not what it does. Here one hook drops the event and the
        // other passes it on, yet the options are equal.
        crash::Options a;
        crash::Options b;
        a.beforeSend = [](crash::Event) { return std::optional<crash::Event>(); };
        b.beforeSend = [](crash::Event e) { return std::optional<crash::Event>(e); };
        QVERIFY(a == b);
    }
};

QTEST_GUILESS_MAIN(TestEndpoint)
#include "tst_endpoint.moc"
