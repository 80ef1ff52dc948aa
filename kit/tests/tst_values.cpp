/*
 * Tests small value types: which key chords are valid and how they are named, how join deadlines
 * turn into seconds and counts, how failures become messages, and how long reconnecting waits.
 * Where a slot has a partner ending in _data, the partner fills a table and the slot fetches and
 * checks one row at a time. The current time is passed in as an argument and texts come from a
 * FakeTable, so no check waits for a clock or needs real translations.
 */
#include "kit/Settings/Chord.h"
#include "kit/Link/Errors.h"
#include "kit/Link/JoinDeadlines.h"
#include "kit/Link/ReconnectPolicy.h"

#include <QSet>
#include <QTest>

using namespace kit;
using namespace std::chrono_literals;

namespace {

constexpr std::uint32_t shift = ChordModifiers::shift;
constexpr std::uint32_t control = ChordModifiers::control;
constexpr std::uint32_t option = ChordModifiers::option;
constexpr std::uint32_t command = ChordModifiers::command;

// A string table stand-in that records every key asked for.
struct FakeTable {
    // Keeps the order and also keys the table lacks, so a test can compare the exact sequence of
    // lookups.
    QStringList asked;
    QHash<QString, QString> texts{
        {QStringLiteral("error.ipc.busy"), QStringLiteral("The service is busy.")},
        {QStringLiteral("error.ipc.invalid_address"), QStringLiteral("That address cannot be joined.")},
        {QStringLiteral("error.ipc.unknown"), QStringLiteral("The service reported a problem.")},
        {QStringLiteral("error.ipc.withDetail"), QStringLiteral("%1 (%2)")},
    };
    // The returned function holds a pointer to this table, so the table must outlive it. A key
    // without a text gives the key in angle brackets, which no expected message contains, so a
    // wrong lookup shows up in the comparison.
    std::function<QString(const QString&)> localize()
    {
        return [this](const QString& key) {
            asked << key;
            return texts.value(key, QStringLiteral("<") + key + QStringLiteral(">"));
        };
    }
};

JoinRequestStatus request(quint64 id)
{
    JoinRequestStatus r;
    r.id = id;
    return r;
}

}  // namespace

class TestValues : public QObject {
    Q_OBJECT

private slots:
    void chordMake_data();
    void chordMake();
    void chordDisplayName_data();
    void chordDisplayName();
    void secondsLeft_data();
    void secondsLeft();
    void outgoingSecondsLeft();
    void pendingCount();
    void failureMessage_data();
    void failureMessage();
    void failureMessageKeysAreListed();
    void reconnectDelays_data();
    void reconnectDelays();
    void reconnectDelaysNeverOverflow();
    void reconnectDelaysStayWithinBounds_data();
    void reconnectDelaysStayWithinBounds();
};

void TestValues::chordMake_data()
{
    QTest::addColumn<int>("keyCode");
    QTest::addColumn<uint>("modifiers");
    QTest::addColumn<bool>("valid");

    QTest::newRow("ctrl space") << 49 << uint(control) << true;
    QTest::newRow("every modifier") << 0 << uint(ChordModifiers::all) << true;
    QTest::newRow("shift only") << 36 << uint(shift) << true;
    QTest::newRow("highest key code") << 127 << uint(command) << true;
    QTest::newRow("no modifier") << 49 << 0u << false;
    QTest::newRow("escape") << 53 << uint(control) << false;
    QTest::newRow("escape with all") << 53 << uint(ChordModifiers::all) << false;
    QTest::newRow("key code 128") << 128 << uint(control) << false;
    // Still fits the 16-bit key code, so the cast in the test does not change it and the refusal
    // is about this value.
    QTest::newRow("key code 65535") << 65535 << uint(control) << false;
    // The valid control bit does not excuse the unknown one next to it: the whole chord is refused
    // rather than the extra bit dropped.
    QTest::newRow("caps lock bit") << 49 << uint(control | 0x10000) << false;
    QTest::newRow("only an unknown bit") << 49 << 0x1u << false;
}

void TestValues::chordMake()
{
    QFETCH(int, keyCode);
    QFETCH(uint, modifiers);
    QFETCH(bool, valid);
    const auto chord = Chord::make(static_cast<std::uint16_t>(keyCode), ChordModifiers{modifiers});
    QCOMPARE(chord.has_value(), valid);
    if (chord) {
        QCOMPARE(int(chord->keyCode), keyCode);
        QCOMPARE(uint(chord->modifiers.raw), modifiers);
    }
}

