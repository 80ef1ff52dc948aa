/*
 * Checks a line-based JSON protocol from both ends: messages must survive serializing and parsing,
 * hand-written lines must match byte for byte or be refused with the path of the bad field, and a
 * LineReader must cut a byte stream back into lines. A method ending in _data fills a table, and
 * its namesake runs once per row. The helpers in the unnamed namespace build filled-in slices and
 * pushes that several tests share. The state cases rest on three meanings: a missing key leaves
 * things unchanged, null clears them and a value replaces them. In the types, nested optionals and
 * the set of present slice names keep these apart.
 */
#include "kit/Link/Protocol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace kit;
using namespace kit::protocol;
using namespace Qt::StringLiterals;

// QTest keeps table cells as QVariant, so a type used in addColumn() and QFETCH needs this
// declaration. It has to stand at global scope, hence the fully qualified names.
Q_DECLARE_METATYPE(kit::protocol::Message)
Q_DECLARE_METATYPE(kit::IPCRequest)

namespace {

Chord ctrlSpace() { return Chord::make(49, ChordModifiers{ChordModifiers::control}).value(); }

// The id doubles as the name, so a row needs one string to tell members apart. Fields not set here
// keep their defaults and still take part in the equality checks.
MemberStatus member(const QString& id)
{
    MemberStatus m;
    m.id = NodeID{id};
    m.name = id;
    m.online = true;
    return m;
}

// Fills the slices with values so that a later applyTo() shows what it clears, replaces or leaves
// alone. A slice left unset here would make "cleared" and "never set" look the same in those
// tests.
NodeSlices someSlices()
{
    NodeSlices s;
    s.configurator = ConfiguratorStatus{true, std::nullopt, false, ctrlSpace(), QStringLiteral("0.0.0.0:1")};
    s.members = QList<MemberStatus>{member(QStringLiteral("a")), member(QStringLiteral("b"))};
    // An empty list is still a value. It has to come back from the wire as an empty list, not as
    // an absent slice.
    s.discovered = QList<DiscoveredNode>{};
    s.requests = QList<JoinRequestStatus>{
        {4, QStringLiteral("r"), QStringLiteral("n"), QStringLiteral("c"), QStringLiteral("k")}};
    s.networkAccess = NetworkAccessStatus{};
    s.settings = NodeSettings{};
    s.config = NodeConfig{QStringLiteral(":1"), true, std::nullopt};
    s.catalogue = GlimmetCatalogueState{};
    // The line before must run first: the arrow reaches into the optional, which holds nothing
    // until a catalogue has been assigned.
    s.catalogue->chosenID = QStringLiteral("k");
    return s;
}

// A set, because the present names are compared without regard to order. The list is kept in a
// local so that begin() and end() belong to the same object.
QSet<QString> allSliceNames()
{
    const QStringList names = sliceNames();
    return QSet<QString>(names.begin(), names.end());
}

// A full push as the parser hands it out: every part filled in.
StatePush fullPush()
{
    StatePush p;
    p.full = true;
    p.slices.values = someSlices();
    // The value goes but its name stays in the present set on the next line. That pair means "now
    // absent", so even a full push is tested with one slice that has no value.
    p.slices.values.networkAccess.reset();
    p.slices.present = allSliceNames();
    StatusOverview o;
    o.chip = StatusChip::sharing(2, 2, false);
    o.online = 2;
    o.total = 2;
    o.running = true;
    p.overview = o;
    // 29.5 must keep its fraction. Zero is the lower bound for seconds left: it has to pass here,
    // while badLines() expects -0.5 to be refused.
    p.deadlines = DeadlinesReport{{{4, 29.5}, {5, 0}}, 12.0};
    p.updateNotice.emplace(UpdateNotice{QStringLiteral("3.0"), QStringLiteral("n"),
                                        QUrl(QStringLiteral("https://example.org/d"))});
    p.crashReportingConsent.emplace(CrashReportingConsent::declined);
    p.sessionLocked = true;
    p.inputAccess.emplace(InputAccess::paused);
    return p;
}

}  // namespace

