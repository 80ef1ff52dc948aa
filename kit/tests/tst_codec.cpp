/*
 * Checks the JSON codec in both directions: values are encoded, sent through text and decoded
 * again, and malformed input has to fail with the exact path of the offending field. The helpers
 * `roundTrip`, `decodes` and `rejects` each add a table row holding a closure with its own input,
 * so one table can mix many types. The three table-driven tests merely fetch that closure and call
 * it. Two further tests build their values in code, for omitted optionals and for numbers that
 * JSON text cannot express.
 */
#include "kit/Link/JsonCodec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <functional>

using namespace kit;

using Check = std::function<void()>;
// Qt Test keeps table cells by their meta type, so the closure type has to be known to Qt. The
// macro specialises a Qt template, which is why it stands at global scope and before the first
// table.
Q_DECLARE_METATYPE(Check)

namespace {

// Any JSON text as a value (the document parser only takes objects and arrays at the top).
QJsonValue jsonOf(const QByteArray& text)
{
    // The brackets make a bare value parseable: `"node-7"` becomes `["node-7"]`, and the single
    // element is returned.
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson("[" + text + "]", &error);
    // The size check catches text such as `1,2`, which is valid once wrapped but is two values. A
    // typo in a table ends the program here, so it cannot pass for a rejection by the codec.
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        qFatal("bad JSON in a test table: %s", text.constData());
    return doc.array().at(0);
}

// Through text and back, the way a value crosses the socket.
QJsonValue throughText(const QJsonValue& value)
{
    // Compact output of the value 5 is `[5]`; cutting one byte at either end leaves `5`, which
    // `jsonOf` wraps again. This relies on the compact form, since the indented one has line
    // breaks around the value.
    return jsonOf(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).sliced(1).chopped(1));
}

// A row that encodes `value`, compares with `expected` when given, and decodes it back.
template <typename T>
void roundTrip(const char* name, T value, const QByteArray& expected = {})
{
    // The captures are copies because the row runs after the `_data` function has returned. Copies
    // also let a caller change its variable and add another row from it. A failing `QCOMPARE`
    // returns from the closure, so it has to return void.
    QTest::newRow(name) << Check([value, expected] {
        const QJsonValue encoded = json::encode(value);
        // Both sides are compared as parsed JSON, so key order and spacing do not matter, but a
        // missing or extra key fails. Rows without expected text prove only that encoding and
        // decoding agree with each other, not what the wire format looks like.
        if (!expected.isEmpty())
            QCOMPARE(encoded, jsonOf(expected));
        const T decoded = json::decode<T>(throughText(encoded), QStringLiteral("x"));
        // The encoded JSON is the failure message, as the types have no printer here that would
        // show what went wrong.
        QVERIFY2(decoded == value,
                 QJsonDocument(QJsonArray{encoded}).toJson(QJsonDocument::Compact).constData());
    });
}

// A row that decodes `text` as T and expects the decoded value.
template <typename T>
void decodes(const char* name, const QByteArray& text, T expected)
{
    // This goes one way because such input need not come back unchanged: an unknown device kind
    // decodes to `other` and would be written as that.
    QTest::newRow(name) << Check([text, expected] {
        const T decoded = json::decode<T>(jsonOf(text), QString());
        QVERIFY(decoded == expected);
    });
}

// A row that decodes `text` as T and expects a DecodeError on `field`.
template <typename T>
void rejects(const char* name, const QByteArray& text, const QString& prefix, const QString& field)
{
    // `prefix` is the path of the value being decoded and `field` the full path expected in the
    // error, so `overview.focusNode` with a missing `kind` must report `overview.focusNode.kind`.
    // An exception of another type is not caught here.
    QTest::newRow(name) << Check([text, prefix, field] {
        try {
            (void)json::decode<T>(jsonOf(text), prefix);
        } catch (const json::DecodeError& e) {
            // The path must match exactly, and the message from `what()` must contain it, so that
            // a log line alone shows which field was bad.
            QCOMPARE(e.field, field);
            QVERIFY(!e.problem.isEmpty());
            QVERIFY(QString::fromStdString(e.what()).contains(field));
            return;
        }
        // Reached when decoding did not throw; the return in the handler keeps a proper rejection
        // from getting here.
        QFAIL("decoded without an error");
    });
}

// `value()` throws if `make` refuses the pair, so a table cannot contain an invalid chord by
// mistake. Invalid ones have to be written as JSON text in `badInputs_data`.
Chord chord(std::uint16_t key, std::uint32_t mods) { return Chord::make(key, ChordModifiers{mods}).value(); }

