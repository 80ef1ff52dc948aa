/*
 * Checks the JSON form of crash::Event, the parser for plain-text signal reports, the making of
 * event ids and the spool file on disk. Most tests send an event out and back, through encodeEvent
 * and decodeEvent or through writeSpoolFile and readSpoolFile, and compare the whole result with
 * the original. fullEvent supplies a filled-in event from which tests clear or replace fields.
 * Refusals are tested with hand-written text, since the encoder is not the source of such input.
 */
#include "crash/Event.h"
#include "crash/SpoolSender.h"

#include <QTemporaryDir>
#include <QtTest>

using crash::Event;
using crash::Level;

// Lets whole events be stored as a column of the round-trip table.
Q_DECLARE_METATYPE(crash::Event)

namespace {

// Returns a new event by value, so a test may change its copy without affecting the others.
Event fullEvent()
{
    Event e;
    e.eventId = QStringLiteral("0123456789abcdef0123456789abcdef");
    // The 89 milliseconds make the round trip fail if the encoding keeps whole seconds only.
    e.timestamp = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 89), Qt::UTC);
    e.level = Level::fatal;
    e.message = QStringLiteral("Fatal signal SIGSEGV");
    e.exceptionType = QStringLiteral("SIGSEGV");
    e.exceptionValue = QStringLiteral("Segmentation fault");
    e.stackFrames = {QStringLiteral("./trevalo(+0x1234) [0x5555]"), QStringLiteral("libc.so.6(+0x99)")};
    e.release = QStringLiteral("1.4.0");
    e.user = crash::User{QStringLiteral("u-7"), QStringLiteral("a@b.example"), QStringLiteral("10.1.2.3")};
    e.serverName = QStringLiteral("desk-3");
    // The tag "z" has an empty value: it has to come back as a tag and not be dropped.
    e.tags = {{QStringLiteral("kind"), QStringLiteral("test")}, {QStringLiteral("z"), QString()}};
    return e;
}

}  // namespace