// QTest finds its tests through the meta-object, so a new test must be declared among the private
// slots to run at all. A _data slot is tied to its test by name only; renaming one without the
// other leaves the test without its rows.
class TestProtocol : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void linesAsWritten_data();
    void linesAsWritten();
    void badLines_data();
    void badLines();
    void textsHaveALengthLimit_data();
    void textsHaveALengthLimit();
    void minimalFullPushMeansEverythingAbsent();
    void partialPushNullAndMissing();
    void deadlinesFromReport();
    void serializedLineHasOneNewline();
    void commands_data();
    void commands();
    void otherCommandsAreNoIPCRequests();
    void badCommandArguments();
    void lineReaderSplitsChunks();
    void lineReaderSeveralLinesInOneChunk();
    void lineReaderKeepsCarriageReturn();
    void lineReaderLimits_data();
    void lineReaderLimits();
};

void TestProtocol::roundTrip_data()
{
    QTest::addColumn<Message>("message");

    QTest::newRow("hello app") << Message(Hello{version, QStringLiteral("trevalo")});
    QTest::newRow("hello node") << Message(Hello{version, QStringLiteral("Kitchen node")});
    QTest::newRow("request without args") << Message(Request{1, Command{QStringLiteral("pauseSharing"), {}}});
    // The id is 2^53, up to which a double holds every whole number exactly. Ids travel as JSON
    // numbers, so this is the largest one that must come back unchanged; badLines_data() has 1e17
    // as an id that is too big.
    QTest::newRow("request with args")
        << Message(Request{9007199254740992ull, Command{QStringLiteral("setZarpSettings"),
                                                        QJsonObject{{QStringLiteral("zarpSpeed"), 12.5},
                                                                    {QStringLiteral("cornerTilt"), true}}}});
    QTest::newRow("reply ok") << Message(Reply{7, std::nullopt});
    // The detail holds a literal %1, which would be changed if the text were ever run through
    // QString::arg() as a pattern on its way.
    QTest::newRow("reply error") << Message(
        Reply{7, IPCFailure{QStringLiteral("busy"), QStringLiteral("%1 later")}});

    QTest::newRow("state nothing changed") << Message(StatePush{});
    {
        // The present set decides which slices the push speaks of, and the values only say what
        // they hold. Here members is named with a value and settings is named without one, and the
        // parser has to rebuild both facts.
        StatePush p;
        p.slices.values.members = QList<MemberStatus>{member(QStringLiteral("z"))};
        p.slices.present = {QStringLiteral("members"), QStringLiteral("settings")};  // settings: now absent
        QTest::newRow("state some slices") << Message(p);
    }
    {
        StatePush p;
        p.overview = StatusOverview{};
        p.sessionLocked = false;
        // emplace(std::nullopt) fills the outer optional with an empty inner one, which means
        // "mentioned and cleared". Assigning std::nullopt would empty the outer one instead, which
        // means "not mentioned", and the row would test nothing new.
        p.updateNotice.emplace(std::nullopt);
        p.crashReportingConsent.emplace(std::nullopt);
        p.inputAccess.emplace(std::nullopt);
        QTest::newRow("state cleared notice, consent and input access") << Message(p);
    }
    {
        StatePush p;
        // A report without any deadlines is not the same as no report: the first says that nothing
        // is pending, the second leaves the old deadlines standing.
        p.deadlines = DeadlinesReport{{}, std::nullopt};
        p.crashReportingConsent.emplace(CrashReportingConsent::allowed);
        QTest::newRow("state deadlines only") << Message(p);
    }
    QTest::newRow("state full") << Message(fullPush());
}

void TestProtocol::roundTrip()
{
    QFETCH(Message, message);
    const QByteArray line = serialize(message);
    QVERIFY(line.endsWith('\n'));
    // parse() is given the line without its terminator, just as LineReader::next() hands lines
    // out, so the newline that serialize() added is cut off first.
    const Message back = parse(line.chopped(1));
    QVERIFY2(back == message, line.constData());
    // Written as Qt writes the same JSON: keys in order, the same numbers and escapes.
    QCOMPARE(line, QJsonDocument::fromJson(line).toJson(QJsonDocument::Compact) + '\n');
}