MemberStatus member(const QString& id, bool online)
{
    // `inputAvailable` is the opposite of `online`, so a codec that swapped the two would be
    // caught. For "a" they are true and false, for "b" false and true. `os` stays unset, which
    // leaves an absent optional in the full slices.
    MemberStatus m;
    m.id = NodeID{id};
    m.name = QStringLiteral("Desk ") + id;
    m.detail = QStringLiteral("detail ") + id;
    m.online = online;
    m.inputAvailable = !online;
    m.isThisMac = id == QLatin1String("a");
    m.model = QStringLiteral("Tower");
    return m;
}

NodeSlices fullSlices()
{
    // Several rows take a single slice from this value by dereferencing its optional, so the
    // configurator, config, network access, settings and catalogue must stay set. Changing a value
    // here changes those rows as well.
    NodeSlices s;
    ConfiguratorStatus c;
    c.ready = true;
    // A waiting join has a target and a code but no failure; the last member stays empty.
    c.join = JoinStatus{JoinStatus::Kind::waiting, QStringLiteral("10.0.0.2"), QStringLiteral("ABCDEF"), {}};
    c.searching = true;
    c.detectedLayoutToggle = chord(49, ChordModifiers::control);
    c.listeningAddress = QStringLiteral("0.0.0.0:4000");
    s.configurator = c;
    s.members = QList<MemberStatus>{member(QStringLiteral("a"), true), member(QStringLiteral("b"), false)};
    s.discovered = QList<DiscoveredNode>{{NodeID{QStringLiteral("n1")}, QStringLiteral("Lab"), 3, false}};
    s.requests = QList<JoinRequestStatus>{
        {9, QStringLiteral("r"), QStringLiteral("Kim"), QStringLiteral("cap"), QStringLiteral("XYZ123")}};
    s.networkAccess = NetworkAccessStatus{{{QStringLiteral("eth0"),
                                            QStringLiteral("Wired"),
                                            {QStringLiteral("10.0.0.1"), QStringLiteral("fe80::1")}}}};
    // The switches alternate so that swapping two neighbours shows up. 1500.5 has an exact binary
    // form, so it can be compared for equality after the round trip, and it proves that the speed
    // is not cut to an integer.
    s.settings = NodeSettings{1500.5, true, false, true, false, true, false};
    // Key code 0 is A, so this chord also catches a codec that takes zero for a missing key.
    s.config = NodeConfig{QStringLiteral(":4000"), true, chord(0, ChordModifiers::option)};
    GlimmetCatalogueState catalogue;
    catalogue.status = GlimmetCatalogueStatus::ready;
    catalogue.glimmets = {CatalogueGlimmet{QStringLiteral("spiral"),
                                           QStringLiteral("Spiral"),
                                           GlimmetDeclaration{QStringLiteral("1.0"), true, {}, {}, {}},
                                           {}}};
    catalogue.chosenID = QStringLiteral("spiral");
    s.catalogue = catalogue;
    return s;
}

}  // namespace

class TestCodec : public QObject {
    Q_OBJECT

private slots:
    // The three pairs of slots differ in what their rows assert, not in how they run: here the
    // value must survive a round trip.
    void roundTrips_data();
    void roundTrips()
    {
        QFETCH(Check, check);
        check();
    }
    // These rows pin down the deviations a reader accepts, such as unknown keys or nulls. Making
    // the decoder stricter about them would break peers that send them.
    void lenientDecodes_data();
    void lenientDecodes()
    {
        QFETCH(Check, check);
        check();
    }
    // These rows pin down the error path as well as the refusal, so renaming a JSON key or
    // changing the decoding order can fail them.
    void badInputs_data();
    void badInputs()
    {
        QFETCH(Check, check);
        check();
    }
    void absentOptionalsAreOmitted();
    void nonFiniteNumbersAreRejected();
};