class TestEvent : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data()
    {
        QTest::addColumn<Event>("event");
        QTest::newRow("every field") << fullEvent();

        Event minimal;
        minimal.eventId = QStringLiteral("ffffffffffffffffffffffffffffffff");
        // Zero milliseconds is 1970-01-01T00:00:00 UTC, a real time that must not be taken for a
        // missing one.
        minimal.timestamp = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
        QTest::newRow("only id and time") << minimal;

        Event awkward = fullEvent();
        awkward.message = QStringLiteral("quote \" backslash \\ newline\n tab\t nul-free ✓ é");
        // Text that is itself JSON has to stay a string and not turn into an object when read
        // back.
        awkward.exceptionValue = QStringLiteral("{\"not\": \"json\"}");
        // User, release and server name are present but empty here. They must come back present,
        // unlike in the minimal event, which does not set them.
        awkward.user = crash::User{};
        awkward.release = QString();
        awkward.serverName = QString();
        QTest::newRow("escapes and empty present values") << awkward;

        Event levels = minimal;
        levels.level = Level::warning;
        levels.exceptionType = QStringLiteral("std::bad_alloc");
        QTest::newRow("exception type without text") << levels;
    }
    void roundTrip()
    {
        QFETCH(Event, event);
        QString error;
        const std::optional<Event> back = crash::decodeEvent(crash::encodeEvent(event), &error);
        // A failed check leaves the slot, so the dereference below is reached only with a value;
        // the message shows the decoder's own reason.
        QVERIFY2(back.has_value(), qPrintable(error));
        QCOMPARE(*back, event);
    }

    void absentStaysAbsent()
    {
        Event e = fullEvent();
        e.user.reset();
        e.serverName.reset();
        e.release.reset();
        const QByteArray json = crash::encodeEvent(e);
        // An absent field leaves out its name altogether, instead of being written as null or as
        // an empty string. The quotes in the search make it match the name and not a word inside
        // some text.
        QVERIFY(!json.contains("\"user\""));
        QVERIFY(!json.contains("\"server_name\""));
        QVERIFY(!json.contains("\"release\""));
        const auto back = crash::decodeEvent(json);
        QVERIFY(back);
        QVERIFY(!back->user && !back->serverName && !back->release);
    }

    void decodeRejects_data()
    {
        QTest::addColumn<QByteArray>("json");
        // The valid id and time without the enclosing braces. Rows add one faulty field to it, so
        // that field alone can be the reason for the refusal.
        const QByteArray head =
            R"("event_id":"0123456789abcdef0123456789abcdef","timestamp":"2026-01-01T00:00:00.000Z")";
        QTest::newRow("not json") << QByteArray("{oops");
        QTest::newRow("array") << QByteArray("[]");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("no id") << QByteArray(R"({"timestamp":"2026-01-01T00:00:00.000Z"})");
        // The digits are valid hexadecimal and 32 in number; the upper case alone rules the id
        // out.
        QTest::newRow("upper-case id") << QByteArray(
            R"({"event_id":"0123456789ABCDEF0123456789ABCDEF","timestamp":"2026-01-01T00:00:00Z"})");
        QTest::newRow("short id") << QByteArray(R"({"event_id":"abc","timestamp":"2026-01-01T00:00:00Z"})");
        // The id becomes the name of the spool file, as the last test shows, so slashes and dots
        // must not get through.
        QTest::newRow("path in id") << QByteArray(
            R"({"event_id":"../../../../etc/passwd00000000000000","timestamp":"2026-01-01T00:00:00Z"})");
        QTest::newRow("no time") << QByteArray(R"({"event_id":"0123456789abcdef0123456789abcdef"})");
        // Cutting at the first comma keeps just the id pair, to which the unreadable time is then
        // added.
        QTest::newRow("bad time") << "{" + head.left(head.indexOf(",")) + R"(,"timestamp":"yesterday"})";
        QTest::newRow("unknown level") << "{" + head + R"(,"level":"panic"})";
        QTest::newRow("numeric message") << "{" + head + R"(,"message":3})";
        QTest::newRow("exception not object") << "{" + head + R"(,"exception":"x"})";
        QTest::newRow("frames not array") << "{" + head + R"(,"frames":"x"})";
        // One element of the wrong type refuses the whole event, even though "a" before it is
        // fine.
        QTest::newRow("frame not string") << "{" + head + R"(,"frames":["a",1]})";
        QTest::newRow("user not object") << "{" + head + R"(,"user":"me"})";
        QTest::newRow("user email number") << "{" + head + R"(,"user":{"email":5}})";
        QTest::newRow("tag not string") << "{" + head + R"(,"tags":{"a":true}})";
        QTest::newRow("release number") << "{" + head + R"(,"release":1})";
    }
    void decodeRejects()
    {
        QFETCH(QByteArray, json);
        QString error;
        // A refusal has to give a reason as well as an empty result.
        QVERIFY(!crash::decodeEvent(json, &error));
        QVERIFY(!error.isEmpty());
    }

    void newIdsAreWellFormedAndDistinct()
    {
        QSet<QString> seen;
        const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{32}$"));
        for (int i = 0; i < 100; ++i) {
            const QString id = crash::newEventId();
            QVERIFY2(pattern.match(id).hasMatch(), qPrintable(id));
            seen.insert(id);
        }
        // The set drops duplicates, so a single repeated id would leave 99 or fewer.
        QCOMPARE(seen.size(), 100);
    }

    void signalReport_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("release");
        QTest::addColumn<int>("frames");

        const QByteArray id = "id 0123456789abcdef0123456789abcdef\n";
        // The lines after "frames" are taken as one frame each, so the two here give a count of 2.
        QTest::newRow("segfault with frames")
            << "trevalo-crash 1\n" + id
                   + "release 2.0\nsignal 11\ntime 1700000000\nframes\n./a(+0x1)[0x2]\n./a(main+0x3)[0x4]\n"
            << true << "SIGSEGV"
            << "2.0" << 2;
        QTest::newRow("abort without release or frames")
            << "trevalo-crash 1\n" + id + "signal 6\ntime 1700000000\n"
            << true << "SIGABRT"
            << "" << 0;
        // A number without a known name is still a valid report, and the number becomes part of
        // the type: "signal 99".
        QTest::newRow("unknown signal number") << "trevalo-crash 1\n" + id + "signal 99\ntime 1\n"
                                               << true << "signal 99"
                                               << "" << 0;
        // A report may break off in the middle of a line. Without signal and time it is refused,
        // not filled with defaults.
        QTest::newRow("cut before signal") << "trevalo-crash 1\n" + id + "rel" << false << ""
                                           << "" << 0;
        QTest::newRow("no time") << "trevalo-crash 1\n" + id + "signal 11\n"
                                 << false << ""
                                 << "" << 0;
        QTest::newRow("other file") << QByteArray("hello\nsignal 11\n") << false << ""
                                    << "" << 0;
        QTest::newRow("bad id") << QByteArray("trevalo-crash 1\nid 12\nsignal 11\ntime 1\n") << false << ""
                                << "" << 0;
        // Past what the event's own encoding can carry (four-digit years): it would go out with
        // a timestamp no receiver, nor this client, reads back.
        QTest::newRow("time beyond year 9999")
            << "trevalo-crash 1\n" + id + "signal 11\ntime 1700000000000000\n"
            << false << ""
            << "" << 0;
        // 253402300799 is 9999-12-31T23:59:59 UTC; one second more would need a five-digit year.
        QTest::newRow("last second of year 9999")
            << "trevalo-crash 1\n" + id + "signal 11\ntime 253402300799\n"
            << true << "SIGSEGV"
            << "" << 0;
    }
    void signalReport()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        const std::optional<Event> e = crash::parseSignalReport(text);
        QCOMPARE(e.has_value(), valid);
        // The remaining columns are placeholders in rows that expect a refusal, and there is no
        // event to compare them with.
        if (!valid)
            return;
        QFETCH(QString, type);
        QFETCH(QString, release);
        QFETCH(int, frames);
        QCOMPARE(e->level, Level::fatal);
        QCOMPARE(e->exceptionType, type);
        QCOMPARE(e->release.value_or(QString()), release);
        // An empty release column means that none was reported, so the field must be absent and
        // not merely empty.
        QCOMPARE(e->release.has_value(), !release.isEmpty());
        QCOMPARE(e->stackFrames.size(), frames);
        QCOMPARE(e->eventId, QStringLiteral("0123456789abcdef0123456789abcdef"));
        QVERIFY(e->timestamp.isValid());
        // Sent as its encoding: it survives it unchanged.
        QCOMPARE(crash::decodeEvent(crash::encodeEvent(*e)), e);
    }

    void spoolFileWrittenWhole()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const Event e = fullEvent();
        QVERIFY(crash::writeSpoolFile(dir.path(), e));
        const QString path = dir.filePath(e.eventId + QStringLiteral(".json"));
        // Masks the two read bits and expects neither: the event holds an email and an IP address,
        // which group and others must not be able to read.
        QCOMPARE(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::ReadGroup),
                 QFileDevice::Permissions());
        const auto back = crash::readSpoolFile(path);
        QVERIFY(back);
        QCOMPARE(*back, e);
        // Exactly one file may remain, so a temporary file left beside the finished one would fail
        // here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestEvent)
#include "tst_event.moc"