// These rows fix the exact bytes, which a round trip cannot do: if writer and reader both changed
// a key in the same way, roundTrip() would still pass. Keys come out in alphabetical order at each
// level, so "type" follows "peer" and "protocol". A successful reply has no "error" key at all.
void TestProtocol::linesAsWritten_data()
{
    QTest::addColumn<Message>("message");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("hello") << Message(Hello{version, QStringLiteral("trevalo")})
                           << QByteArray(R"({"peer":"trevalo","protocol":1,"type":"hello"})");
    QTest::newRow("request")
        << Message(Request{12, Command{QStringLiteral("setDiscovery"), QJsonObject{{"enabled"_L1, false}}}})
        << QByteArray(R"({"args":{"enabled":false},"command":"setDiscovery","id":12,"type":"request"})");
    QTest::newRow("reply ok") << Message(Reply{7, std::nullopt})
                              << QByteArray(R"({"id":7,"ok":true,"type":"reply"})");
    QTest::newRow("reply error")
        << Message(Reply{7, IPCFailure{QStringLiteral("busy"), QStringLiteral("a \"b\"")}})
        << QByteArray(R"({"error":{"code":"busy","detail":"a \"b\""},"id":7,"ok":false,"type":"reply"})");
    QTest::newRow("state nothing changed")
        << Message(StatePush{}) << QByteArray(R"({"full":false,"slices":{},"type":"state"})");
    // One push with all three meanings in it. config has a value, settings is present without one
    // and is written as null, and the overview and the consent are not mentioned, so their keys
    // are left out. The deadlines are given as 3 then 1 and come out ordered by id, 1 then 3. The
    // unset last part of config gets no key either.
    StatePush p;
    p.slices.values.config = NodeConfig{QStringLiteral(":1"), true, std::nullopt};
    p.slices.present = {QStringLiteral("config"), QStringLiteral("settings")};
    p.deadlines = DeadlinesReport{{{3, 42.5}, {1, 7}}, std::nullopt};
    p.sessionLocked = true;
    p.updateNotice.emplace(std::nullopt);
    QTest::newRow("state")
        << Message(p)
        << QByteArray(
               R"({"deadlines":{"incoming":[{"id":1,"secondsLeft":7},{"id":3,"secondsLeft":42.5}],"outgoing":null},)"
               R"("full":false,"sessionLocked":true,"slices":{"config":{"discovery":true,"listenAddress":":1"},)"
               R"("settings":null},"type":"state","updateNotice":null})");
}

// What each message looks like on the wire.
void TestProtocol::linesAsWritten()
{
    QFETCH(Message, message);
    QFETCH(QByteArray, line);
    // The newline is added here so that the expected lines in the table can stay free of it.
    QCOMPARE(serialize(message), line + '\n');
}