void TestCodec::roundTrips_data()
{
    // The column has to exist before the first row is added, because the helpers write straight
    // into the current table.
    QTest::addColumn<Check>("check");

    roundTrip("node id", NodeID{QStringLiteral("node-7")}, R"("node-7")");
    roundTrip("kind macMini", DeviceKind::macMini, R"("macMini")");
    roundTrip("kind macStudio", DeviceKind::macStudio, R"("macStudio")");
    roundTrip("kind macPro", DeviceKind::macPro, R"("macPro")");
    roundTrip("kind pc", DeviceKind::pc, R"("pc")");
    roundTrip("kind desktop", DeviceKind::desktop, R"("desktop")");
    roundTrip("kind laptop", DeviceKind::laptop, R"("laptop")");
    roundTrip("kind other", DeviceKind::other, R"("other")");
    roundTrip("device named", StatusDevice{QStringLiteral("Attic"), DeviceKind::pc},
              R"({"name":"Attic","kind":"pc"})");
    // A missing name is expressed by leaving the key out, not by an empty string or null.
    roundTrip("device this computer", StatusDevice{std::nullopt, DeviceKind::laptop}, R"({"kind":"laptop"})");

    roundTrip("chip hidden", StatusChip::of(StatusChip::Kind::hidden), R"({"kind":"hidden"})");
    roundTrip("chip unavailable", StatusChip::of(StatusChip::Kind::unavailable), R"({"kind":"unavailable"})");
    roundTrip("chip couldNotStart", StatusChip::of(StatusChip::Kind::couldNotStart),
              R"({"kind":"couldNotStart"})");
    roundTrip("chip paused", StatusChip::of(StatusChip::Kind::paused), R"({"kind":"paused"})");
    roundTrip("chip waitingForApproval", StatusChip::of(StatusChip::Kind::waitingForApproval),
              R"({"kind":"waitingForApproval"})");
    roundTrip("chip inputUnavailable", StatusChip::of(StatusChip::Kind::inputUnavailable),
              R"({"kind":"inputUnavailable"})");
    roundTrip("chip controlOnly", StatusChip::of(StatusChip::Kind::controlOnly), R"({"kind":"controlOnly"})");
    roundTrip("chip onlyThisMac", StatusChip::of(StatusChip::Kind::onlyThisMac), R"({"kind":"onlyThisMac"})");
    // Sharing is the chip kind that carries counts; the rows above expect nothing but `kind` for
    // the others.
    roundTrip("chip sharing", StatusChip::sharing(2, 5, false),
              R"({"kind":"sharing","online":2,"total":5,"uncounted":false})");
    roundTrip("chip sharing uncounted", StatusChip::sharing(0, 0, true),
              R"({"kind":"sharing","online":0,"total":0,"uncounted":true})");

    roundTrip("warning accessibility", StatusWarning::of(StatusWarning::Kind::accessibilityMissing),
              R"({"kind":"accessibilityMissing"})");
    roundTrip("warning controlOnly", StatusWarning::of(StatusWarning::Kind::controlOnly),
              R"({"kind":"controlOnly"})");
    roundTrip("warning couldNotStart", StatusWarning::couldNotStart(QStringLiteral("no input device")),
              R"({"kind":"couldNotStart","reason":"no input device"})");

    {
        // One variable serves three rows. `running` is absent in the first, false in the second
        // and true in the third, which tests that an unset value is kept apart from false.
        StatusOverview o;
        roundTrip(
            "overview default", o,
            R"({"chip":{"kind":"hidden"},"online":0,"total":0,"uncounted":false,"warnings":[],"needsPermissions":false})");
        o.chip = StatusChip::sharing(1, 3, false);
        o.thisMacName = QStringLiteral("Desk");
        o.thisMacKind = DeviceKind::desktop;
        o.inputSource = StatusDevice{std::nullopt, DeviceKind::desktop};
        o.focusNode = StatusDevice{QStringLiteral("Lap"), DeviceKind::laptop};
        o.online = 1;
        o.total = 3;
        o.running = false;
        o.warnings = {StatusWarning::of(StatusWarning::Kind::controlOnly),
                      StatusWarning::couldNotStart(QStringLiteral("r"))};
        o.needsPermissions = true;
        roundTrip("overview full", o);
        o.running = true;
        roundTrip("overview running", o);
    }

    // Modifiers travel as a bare number: shift 131072 plus command 1048576 gives 1179648.
    roundTrip("modifiers", ChordModifiers{ChordModifiers::shift | ChordModifiers::command}, "1179648");
    // Control 262144 plus shift 131072 gives 393216.
    roundTrip("chord", chord(49, ChordModifiers::control | ChordModifiers::shift),
              R"({"keyCode":49,"modifiers":393216})");
    roundTrip("chord all modifiers key 0", chord(0, ChordModifiers::all));
    // 127 is the highest key code a chord takes; `badInputs_data` expects 128 to be refused.
    roundTrip("chord key 127", chord(127, ChordModifiers::option));

    roundTrip("failure", IPCFailure{QStringLiteral("busy"), QStringLiteral("later")},
              R"({"code":"busy","detail":"later"})");
    // An empty detail is still written, although a reader also accepts a failure without that key.
    roundTrip("failure empty detail", IPCFailure{QStringLiteral("x"), {}}, R"({"code":"x","detail":""})");

    roundTrip("join waiting",
              JoinStatus{JoinStatus::Kind::waiting, QStringLiteral("t"), QStringLiteral("123456"), {}},
              R"({"kind":"waiting","target":"t","code":"123456"})");
    // The keys follow the kind: a waiting join writes `code`, a failed one writes `failure`, and
    // an accepted one writes neither.
    roundTrip("join failed",
              JoinStatus{JoinStatus::Kind::failed,
                         QStringLiteral("t"),
                         {},
                         IPCFailure{QStringLiteral("invalid_address"), QStringLiteral("d")}},
              R"({"kind":"failed","target":"t","failure":{"code":"invalid_address","detail":"d"}})");
    roundTrip("join accepted", JoinStatus{JoinStatus::Kind::accepted, QStringLiteral("t"), {}, {}},
              R"({"kind":"accepted","target":"t"})");

    roundTrip("configurator minimal", ConfiguratorStatus{}, R"({"ready":false,"searching":false})");
    roundTrip("configurator full", *fullSlices().configurator);
    roundTrip("config without chord", NodeConfig{QStringLiteral("a:1"), false, std::nullopt},
              R"({"listenAddress":"a:1","discovery":false})");
    roundTrip("config with chord", *fullSlices().config);

    {
        MemberStatus m = member(QStringLiteral("a"), true);
        m.os = QStringLiteral("Linux 6");
        roundTrip("member with model and os", m);
        // Resetting both optionals must remove their keys, while the empty-looking state of the
        // other members is still written out in full.
        m.model.reset();
        m.os.reset();
        roundTrip(
            "member without model and os", m,
            R"({"id":"a","name":"Desk a","detail":"detail a","online":true,"inputAvailable":false,"isThisMac":true})");
    }
    roundTrip("discovered", DiscoveredNode{NodeID{QStringLiteral("n")}, QStringLiteral("Lab"), 4, true},
              R"({"id":"n","name":"Lab","groupSize":4,"alone":true})");
    // 9007199254740992 is 2^53, the end of the range in which a double holds each integer exactly.
    // Ids travel as JSON numbers, so this is the largest one that must pass.
    roundTrip("join request",
              JoinRequestStatus{9007199254740992ull, QStringLiteral("r"), QStringLiteral("n"),
                                QStringLiteral("c"), QStringLiteral("k")},
              R"({"id":9007199254740992,"requesterID":"r","requesterName":"n","caption":"c","code":"k"})");
    roundTrip("interface",
              NetworkInterfaceStatus{
                  QStringLiteral("wlan0"), QStringLiteral("Wi-Fi"), {QStringLiteral("192.168.1.2")}},
              R"({"id":"wlan0","name":"Wi-Fi","addresses":["192.168.1.2"]})");
    roundTrip("network access empty", NetworkAccessStatus{}, R"({"interfaces":[]})");
    roundTrip("network access", *fullSlices().networkAccess);
    // 3000 is the upper end of the speed range and is itself allowed. The switches are the inverse
    // of those in `fullSlices`, so a switch stuck at one value fails in one of the two rows.
    roundTrip(
        "settings", NodeSettings{3000, false, true, false, true, false, true},
        R"({"zarpSpeed":3000,"systemTransitions":false,"cornerDrift":true,"cornerTilt":false,"physicalGlimmetSize":true,"relay":false,"relayConcealed":true})");
    roundTrip("settings fractional speed", *fullSlices().settings);
    roundTrip("catalogue", *fullSlices().catalogue);
    // Unlike optionals, lists and the chosen id are written even when empty, so a default
    // catalogue has its full set of keys.
    roundTrip(
        "catalogue empty", GlimmetCatalogueState{},
        R"({"status":"loading","glimmets":[],"favourites":[],"chosenID":"","mode":"same","newerBuiltins":[],"skipped":[]})");

    roundTrip("slices all absent", NodeSlices{}, "{}");
    roundTrip("slices all present", fullSlices());
    {
        // An empty list says there are no members, whereas an absent slice says nothing about
        // them. Merging the two would make a reader lose that difference.
        NodeSlices s;
        s.members = QList<MemberStatus>{};
        s.requests = QList<JoinRequestStatus>{};
        roundTrip("slices empty lists are not absent", s, R"({"members":[],"requests":[]})");
    }

    roundTrip("pauseSharing", IPCRequest::pauseSharing(), R"({"kind":"pauseSharing"})");
    roundTrip("resumeSharing", IPCRequest::resumeSharing(), R"({"kind":"resumeSharing"})");
    roundTrip("joinNode", IPCRequest::joinNode(NodeID{QStringLiteral("n")}),
              R"({"kind":"joinNode","node":"n"})");
    // The address passes through untouched; trimming it is not the codec's job.
    roundTrip("joinByAddress keeps blanks", IPCRequest::joinByAddress(QStringLiteral(" 10.0.0.1 ")),
              R"({"kind":"joinByAddress","address":" 10.0.0.1 "})");
    roundTrip("approveJoin", IPCRequest::approveJoin(5), R"({"kind":"approveJoin","requestID":5})");
    roundTrip("rejectJoin", IPCRequest::rejectJoin(6), R"({"kind":"rejectJoin","requestID":6})");
    roundTrip("cancelJoin", IPCRequest::cancelJoin(), R"({"kind":"cancelJoin"})");
    roundTrip("leaveGroup", IPCRequest::leaveGroup(), R"({"kind":"leaveGroup"})");
    roundTrip("removeMember", IPCRequest::removeMember(NodeID{QStringLiteral("m")}),
              R"({"kind":"removeMember","node":"m"})");
    roundTrip("setDiscovery on", IPCRequest::setDiscovery(true), R"({"kind":"setDiscovery","enabled":true})");
    roundTrip("setDiscovery off", IPCRequest::setDiscovery(false),
              R"({"kind":"setDiscovery","enabled":false})");
    roundTrip("setLayoutToggle chord", IPCRequest::setLayoutToggle(chord(49, ChordModifiers::control)),
              R"({"kind":"setLayoutToggle","chord":{"keyCode":49,"modifiers":262144}})");
    // No chord means the detected one is to be used, and the request says so by leaving out
    // `chord`.
    roundTrip("setLayoutToggle detected", IPCRequest::setLayoutToggle(std::nullopt),
              R"({"kind":"setLayoutToggle"})");

    roundTrip("opened join request",
              OpenedJoinRequest{12, QStringLiteral("r"), QStringLiteral("c"), QStringLiteral("k")},
              R"({"id":12,"requesterID":"r","caption":"c","code":"k"})");
    // The query part has to survive, so the link must not be reduced to its path on the way.
    roundTrip("update notice with link",
              UpdateNotice{QStringLiteral("2.1"), QStringLiteral("Fixes"),
                           QUrl(QStringLiteral("https://example.org/get?v=2.1"))},
              R"({"version":"2.1","releaseNotes":"Fixes","downloadURL":"https://example.org/get?v=2.1"})");
    roundTrip("update notice without link", UpdateNotice{QStringLiteral("2.1"), {}, std::nullopt},
              R"({"version":"2.1","releaseNotes":""})");
    roundTrip("consent allowed", CrashReportingConsent::allowed, R"("allowed")");
    roundTrip("consent declined", CrashReportingConsent::declined, R"("declined")");
}

void TestCodec::lenientDecodes_data()
{
    QTest::addColumn<Check>("check");

    // An unknown device kind falls back to `other`, so a peer with newer hardware names can still
    // be read. Kinds of chips, warnings, joins and requests have no such fallback and are
    // rejected.
    decodes("unknown device kind is other", R"("toaster")", DeviceKind::other);
    decodes("unknown device kind inside a device", R"({"kind":"fridge","name":"F"})",
            StatusDevice{QStringLiteral("F"), DeviceKind::other});
    // On reading, null counts as a missing key for optionals, even though writers leave the key
    // out.
    decodes("null optional is absent", R"({"name":null,"kind":"pc"})",
            StatusDevice{std::nullopt, DeviceKind::pc});
    // The counts must not leak into the result: it has to equal a plain paused chip, whose counts
    // are the defaults.
    decodes("non-sharing chip ignores payload", R"({"kind":"paused","online":3,"total":4,"uncounted":true})",
            StatusChip::of(StatusChip::Kind::paused));
    decodes("warning reason only for couldNotStart", R"({"kind":"controlOnly","reason":"x"})",
            StatusWarning::of(StatusWarning::Kind::controlOnly));
    decodes("failure without detail", R"({"code":"busy"})", IPCFailure{QStringLiteral("busy"), {}});
    decodes("unknown keys are ignored", R"({"code":"busy","detail":"d","future":1})",
            IPCFailure{QStringLiteral("busy"), QStringLiteral("d")});
    // A count written as 2.0 is still a whole number and is accepted, while 1.5 is refused in
    // `badInputs_data`.
    decodes("integral double count", R"({"id":"n","name":"x","groupSize":2.0,"alone":false})",
            DiscoveredNode{NodeID{QStringLiteral("n")}, QStringLiteral("x"), 2, false});
    decodes("null slices are absent", R"({"members":null,"settings":null})", NodeSlices{});
    decodes("request kind payload of another kind ignored",
            R"({"kind":"pauseSharing","node":"n","enabled":true})", IPCRequest::pauseSharing());
    // Zero is the allowed lower end of the speed. Comparing with a default `NodeSettings` also
    // pins the defaults: speed 0 and the six switches off.
    decodes(
        "zarp speed lower bound",
        R"({"zarpSpeed":0,"systemTransitions":false,"cornerDrift":false,"cornerTilt":false,"physicalGlimmetSize":false,"relay":false,"relayConcealed":false})",
        NodeSettings{});
}

void TestCodec::badInputs_data()
{
    QTest::addColumn<Check>("check");

    // When the value itself has the wrong type, the error names the prefix unchanged, with nothing
    // appended.
    rejects<NodeID>("node id number", "5", "slices.members[0].id", "slices.members[0].id");
    rejects<DeviceKind>("device kind number", "1", "overview.thisMacKind", "overview.thisMacKind");
    rejects<StatusDevice>("device not an object", "[]", "overview.focusNode", "overview.focusNode");
    rejects<StatusDevice>("device without kind", R"({"name":"x"})", "overview.focusNode",
                          "overview.focusNode.kind");
    rejects<StatusDevice>("device name not a string", R"({"name":3,"kind":"pc"})", "o", "o.name");

    rejects<StatusChip>("chip unknown kind", R"({"kind":"dancing"})", "overview.chip", "overview.chip.kind");
    rejects<StatusChip>("chip missing kind", "{}", "overview.chip", "overview.chip.kind");
    rejects<StatusChip>("sharing without online", R"({"kind":"sharing","total":2,"uncounted":false})", "c",
                        "c.online");
    rejects<StatusChip>("sharing negative total",
                        R"({"kind":"sharing","online":0,"total":-1,"uncounted":false})", "c", "c.total");
    rejects<StatusChip>("sharing fractional online",
                        R"({"kind":"sharing","online":1.5,"total":2,"uncounted":false})", "c", "c.online");
    // 2147483648 is one more than a signed 32-bit integer can hold. Converting without a range
    // check could yield a negative count.
    rejects<StatusChip>("sharing count past int32",
                        R"({"kind":"sharing","online":2147483648,"total":2,"uncounted":false})", "c",
                        "c.online");
    // Numbers are not taken for booleans, so 0 is an error and not false.
    rejects<StatusChip>("sharing uncounted as number",
                        R"({"kind":"sharing","online":1,"total":2,"uncounted":0})", "c", "c.uncounted");
    rejects<StatusWarning>("couldNotStart without reason", R"({"kind":"couldNotStart"})",
                           "overview.warnings[1]", "overview.warnings[1].reason");
    rejects<StatusWarning>("warning unknown kind", R"({"kind":"loud"})", "w", "w.kind");

    // The outer braces are left out so that rows can append further keys. `warnings` is missing on
    // purpose: the first row needs it absent and the next ones add their own.
    const QByteArray overviewBase =
        R"("chip":{"kind":"hidden"},"online":0,"total":0,"uncounted":false,"needsPermissions":false)";
    rejects<StatusOverview>("overview missing warnings", "{" + overviewBase + "}", "overview",
                            "overview.warnings");
    // List positions count from zero. The first warning is valid, so the error must name index 1
    // and the `reason` inside it.
    rejects<StatusOverview>(
        "overview bad warning deep",
        "{" + overviewBase + R"(,"warnings":[{"kind":"controlOnly"},{"kind":"couldNotStart","reason":7}]})",
        "overview", "overview.warnings[1].reason");
    rejects<StatusOverview>("overview running not bool",
                            "{" + overviewBase + R"(,"warnings":[],"running":"yes"})", "overview",
                            "overview.running");
    // Other required keys are missing here too, yet the chip must be reported. This holds the
    // decoder to reading the chip before it asks for them.
    rejects<StatusOverview>("overview bad chip", R"({"chip":{"kind":"?"}})", "overview",
                            "overview.chip.kind");
    rejects<StatusOverview>("overview not an object", R"("hi")", "overview", "overview");

    rejects<ChordModifiers>("modifiers unknown bit", "1", "m", "m");
    rejects<ChordModifiers>("modifiers negative", "-262144", "m", "m");
    rejects<ChordModifiers>("modifiers as string", R"("262144")", "m", "m");
    // 262145 is control plus the unknown bit 1, so the `modifiers` field is to blame. With 0 in
    // the next row the number itself is acceptable but makes no valid chord, so the error names
    // the whole chord.
    rejects<Chord>("chord unknown modifier bit", R"({"keyCode":49,"modifiers":262145})", "args.chord",
                   "args.chord.modifiers");
    rejects<Chord>("chord without modifiers bits", R"({"keyCode":49,"modifiers":0})", "args.chord",
                   "args.chord");
    rejects<Chord>("chord escape", R"({"keyCode":53,"modifiers":262144})", "args.chord", "args.chord");
    rejects<Chord>("chord key code too large", R"({"keyCode":128,"modifiers":262144})", "args.chord",
                   "args.chord");
    // 65536 does not fit in 16 bits and would become 0, the A key, if it were cut short. It is
    // therefore refused at `keyCode`, while 128 fits the type and is refused as a chord.
    rejects<Chord>("chord key code past uint16", R"({"keyCode":65536,"modifiers":262144})", "c", "c.keyCode");
    rejects<Chord>("chord missing key", R"({"modifiers":262144})", "c", "c.keyCode");

    rejects<IPCFailure>("failure without code", R"({"detail":"d"})", "error", "error.code");
    rejects<IPCFailure>("failure detail number", R"({"code":"c","detail":1})", "error", "error.detail");
    rejects<JoinStatus>("join unknown kind", R"({"kind":"maybe","target":"t"})", "j", "j.kind");
    rejects<JoinStatus>("waiting without code", R"({"kind":"waiting","target":"t"})", "j", "j.code");
    rejects<JoinStatus>("failed without failure", R"({"kind":"failed","target":"t"})", "j", "j.failure");
    rejects<JoinStatus>("failed failure without code", R"({"kind":"failed","target":"t","failure":{}})", "j",
                        "j.failure.code");
    // Both the target and the code are missing; expecting the target fixes the order in which they
    // are read.
    rejects<ConfiguratorStatus>("configurator bad join",
                                R"({"ready":true,"searching":false,"join":{"kind":"waiting"}})",
                                "slices.configurator", "slices.configurator.join.target");
    rejects<ConfiguratorStatus>(
        "configurator bad detected chord",
        R"({"ready":true,"searching":false,"detectedLayoutToggle":{"keyCode":1,"modifiers":0}})",
        "slices.configurator", "slices.configurator.detectedLayoutToggle");
    // The empty address is accepted here, so the complaint is about `discovery` alone.
    rejects<NodeConfig>("config missing discovery", R"({"listenAddress":""})", "slices.config",
                        "slices.config.discovery");

    // Two correct members come first, which shows that the index counts the elements and is not
    // fixed at the start.
    rejects<NodeSlices>(
        "member online not bool",
        R"({"members":[{"id":"a","name":"","detail":"","online":true,"inputAvailable":true,"isThisMac":false},
        {"id":"b","name":"","detail":"","online":true,"inputAvailable":true,"isThisMac":false},
        {"id":"c","name":"","detail":"","online":"no","inputAvailable":true,"isThisMac":false}]})",
        "slices", "slices.members[2].online");
    rejects<NodeSlices>("members not a list", R"({"members":{}})", "slices", "slices.members");
    rejects<NodeSlices>("member not an object", R"({"members":[1]})", "slices", "slices.members[0]");
    rejects<NodeSlices>("discovered negative group size",
                        R"({"discovered":[{"id":"n","name":"x","groupSize":-2,"alone":false}]})", "slices",
                        "slices.discovered[0].groupSize");
    rejects<NodeSlices>(
        "request id negative",
        R"({"requests":[{"id":-1,"requesterID":"","requesterName":"","caption":"","code":""}]})", "slices",
        "slices.requests[0].id");
    // This is 2^53 + 2, the next integer after 2^53 that a double can hold. Beyond the limit,
    // neighbouring ids could collapse into one and an approval could reach the wrong request.
    rejects<NodeSlices>(
        "request id past 2^53",
        R"({"requests":[{"id":9007199254740994,"requesterID":"","requesterName":"","caption":"","code":""}]})",
        "slices", "slices.requests[0].id");
    rejects<NodeSlices>(
        "request id fractional",
        R"({"requests":[{"id":1.25,"requesterID":"","requesterName":"","caption":"","code":""}]})", "slices",
        "slices.requests[0].id");
    // Approving and rejecting refer to a request by its id alone, so two requests with id 4 could
    // not be told apart. The error names the second one, where the repetition is found.
    rejects<NodeSlices>(
        "request id listed twice",
        R"({"requests":[{"id":4,"requesterID":"a","requesterName":"","caption":"","code":""},{"id":4,"requesterID":"b","requesterName":"","caption":"","code":""}]})",
        "slices", "slices.requests[1].id");
    rejects<NodeSlices>("address not a string",
                        R"({"networkAccess":{"interfaces":[{"id":"e","name":"E","addresses":["a",2]}]}})",
                        "slices", "slices.networkAccess.interfaces[0].addresses[1]");
    // These are valid values for the settings other than the speed, so the rows using them can
    // fail on the speed alone.
    const QByteArray switches =
        R"("systemTransitions":false,"cornerDrift":false,"cornerTilt":false,"physicalGlimmetSize":false,"relay":false,"relayConcealed":false)";
    // Half a unit over the limit is refused, so the range has to be checked on the double before
    // any rounding.
    rejects<NodeSettings>("zarp speed above range", R"({"zarpSpeed":3000.5,)" + switches + "}",
                          "slices.settings", "slices.settings.zarpSpeed");
    rejects<NodeSettings>("zarp speed below range", R"({"zarpSpeed":-1,)" + switches + "}", "slices.settings",
                          "slices.settings.zarpSpeed");
    rejects<NodeSettings>("zarp speed huge", R"({"zarpSpeed":1e300,)" + switches + "}", "s", "s.zarpSpeed");
    rejects<NodeSettings>("zarp speed string", R"({"zarpSpeed":"fast",)" + switches + "}", "s",
                          "s.zarpSpeed");
    rejects<NodeSettings>(
        "settings missing relay",
        R"({"zarpSpeed":10,"systemTransitions":false,"cornerDrift":false,"cornerTilt":false,"physicalGlimmetSize":false,"relayConcealed":false})",
        "s", "s.relay");
    rejects<GlimmetCatalogueState>("catalogue array", "[1]", "slices.catalogue", "slices.catalogue");

    rejects<IPCRequest>("request unknown kind", R"({"kind":"selfDestruct"})", "args", "args.kind");
    rejects<IPCRequest>("joinNode without node", R"({"kind":"joinNode"})", "args", "args.node");
    rejects<IPCRequest>("joinByAddress number", R"({"kind":"joinByAddress","address":1})", "args",
                        "args.address");
    // A string of digits is not converted to a number.
    rejects<IPCRequest>("approveJoin string id", R"({"kind":"approveJoin","requestID":"5"})", "args",
                        "args.requestID");
    rejects<IPCRequest>("setDiscovery missing", R"({"kind":"setDiscovery"})", "args", "args.enabled");
    // Chords inside a request obey the same rules as elsewhere: key 53 is Escape and is refused
    // although its modifier is valid.
    rejects<IPCRequest>("setLayoutToggle escape",
                        R"({"kind":"setLayoutToggle","chord":{"keyCode":53,"modifiers":262144}})", "args",
                        "args.chord");

    rejects<OpenedJoinRequest>("opened request missing code", R"({"id":1,"requesterID":"r","caption":"c"})",
                               "o", "o.code");
    // `QUrl` can hold a relative reference without complaint, so a check that the link merely
    // parses would let this through.
    rejects<UpdateNotice>("update notice relative link",
                          R"({"version":"1","releaseNotes":"","downloadURL":"download/here"})",
                          "updateNotice", "updateNotice.downloadURL");
    rejects<UpdateNotice>("update notice link number", R"({"version":"1","releaseNotes":"","downloadURL":5})",
                          "updateNotice", "updateNotice.downloadURL");
    rejects<UpdateNotice>("update notice without version", R"({"releaseNotes":""})", "updateNotice",
                          "updateNotice.version");
    // Consent has no fallback value: an unknown word is an error, so it cannot be read as either
    // allowed or declined.
    rejects<CrashReportingConsent>("consent unknown", R"("maybe")", "crashReportingConsent",
                                   "crashReportingConsent");
    rejects<CrashReportingConsent>("consent bool", "true", "crashReportingConsent", "crashReportingConsent");
}