void TestValues::chordDisplayName_data()
{
    QTest::addColumn<int>("keyCode");
    QTest::addColumn<uint>("modifiers");
    QTest::addColumn<QString>("name");

    QTest::newRow("ctrl shift space") << 49 << uint(control | shift) << "Ctrl+Shift+Space";
    // The bits carry no order, so the name uses its own: Ctrl, Alt, Shift, Super. Key code 0 is
    // the letter A, so zero must not be taken for a missing key.
    QTest::newRow("order is fixed") << 0 << uint(command | shift | option | control)
                                    << "Ctrl+Alt+Shift+Super+A";
    QTest::newRow("alt return") << 36 << uint(option) << "Alt+Return";
    QTest::newRow("super tab") << 48 << uint(command) << "Super+Tab";
    QTest::newRow("letter z") << 6 << uint(control) << "Ctrl+Z";
    QTest::newRow("digit 0") << 29 << uint(control) << "Ctrl+0";
    QTest::newRow("digit 5") << 23 << uint(shift) << "Shift+5";
    QTest::newRow("left") << 123 << uint(control) << "Ctrl+Left";
    QTest::newRow("up") << 126 << uint(option | shift) << "Alt+Shift+Up";
    QTest::newRow("F1") << 122 << uint(control) << "Ctrl+F1";
    QTest::newRow("F12") << 111 << uint(control) << "Ctrl+F12";
    QTest::newRow("comma") << 43 << uint(command) << "Super+,";
    QTest::newRow("backtick") << 50 << uint(control) << "Ctrl+`";
    QTest::newRow("unnamed key") << 66 << uint(control) << "Ctrl+Key 66";
}

void TestValues::chordDisplayName()
{
    QFETCH(int, keyCode);
    QFETCH(uint, modifiers);
    QFETCH(QString, name);
    const auto chord = Chord::make(static_cast<std::uint16_t>(keyCode), ChordModifiers{modifiers});
    QVERIFY(chord);
    QCOMPARE(chord->displayName(), name);
}