// The field column is the path at which decoding must stop, with dots for nesting and brackets for
// list positions. It is empty where there is no field to blame, because the input as a whole is
// not one JSON object. A row should break just the thing it names, or the error may point at
// another field.
void TestProtocol::badLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("field");

    QTest::newRow("garbage bytes") << QByteArray("\xff\xfe\x01\x02", 4) << QString();
    // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 is a plain "(" and cannot continue it. The
    // line must be refused as a whole rather than have the bad byte replaced.
    QTest::newRow("invalid utf-8 in a string")
        << QByteArray("{\"type\":\"hello\",\"peer\":\"\xc3\x28\",\"protocol\":1}") << QString();
    QTest::newRow("truncated") << QByteArray(R"({"type":"reply","id":3,"ok":tr)") << QString();
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("array") << QByteArray("[1,2]") << QString();
    QTest::newRow("two objects") << QByteArray(R"({"type":"hello"}{"type":"hello"})") << QString();
    QTest::newRow("no type") << QByteArray(R"({"id":1})") << QStringLiteral("type");
    QTest::newRow("type number") << QByteArray(R"({"type":3})") << QStringLiteral("type");
    QTest::newRow("unknown type") << QByteArray(R"({"type":"gossip"})") << QStringLiteral("type");
    // Relies on the current protocol number being 1, which linesAsWritten() also spells out. If
    // the version constant is raised, this row and the literal hello lines have to change with it.
    QTest::newRow("wrong protocol") << QByteArray(R"({"type":"hello","protocol":2,"peer":"x"})")
                                    << QStringLiteral("protocol");
    QTest::newRow("protocol as text")
        << QByteArray(R"({"type":"hello","protocol":"1","peer":"x"})") << QStringLiteral("protocol");
    QTest::newRow("hello without peer")
        << QByteArray(R"({"type":"hello","protocol":1})") << QStringLiteral("peer");
    QTest::newRow("request without id")
        << QByteArray(R"({"type":"request","command":"x"})") << QStringLiteral("id");
    QTest::newRow("request negative id")
        << QByteArray(R"({"type":"request","id":-1,"command":"x"})") << QStringLiteral("id");
    QTest::newRow("request id as text")
        << QByteArray(R"({"type":"request","id":"7","command":"x"})") << QStringLiteral("id");
    QTest::newRow("request fractional id")
        << QByteArray(R"({"type":"request","id":7.5,"command":"x"})") << QStringLiteral("id");
    // 1e17 is a whole number but lies above 2^53 = 9007199254740992, where neighbouring integers
    // share one double. Two different requests could then end up with the same id.
    QTest::newRow("request id past 2^53")
        << QByteArray(R"({"type":"request","id":1e17,"command":"x"})") << QStringLiteral("id");
    QTest::newRow("request without command")
        << QByteArray(R"({"type":"request","id":1})") << QStringLiteral("command");
    QTest::newRow("request empty command")
        << QByteArray(R"({"type":"request","id":1,"command":""})") << QStringLiteral("command");
    QTest::newRow("request args array")
        << QByteArray(R"({"type":"request","id":1,"command":"x","args":[]})") << QStringLiteral("args");
    QTest::newRow("reply without ok") << QByteArray(R"({"type":"reply","id":1})") << QStringLiteral("ok");
    QTest::newRow("reply failed without error")
        << QByteArray(R"({"type":"reply","id":1,"ok":false})") << QStringLiteral("error");
    QTest::newRow("reply error without code")
        << QByteArray(R"({"type":"reply","id":1,"ok":false,"error":{"detail":""}})")
        << QStringLiteral("error.code");
    QTest::newRow("state without full") << QByteArray(R"({"type":"state"})") << QStringLiteral("full");
    // A slice name the parser doesn't know is an error, not something to skip. Adding a slice on
    // the sending side alone therefore makes the receiver refuse the whole line.
    QTest::newRow("unknown slice") << QByteArray(R"({"type":"state","full":false,"slices":{"screens":[]}})")
                                   << QStringLiteral("slices.screens");
    QTest::newRow("slices array") << QByteArray(R"({"type":"state","full":false,"slices":[]})")
                                  << QStringLiteral("slices");
    // A 1 does not pass for true: flags must be JSON booleans. The expected path also shows that
    // list positions count from zero.
    QTest::newRow("bad member deep") << QByteArray(
        R"({"type":"state","full":true,"slices":{"members":[{"id":"a","name":"","detail":"","online":1,"inputAvailable":true,"isThisMac":false}]}})")
                                     << QStringLiteral("slices.members[0].online");
    QTest::newRow("bad overview chip")
        << QByteArray(R"({"type":"state","full":false,"overview":{"chip":{"kind":"odd"}}})")
        << QStringLiteral("overview.chip.kind");
    QTest::newRow("deadlines array") << QByteArray(R"({"type":"state","full":false,"deadlines":[]})")
                                     << QStringLiteral("deadlines");
    QTest::newRow("negative seconds") << QByteArray(
        R"({"type":"state","full":false,"deadlines":{"incoming":[{"id":1,"secondsLeft":-0.5}]}})")
                                      << QStringLiteral("deadlines.incoming[0].secondsLeft");
    // Both entries are fine by themselves. The error names the second one, index 1, because only
    // there does the id turn out to be taken.
    QTest::newRow("duplicate request id") << QByteArray(
        R"({"type":"state","full":false,"deadlines":{"incoming":[{"id":1,"secondsLeft":1},{"id":1,"secondsLeft":2}]}})")
                                          << QStringLiteral("deadlines.incoming[1].id");
    QTest::newRow("deadline without id")
        << QByteArray(R"({"type":"state","full":false,"deadlines":{"incoming":[{"secondsLeft":1}]}})")
        << QStringLiteral("deadlines.incoming[0].id");
    QTest::newRow("outgoing as text")
        << QByteArray(R"({"type":"state","full":false,"deadlines":{"outgoing":"5"}})")
        << QStringLiteral("deadlines.outgoing");
    QTest::newRow("outgoing negative")
        << QByteArray(R"({"type":"state","full":false,"deadlines":{"outgoing":-3}})")
        << QStringLiteral("deadlines.outgoing");
    // An empty object is not a way to clear the notice. That takes null; an object has to bring
    // its version.
    QTest::newRow("bad update notice") << QByteArray(R"({"type":"state","full":false,"updateNotice":{}})")
                                       << QStringLiteral("updateNotice.version");
    QTest::newRow("unknown consent") << QByteArray(
        R"({"type":"state","full":false,"crashReportingConsent":"later"})")
                                     << QStringLiteral("crashReportingConsent");
    QTest::newRow("session lock as text")
        << QByteArray(R"({"type":"state","full":false,"sessionLocked":"no"})")
        << QStringLiteral("sessionLocked");
    QTest::newRow("unknown input access")
        << QByteArray(R"({"type":"state","full":false,"inputAccess":"maybe"})")
        << QStringLiteral("inputAccess");
    QTest::newRow("input access as flag")
        << QByteArray(R"({"type":"state","full":false,"inputAccess":true})") << QStringLiteral("inputAccess");
}