void TestCodec::absentOptionalsAreOmitted()
{
    // A reader treats a present null and a missing key alike, but writers must not emit nulls
    // for absent parts: an older peer may not accept them.
    const QJsonObject slices = json::encode(NodeSlices{}).toObject();
    // With no slice set the object has to be empty altogether, which covers slices not named here.
    QVERIFY(slices.isEmpty());
    const QJsonObject overview = json::encode(StatusOverview{}).toObject();
    // The overview has required keys as well, so the optional ones are looked up by name. An
    // optional added later has to be added to this list to be covered.
    for (const char* key : {"thisMacName", "thisMacKind", "inputSource", "focusNode", "running"})
        QVERIFY2(!overview.contains(QLatin1String(key)), key);
}

void TestCodec::nonFiniteNumbersAreRejected()
{
    // JSON text cannot carry them, but a value built in code can.
    for (double bad : {qInf(), -qInf(), qQNaN()}) {
        // Starting from encoded defaults gives a complete and valid object, and `insert` then
        // replaces the speed. The speed is thus the one thing that can be refused.
        QJsonObject settings = json::encode(NodeSettings{}).toObject();
        settings.insert(QStringLiteral("zarpSpeed"), bad);
        try {
            (void)json::decode<NodeSettings>(settings, QStringLiteral("s"));
            // Without this line a decoder that accepts the number would let the test pass
            // unnoticed.
            QFAIL("decoded a non-finite speed");
        } catch (const json::DecodeError& e) {
            QCOMPARE(e.field, QStringLiteral("s.zarpSpeed"));
        }
        // Counts are integers, so they are checked in a different way from the speed. NaN matters
        // in both cases: comparisons such as less-than are false for it, so a test for values
        // outside a range does not catch it.
        const QJsonObject chip{{QStringLiteral("kind"), QStringLiteral("sharing")},
                               {QStringLiteral("online"), bad},
                               {QStringLiteral("total"), 1},
                               {QStringLiteral("uncounted"), false}};
        // This checks the type of the exception but not the field it names, unlike the check on
        // the speed above.
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, json::decode<StatusChip>(chip, QStringLiteral("c")));
    }
}

// The codec needs neither an application object nor an event loop, so the tests run without one.
QTEST_APPLESS_MAIN(TestCodec)
#include "tst_codec.moc"