void TestValues::secondsLeft_data()
{
    QTest::addColumn<qint64>("leftNs");
    QTest::addColumn<qint64>("seconds");

    // Part of a second counts as a whole one, so 1.2 s gives 2 and the count reaches 0 only when
    // the time is really up.
    QTest::newRow("1.2 s rounds up") << qint64(1'200'000'000) << qint64(2);
    QTest::newRow("exactly 2 s") << qint64(2'000'000'000) << qint64(2);
    QTest::newRow("a nanosecond") << qint64(1) << qint64(1);
    QTest::newRow("just under 30 s") << qint64(29'999'999'999) << qint64(30);
    QTest::newRow("now") << qint64(0) << qint64(0);
    QTest::newRow("just past") << qint64(-1) << qint64(0);
    QTest::newRow("long past") << qint64(-3'600'000'000'000) << qint64(0);
}

void TestValues::secondsLeft()
{
    QFETCH(qint64, leftNs);
    QFETCH(qint64, seconds);
    // One instant serves both for setting the deadline and for asking, so the time the test itself
    // takes cannot move a result across a second.
    const Instant now = MonotonicClock::now();
    JoinDeadlines d;
    d.incoming.insert(7, now + std::chrono::nanoseconds(leftNs));
    QCOMPARE(d.secondsLeft(7, now), seconds);
    QCOMPARE(d.secondsLeft(8, now), qint64(0));  // unknown id
    d.outgoing = now + std::chrono::nanoseconds(leftNs);
    QCOMPARE(d.outgoingSecondsLeft(now), seconds);
}

void TestValues::outgoingSecondsLeft()
{
    const Instant now = MonotonicClock::now();
    JoinDeadlines d;
    QCOMPARE(d.outgoingSecondsLeft(now), qint64(0));
    d.outgoing = now + 90s;
    QCOMPARE(d.outgoingSecondsLeft(now), qint64(90));
    // 90 s less 89.5 s leaves 0.5 s, rounded up to 1.
    QCOMPARE(d.outgoingSecondsLeft(now + 89500ms), qint64(1));
    QCOMPARE(d.outgoingSecondsLeft(now + 91s), qint64(0));
}

void TestValues::pendingCount()
{
    const Instant now = MonotonicClock::now();
    JoinDeadlines d;
    d.incoming.insert(1, now + 10s);
    d.incoming.insert(2, now - 1s);
    d.incoming.insert(3, now + 500ms);
    d.incoming.insert(99, now + 10s);  // a deadline for a request no longer listed

    // A list that is absent and one that is empty both count 0, although the deadlines are there:
    // just listed requests are counted.
    QCOMPARE(d.pendingCount(std::nullopt, now), 0);
    QCOMPARE(d.pendingCount(QList<JoinRequestStatus>{}, now), 0);
    const QList<JoinRequestStatus> listed{request(1), request(2), request(3), request(4)};
    QCOMPARE(d.pendingCount(listed, now), 2);       // 4 has no deadline, 2 expired
    QCOMPARE(d.pendingCount(listed, now + 1s), 1);  // 3 ran out
    // Request 1 has exactly 0 s left here and already counts as over, so a deadline is pending
    // just while it lies ahead.
    QCOMPARE(d.pendingCount(listed, now + 10s), 0);
}

void TestValues::failureMessage_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("keys");

    QTest::newRow("known code") << "busy"
                                << ""
                                << "The service is busy." << QStringList{"error.ipc.busy"};
    QTest::newRow("invalid address") << "invalid_address"
                                     << ""
                                     << "That address cannot be joined."
                                     << QStringList{"error.ipc.invalid_address"};
    QTest::newRow("unknown code") << "flux_capacitor"
                                  << ""
                                  << "The service reported a problem." << QStringList{"error.ipc.unknown"};
    // The code is matched as it stands: it is neither cleaned up to "busy" nor put into a key.
    QTest::newRow("code that looks like a key path")
        << "../busy"
        << ""
        << "The service reported a problem." << QStringList{"error.ipc.unknown"};
    QTest::newRow("empty code") << ""
                                << ""
                                << "The service reported a problem." << QStringList{"error.ipc.unknown"};
    QTest::newRow("with detail") << "busy"
                                 << "try in a minute"
                                 << "The service is busy. (try in a minute)"
                                 << QStringList{"error.ipc.busy", "error.ipc.withDetail"};
    QTest::newRow("unknown with detail") << "x"
                                         << "disk full"
                                         << "The service reported a problem. (disk full)"
                                         << QStringList{"error.ipc.unknown", "error.ipc.withDetail"};
    // The detail is plain text. Its own %1 and %2 must come out as they went in, not be filled
    // with other values.
    QTest::newRow("detail with placeholders")
        << "busy"
        << "%1 and %2 stay"
        << "The service is busy. (%1 and %2 stay)" << QStringList{"error.ipc.busy", "error.ipc.withDetail"};
}

void TestValues::failureMessage()
{
    QFETCH(QString, code);
    QFETCH(QString, detail);
    QFETCH(QString, message);
    QFETCH(QStringList, keys);
    FakeTable table;
    QCOMPARE((IPCFailure{code, detail}.message(table.localize())), message);
    QCOMPARE(table.asked, keys);
}

void TestValues::failureMessageKeysAreListed()
{
    const QStringList listed = IPCFailure::localizationKeys();
    // A set drops repeats, so equal sizes mean that no key is listed twice.
    QCOMPARE(QSet<QString>(listed.begin(), listed.end()).size(), listed.size());
    QVERIFY(listed.contains(QStringLiteral("error.ipc.unknown")));
    QVERIFY(listed.contains(QStringLiteral("error.ipc.withDetail")));

    // Every code the kit or the node uses must reach a key the string table holds.
    const QStringList codes{
        IPCFailure::invalidAddressCode,
        IPCFailure::notConnectedCode,
        IPCFailure::unexpectedCode,
        IPCFailure::approvalDeniedCode,
        IPCFailure::approvalUnavailableCode,
        QStringLiteral("invalid_listen_address"),
        QStringLiteral("bad_request"),
        QStringLiteral("not_member"),
        QStringLiteral("no_such_request"),
        QStringLiteral("not_in_group"),
        QStringLiteral("already_in_group"),
        QStringLiteral("expired"),
        QStringLiteral("busy"),
        QStringLiteral("internal"),
        QStringLiteral("never_heard_of"),
    };
    for (const QString& code : codes) {
        // A new table for each code, or the keys asked for by earlier codes would still be in the
        // list that is checked below.
        FakeTable table;
        (void)IPCFailure{code, QStringLiteral("d")}.message(table.localize());
        for (const QString& key : table.asked)
            QVERIFY2(listed.contains(key), qPrintable(key));
        // Each code but the invented one needs a message of its own: falling back to the unknown
        // key would pass the check above but not this one.
        if (code != QLatin1String("never_heard_of"))
            QVERIFY2(table.asked.contains(QStringLiteral("error.ipc.") + code), qPrintable(code));
    }
}

void TestValues::reconnectDelays_data()
{
    QTest::addColumn<int>("attempt");
    QTest::addColumn<qint64>("ms");

    // The delay starts at 200 ms and doubles: attempt 4 gives 200 * 16 = 3200. Attempt 5 would
    // give 6400 and is held at the cap of 5000.
    QTest::newRow("first retry") << 0 << qint64(200);
    QTest::newRow("second") << 1 << qint64(400);
    QTest::newRow("third") << 2 << qint64(800);
    QTest::newRow("fifth") << 4 << qint64(3200);
    QTest::newRow("capped") << 5 << qint64(5000);
    QTest::newRow("long outage") << 1000 << qint64(5000);
    // Here 2 to the power of the attempt is far beyond a double, so the cap must hold after
    // overflow as well.
    QTest::newRow("int max") << std::numeric_limits<int>::max() << qint64(5000);
    QTest::newRow("negative attempt counts as the first") << -3 << qint64(200);
}

void TestValues::reconnectDelays()
{
    QFETCH(int, attempt);
    QFETCH(qint64, ms);
    QCOMPARE(qint64(ReconnectPolicy::standard().delayForAttempt(attempt).count()), ms);
}

void TestValues::reconnectDelaysNeverOverflow()
{
    ReconnectPolicy policy;
    // Half the largest count is already above the one-year cap, so attempt 0 is capped too. From
    // attempt 2 on, 1e300 to that power is infinite in a double, and the result must still be the
    // cap.
    policy.initialDelay =
        std::chrono::milliseconds(std::numeric_limits<std::chrono::milliseconds::rep>::max() / 2);
    policy.maxDelay = std::chrono::hours(24 * 365);
    policy.factor = 1e300;
    for (int attempt : {0, 1, 2, 64, 100000})
        QCOMPARE(policy.delayForAttempt(attempt),
                 std::chrono::duration_cast<std::chrono::milliseconds>(policy.maxDelay));

    policy = ReconnectPolicy{};
    policy.factor = 1.0;  // a steady retry
    QCOMPARE(policy.delayForAttempt(50), 200ms);
    policy.initialDelay = 0ms;
    policy.factor = 2.0;
    // 2 to the power 5000 overflows to infinity, and 0 times infinity is not a number; the delay
    // must be 0 all the same.
    QCOMPARE(policy.delayForAttempt(5000), 0ms);
}

void TestValues::reconnectDelaysStayWithinBounds_data()
{
    using ms = std::chrono::milliseconds;
    QTest::addColumn<ms>("initial");
    QTest::addColumn<double>("factor");
    QTest::addColumn<ms>("max");
    QTest::addColumn<int>("attempt");
    QTest::addColumn<ms>("expected");

    constexpr ms longest = ms::max();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // By plain powers, -2 would give -400 ms for attempt 1 and +800 ms for attempt 2. Both rows
    // expect the initial 200 ms, so a negative factor means no growth, whether the attempt is odd
    // or even.
    QTest::newRow("negative factor, odd attempt") << 200ms << -2.0 << 5000ms << 1 << 200ms;
    QTest::newRow("negative factor, even attempt") << 200ms << -2.0 << 5000ms << 2 << 200ms;
    QTest::newRow("factor not a number") << 200ms << nan << 5000ms << 3 << 200ms;
    QTest::newRow("no cap at all") << 200ms << 2.0 << longest << 10000 << longest;
    // With a 64-bit count, the double nearest to the largest value lies just above it, so even
    // attempt 0 would overflow when converted back without a check.
    QTest::newRow("no cap, huge start") << longest << 2.0 << longest << 0 << longest;
    // The lower bound of 0 wins over a cap below it; a start below zero, as in the next row, ends
    // at 0 too.
    QTest::newRow("negative cap") << 200ms << 2.0 << -5ms << 1 << 0ms;
    QTest::newRow("negative start") << -200ms << 2.0 << 5000ms << 1 << 0ms;
}

void TestValues::reconnectDelaysStayWithinBounds()
{
    using ms = std::chrono::milliseconds;
    QFETCH(ms, initial);
    QFETCH(double, factor);
    QFETCH(ms, max);
    QFETCH(int, attempt);
    QFETCH(ms, expected);
    const ReconnectPolicy policy{initial, factor, max};
    QCOMPARE(policy.delayForAttempt(attempt).count(), expected.count());
}

QTEST_APPLESS_MAIN(TestValues)
#include "tst_values.moc"