void TestProtocol::badLines()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, field);
    // Only json::DecodeError counts as a refusal. An exception of another type is not caught here,
    // so it cannot pass for one.
    try {
        (void)parse(line);
    } catch (const json::DecodeError& e) {
        QCOMPARE(e.field, field);
        // The wording is left open, but there must be some, so that a refusal never arrives
        // without a reason.
        QVERIFY(!e.problem.isEmpty());
        return;
    }
    QFAIL("parsed a bad line");
}

// Each line is complete and valid apart from the one text that is filled in, so an error can only
// come from that text's length. The rows take the limit through slices, nested lists, the update
// notice and the reply error, since each of them reads its texts at a different path.
void TestProtocol::textsHaveALengthLimit_data()
{
    QTest::addColumn<QString>("line");  // %1 stands for the text
    QTest::addColumn<QString>("field");
    QTest::addColumn<QChar>("unit");

    const QChar letter(u'x');
    // U+0301 takes two bytes in UTF-8 and has no width of its own. 4096 of them make 8192 bytes
    // and hardly one visible character, yet must be accepted, so the limit counts QChar units, not
    // bytes or what the eye sees.
    const QChar combiningAcute(0x0301);
    QTest::newRow("member name")
        << uR"({"type":"state","full":false,"slices":{"members":[{"id":"a","name":"%1","detail":"","online":true,"inputAvailable":true,"isThisMac":false}]}})"_s
        << u"slices.members[0].name"_s << letter;
    QTest::newRow("caption of combining marks")
        << uR"({"type":"state","full":false,"slices":{"requests":[{"id":1,"requesterID":"r","requesterName":"n","caption":"%1","code":"k"}]}})"_s
        << u"slices.requests[0].caption"_s << combiningAcute;
    QTest::newRow("glimmet name")
        << uR"({"type":"state","full":false,"slices":{"catalogue":{"status":"ready","chosenID":"","mode":"same","glimmets":[{"id":"g","name":"%1","builtin":true}]}}})"_s
        << u"slices.catalogue.glimmets[0].name"_s << letter;
    QTest::newRow("screen label")
        << uR"({"type":"state","full":false,"slices":{"arrangement":{"members":[{"id":"m","name":"M","availability":"available"}],"screens":[{"id":"s","deviceID":"m","frame":{"x":0,"y":0,"width":10,"height":10},"sizeSource":"Reported","label":"%1","disconnected":false}]}}})"_s
        << u"slices.arrangement.screens[0].label"_s << letter;
    QTest::newRow("release notes")
        << uR"({"type":"state","full":false,"updateNotice":{"version":"2","releaseNotes":"%1"}})"_s
        << u"updateNotice.releaseNotes"_s << letter;
    QTest::newRow("failure detail")
        << uR"({"type":"reply","id":1,"ok":false,"error":{"code":"busy","detail":"%1"}})"_s
        << u"error.detail"_s << letter;
}

void TestProtocol::textsHaveALengthLimit()
{
    QFETCH(QString, line);
    QFETCH(QString, field);
    QFETCH(QChar, unit);
    // The text at the limit is parsed outside the try block: a throw there fails the test and
    // shows that the limit is too tight or the line itself is wrong. Only then is one more unit
    // added, 4097 in all, which has to be refused.
    const QString longest(json::maxTextLength, unit);
    (void)parse(line.arg(longest).toUtf8());
    try {
        (void)parse(line.arg(longest + unit).toUtf8());
    } catch (const json::DecodeError& e) {
        QCOMPARE(e.field, field);
        // The number is spelled out here while the text is built from json::maxTextLength, so a
        // new limit needs an edit in this line too.
        QCOMPARE(e.problem, QStringLiteral("longer than 4096 characters"));
        return;
    }
    QFAIL("parsed a text longer than the limit");
}

// In a full push a missing key means "absent", whereas in a partial one it means "unchanged". The
// parser makes that difference explicit by filling in every part, so whoever applies the push need
// not look at the full flag.
void TestProtocol::minimalFullPushMeansEverythingAbsent()
{
    const auto push = std::get<StatePush>(parse(R"({"type":"state","full":true})"));
    QVERIFY(push.full);
    QCOMPARE(push.slices.present, allSliceNames());
    QVERIFY(push.overview == StatusOverview{});
    QVERIFY(push.deadlines == DeadlinesReport{});
    // The outer optional is set and the inner one is empty: the notice is spoken of and cleared.
    // An empty outer optional would leave an old notice on show after a full push.
    QVERIFY(push.updateNotice.has_value() && !push.updateNotice->has_value());
    QVERIFY(push.crashReportingConsent.has_value() && !push.crashReportingConsent->has_value());
    // The lock state has no third value, so a missing key becomes false rather than null.
    QCOMPARE(push.sessionLocked, std::optional<bool>(false));
    QVERIFY(push.inputAccess.has_value() && !push.inputAccess->has_value());

    // Starts from filled slices on purpose. With empty ones the comparison below would hold even
    // if applyTo() did nothing.
    NodeSlices slices = someSlices();
    push.slices.applyTo(slices);
    QVERIFY(slices == NodeSlices{});
}

// The counterpart of the minimal full push: with full set to false, what the line leaves out must
// stay empty in the push and untouched in the slices.
void TestProtocol::partialPushNullAndMissing()
{
    const auto push = std::get<StatePush>(parse(
        R"({"type":"state","full":false,"slices":{"members":null,"config":{"listenAddress":"x:2","discovery":false}},"updateNotice":null})"));
    // members counts as present although its value is null. The set is what lets applyTo() tell a
    // cleared slice from one the line never named.
    QCOMPARE(push.slices.present, (QSet<QString>{QStringLiteral("members"), QStringLiteral("config")}));
    QVERIFY(!push.overview);
    QVERIFY(!push.deadlines);
    QVERIFY(!push.crashReportingConsent);
    QVERIFY(!push.sessionLocked);
    QVERIFY(!push.inputAccess);
    QVERIFY(push.updateNotice.has_value() && !push.updateNotice->has_value());

    const NodeSlices before = someSlices();
    NodeSlices slices = before;
    push.slices.applyTo(slices);
    QVERIFY(!slices.members);                                                            // null: now absent
    QVERIFY(slices.config == (NodeConfig{QStringLiteral("x:2"), false, std::nullopt}));  // replaced
    QVERIFY(slices.configurator == before.configurator);                                 // missing: unchanged
    QVERIFY(slices.requests == before.requests);
    QVERIFY(slices.catalogue == before.catalogue);
    QVERIFY(slices.settings == before.settings);
}

void TestProtocol::deadlinesFromReport()
{
    // One instant serves as the base for all the sums below, so the results are exact and don't
    // depend on how long the test takes.
    const Instant received = MonotonicClock::now();
    const DeadlinesReport report{{{3, 2.5}, {8, 0}}, 61.25};
    // A report carries seconds left rather than points in time, so it has to be tied to the moment
    // of receipt. 2.5 becomes received + 2500 ms, and 0 becomes received itself.
    const JoinDeadlines d = report.at(received);
    QCOMPARE(d.incoming.size(), 2);
    QVERIFY(d.incoming.value(3) == received + std::chrono::milliseconds(2500));
    QVERIFY(d.incoming.value(8) == received);
    QVERIFY(d.outgoing == received + std::chrono::milliseconds(61250));
    // Seconds left are rounded up: 2.5 gives 3, and below, 61.25 - 61 = 0.25 still gives 1. A
    // countdown thus doesn't show 0 while time remains.
    QCOMPARE(d.secondsLeft(3, received), 3);
    QCOMPARE(d.outgoingSecondsLeft(received + std::chrono::seconds(61)), 1);

    // A report built in code with nonsense must not wrap the clock around.
    const JoinDeadlines odd = DeadlinesReport{{{1, -5}, {2, 1e300}, {3, qQNaN()}}, std::nullopt}.at(received);
    // Negative and not-a-number inputs read as no time left. 1e300 seconds is far beyond what an
    // integer tick count can hold, and converting it unchecked could give any value, even one in
    // the past, so it must still read as time left.
    QCOMPARE(odd.secondsLeft(1, received), 0);
    QVERIFY(odd.secondsLeft(2, received) > 0);
    QCOMPARE(odd.secondsLeft(3, received), 0);
    QVERIFY(!odd.outgoing);
}

// The newline is the frame of the protocol, so line breaks inside a text must leave as JSON
// escapes. A raw one would make LineReader cut the message in two.
void TestProtocol::serializedLineHasOneNewline()
{
    const QByteArray line =
        serialize(Reply{1, IPCFailure{QStringLiteral("x"), QStringLiteral("two\nlines\r\n")}});
    QCOMPARE(line.count('\n'), 1);
    QVERIFY(line.endsWith('\n'));
    const auto reply = std::get<Reply>(parse(line.chopped(1)));
    QCOMPARE(reply.error->detail, QStringLiteral("two\nlines\r\n"));
}

// argKeys lists the exact argument names in sorted order, so an extra key fails a row just as a
// missing one does.
void TestProtocol::commands_data()
{
    QTest::addColumn<IPCRequest>("request");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("argKeys");

    QTest::newRow("pause") << IPCRequest::pauseSharing() << "pauseSharing" << QStringList{};
    QTest::newRow("resume") << IPCRequest::resumeSharing() << "resumeSharing" << QStringList{};
    QTest::newRow("joinNode") << IPCRequest::joinNode(NodeID{QStringLiteral("n")}) << "joinNode"
                              << QStringList{"node"};
    QTest::newRow("joinByAddress") << IPCRequest::joinByAddress(QStringLiteral("h:1 ")) << "joinByAddress"
                                   << QStringList{"address"};
    QTest::newRow("approve") << IPCRequest::approveJoin(3) << "approveJoin" << QStringList{"requestID"};
    QTest::newRow("reject") << IPCRequest::rejectJoin(4) << "rejectJoin" << QStringList{"requestID"};
    QTest::newRow("cancel") << IPCRequest::cancelJoin() << "cancelJoin" << QStringList{};
    QTest::newRow("leave") << IPCRequest::leaveGroup() << "leaveGroup" << QStringList{};
    QTest::newRow("removeMember") << IPCRequest::removeMember(NodeID{QStringLiteral("m")}) << "removeMember"
                                  << QStringList{"node"};
    QTest::newRow("discovery") << IPCRequest::setDiscovery(true) << "setDiscovery" << QStringList{"enabled"};
    QTest::newRow("toggle chord") << IPCRequest::setLayoutToggle(ctrlSpace()) << "setLayoutToggle"
                                  << QStringList{"chord"};
    // Without a chord the key is left out altogether rather than sent as null, and the missing key
    // has to be read back as a request without a chord.
    QTest::newRow("toggle detected") << IPCRequest::setLayoutToggle(std::nullopt) << "setLayoutToggle"
                                     << QStringList{};
}

// Checks commandFor() and ipcRequestOf() as inverses of each other. The name and the argument keys
// are compared first, because a pair of matching mistakes in both functions would still give back
// an equal request.
void TestProtocol::commands()
{
    QFETCH(IPCRequest, request);
    QFETCH(QString, name);
    QFETCH(QStringList, argKeys);
    const Command command = commandFor(request);
    QCOMPARE(command.name, name);
    QStringList keys = command.args.keys();
    keys.sort();
    QCOMPARE(keys, argKeys);
    // Through the wire, as the node sees it.
    const auto sent = std::get<Request>(parse(serialize(Request{5, command}).chopped(1)));
    const auto back = ipcRequestOf(sent.command);
    QVERIFY(back.has_value());
    QVERIFY(*back == request);
}

// An empty result means "not an IPC request" and is no error: the caller must then deal with the
// command in some other way. The last name is no command at all and gets the same answer.
void TestProtocol::otherCommandsAreNoIPCRequests()
{
    // The test method commands() doesn't get in the way here, since a name before :: is looked up
    // among namespaces and types only.
    for (const QString& name :
         {commands::setZarpSettings, commands::setClipboardSharing, commands::setListenAddress,
          commands::removeNode, commands::lockSession, commands::unlockSession, QStringLiteral("kind")})
        QVERIFY2(!ipcRequestOf(Command{name, QJsonObject{{QStringLiteral("address"), QStringLiteral("x")}}}),
                 qPrintable(name));
}

// Once the name is known, a bad argument throws instead of giving an empty result. The path starts
// with "args.", as the argument sits in the request.
void TestProtocol::badCommandArguments()
{
    try {
        (void)ipcRequestOf(Command{QStringLiteral("approveJoin"),
                                   QJsonObject{{QStringLiteral("requestID"), QStringLiteral("3")}}});
        QFAIL("accepted a text request id");
    } catch (const json::DecodeError& e) {
        QCOMPARE(e.field, QStringLiteral("args.requestID"));
    }
    // A "kind" smuggled into the arguments cannot turn one command into another.
    const auto r = ipcRequestOf(Command{QStringLiteral("pauseSharing"),
                                        QJsonObject{{QStringLiteral("kind"), QStringLiteral("leaveGroup")}}});
    QVERIFY(r && *r == IPCRequest::pauseSharing());
}

// next() gives nothing until a newline has arrived, and asking too early must not lose the bytes
// gathered so far. The third chunk ends one line and starts another, so the rest has to be kept
// for the chunk after it.
void TestProtocol::lineReaderSplitsChunks()
{
    LineReader reader;
    reader.append(R"({"type":"rep)");
    QVERIFY(!reader.next());
    reader.append(R"(ly","id":1,)");
    QVERIFY(!reader.next());
    reader.append("\"ok\":true}\n{\"type\"");
    const auto line = reader.next();
    QVERIFY(line);
    QCOMPARE(*line, QByteArray(R"({"type":"reply","id":1,"ok":true})"));
    QVERIFY(!reader.next());
    reader.append(":\"hello\",\"protocol\":1,\"peer\":\"p\"}\n");
    QCOMPARE(reader.next(), std::optional<QByteArray>(R"({"type":"hello","protocol":1,"peer":"p"})"));
    QVERIFY(!reader.next());
}

void TestProtocol::lineReaderSeveralLinesInOneChunk()
{
    LineReader reader;
    reader.append("a\nbb\n\nccc\ndd");
    QCOMPARE(reader.next(), std::optional<QByteArray>("a"));
    QCOMPARE(reader.next(), std::optional<QByteArray>("bb"));
    // Two newlines in a row give an empty line, which is a result like any other. Callers must
    // test the optional, not the line's length, to know when to stop.
    QCOMPARE(reader.next(), std::optional<QByteArray>(""));
    QCOMPARE(reader.next(), std::optional<QByteArray>("ccc"));
    QVERIFY(!reader.next());
    reader.append("d\n");
    QCOMPARE(reader.next(), std::optional<QByteArray>("ddd"));
    QVERIFY(!reader.next());
}

// Only the newline is taken off. The carriage return stays in the line and does no harm to
// parsing, because JSON counts it as white space.
void TestProtocol::lineReaderKeepsCarriageReturn()
{
    LineReader reader;
    reader.append("{\"type\":\"reply\",\"id\":2,\"ok\":true}\r\n");
    const auto line = reader.next();
    QVERIFY(line);
    QVERIFY(line->endsWith('\r'));
    QVERIFY(std::get<Reply>(parse(*line)) == (Reply{2, std::nullopt}));
}

// The limit applies to the line without its newline: exactly maxLineBytes pass, one more throws.
// An unfinished line counts as well, so a peer that sends no newline cannot make the buffer grow
// without end. In the last row the good line is still handed out before the throw.
void TestProtocol::lineReaderLimits_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("throws");
    QTest::addColumn<int>("lines");

    const QByteArray atLimit(maxLineBytes, 'x');
    const QByteArray overLimit(maxLineBytes + 1, 'x');
    QTest::newRow("line at the limit") << atLimit + "\n" << false << 1;
    QTest::newRow("unterminated tail at the limit") << atLimit << false << 0;
    QTest::newRow("oversize line with newline") << overLimit + "\n" << true << 0;
    QTest::newRow("oversize unterminated tail") << overLimit << true << 0;
    QTest::newRow("good line then oversize tail") << "ok\n" + overLimit << true << 1;
}

void TestProtocol::lineReaderLimits()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, throws);
    QFETCH(int, lines);
    LineReader reader;
    // Fed in pieces so the limit is checked across chunks too.
    const qsizetype piece = 1 << 20;
    int got = 0;
    bool threw = false;
    try {
        for (qsizetype at = 0; at < bytes.size(); at += piece) {
            reader.append(bytes.mid(at, piece));
            // One chunk can complete several lines, so the reader is drained before the next
            // append().
            while (auto line = reader.next()) {
                QVERIFY(line->size() <= maxLineBytes);
                ++got;
            }
        }
    } catch (const ProtocolError&) {
        // The catch stands around both append() and next(), so the test doesn't care which of them
        // notices the oversize line. What was counted before the throw is kept in got.
        threw = true;
    }
    QCOMPARE(threw, throws);
    QCOMPARE(got, lines);
}

// No application object is created, as nothing here needs an event loop. The include below brings
// in the meta-object code, which is needed because the Q_OBJECT class lives in a .cpp file.
QTEST_APPLESS_MAIN(TestProtocol)
#include "tst_protocol.moc"
