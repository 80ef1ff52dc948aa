// Reading scenario files: the shipped ones, and bad ones refused with the field named.

#include "node/Scenario.h"

#include "kit/Link/CommandNames.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kit;

namespace {

// The fragment is pasted in as raw JSON text, unescaped and unchecked, so "[]" becomes
// {"state":[]}. A row can therefore put a wrong type or a broken object exactly where it wants it.
QByteArray withState(const char* state) { return QByteArray("{\"state\":") + state + "}"; }
// The starting state is empty here, so whatever a step refers to, such as a request id or a
// waiting join, has to come from that step or an earlier one.
QByteArray withTimeline(const char* timeline)
{
    return QByteArray("{\"state\":{},\"timeline\":") + timeline + "}";
}
// A complete request with id 4, spliced into the timeline rows below. The text before it must be a
// QByteArray, because two plain C strings cannot be joined with +.
const char* const requestFour =
    R"({"id":4,"requesterID":"r","requesterName":"R","caption":"c","code":"ABCDEF"})";
// The fragment becomes the value of behaviour.requests, and the two closing braces end behaviour
// and the whole document. Rows that need a bad behaviour object itself have to spell out the JSON
// instead.
QByteArray withBehaviour(const char* requests)
{
    return QByteArray("{\"state\":{},\"behaviour\":{\"requests\":") + requests + "}}";
}

}  // namespace

// Qt Test runs each private slot as a test, except those ending in _data, which fill the table for
// the slot of the same name. That slot then runs once per row.
class TestScenario : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void demoScenario()
    {
        // TREVALO_SCENARIOS_DIR has to be a string literal at compile time, since it is joined to
        // the file name by literal concatenation inside QStringLiteral.
        const node::Scenario s = node::loadScenario(QStringLiteral(TREVALO_SCENARIOS_DIR "/demo.json"));
        const NodeSlices& v = s.state.slices.values;
        QVERIFY(s.state.full);
        // QVERIFY leaves the function when it fails, so the dereferences of members below are not
        // reached with an empty optional.
        QVERIFY(v.members);
        QCOMPARE(v.members->size(), 4);
        // Exactly one entry is this computer and, below, exactly one is offline. With four members
        // that leaves three online, which is what the chip and the overview counts further down
        // must agree with.
        QCOMPARE(std::count_if(v.members->begin(), v.members->end(),
                               [](const MemberStatus& m) { return m.isThisMac; }),
                 1);
        QCOMPARE(std::count_if(v.members->begin(), v.members->end(),
                               [](const MemberStatus& m) { return !m.online; }),
                 1);
        // The expected value is spelled as an optional so that both sides have the same type. An
        // overview that left running out would differ from one that says false, and both would
        // fail here.
        QCOMPARE(s.state.overview->running, std::optional<bool>(true));
        QCOMPARE(s.state.overview->chip, StatusChip::sharing(3, 4, false));
        QCOMPARE(s.state.overview->online, 3);
        QCOMPARE(s.state.overview->total, 4);
        QVERIFY(s.state.overview->warnings.isEmpty());
        QCOMPARE(v.requests->size(), 1);
        // Deadlines are kept apart from the requests and looked up by request id. A missing entry
        // would give the default of 0, so 600 also proves that the entry exists.
        QCOMPARE(s.state.deadlines->incomingSecondsLeft.value(v.requests->first().id), 600.0);
        QCOMPARE(v.discovered->size(), 1);
        QVERIFY(v.settings);
        QVERIFY(v.config);
        QVERIFY(!v.config->listenAddress.isEmpty());
        // Two layers of optional: the outer says whether the state mentions the notice at all, the
        // inner whether there is one. in_place builds a filled outer holding an empty inner,
        // "mentioned, and there is none"; a bare nullopt would leave the outer empty.
        QCOMPARE(s.state.updateNotice,
                 std::optional<std::optional<UpdateNotice>>(std::in_place, std::nullopt));
        // Here both layers are filled: the consent is mentioned and it has a value.
        QCOMPARE(s.state.crashReportingConsent,
                 std::optional<std::optional<CrashReportingConsent>>(CrashReportingConsent::allowed));
        QCOMPARE(s.state.sessionLocked, std::optional<bool>(false));
        QVERIFY(s.behaviours.isEmpty());
    }

    void aloneScenario()
    {
        const node::Scenario s = node::loadScenario(QStringLiteral(TREVALO_SCENARIOS_DIR "/alone.json"));
        const NodeSlices& v = s.state.slices.values;
        QCOMPARE(v.members->size(), 1);
        QVERIFY(v.members->first().isThisMac);
        // Either form of "no requests" passes, a slice that is absent or one that is an empty
        // list.
        QVERIFY(v.requests.value_or(QList<JoinRequestStatus>{}).isEmpty());
        QCOMPARE(s.state.overview->chip, StatusChip::of(StatusChip::Kind::onlyThisMac));
        QCOMPARE(s.state.overview->total, 1);
    }

    // Each shipped scenario holds what it is there to show.
    void shippedScenarios_data()
    {
        // The column names and types must match the QFETCH lines in shippedScenarios(), which look
        // them up by name at run time. The join column holds a word that the test derives from the
        // join status, and steps is the length of the timeline.
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("members");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("nearby");
        QTest::addColumn<QString>("join");
        QTest::addColumn<int>("steps");

        // The demo's request that arrives later and the accepted join are their timelines.
        QTest::newRow("demo") << "demo.json" << 4 << 1 << 1 << "none" << 1;
        QTest::newRow("alone, two nearby") << "alone.json" << 1 << 0 << 2 << "none" << 0;
        QTest::newRow("group with two requests") << "group-requests.json" << 4 << 2 << 1 << "none" << 0;
        QTest::newRow("waiting join") << "join-waiting.json" << 1 << 0 << 2 << "waiting" << 1;
        QTest::newRow("failed join") << "join-failed.json" << 1 << 0 << 2 << "failed" << 0;
    }

    void shippedScenarios()
    {
        QFETCH(QString, file);
        QFETCH(int, members);
        QFETCH(int, requests);
        QFETCH(int, nearby);
        QFETCH(QString, join);
        QFETCH(int, steps);

        const node::Scenario s = node::loadScenario(QStringLiteral(TREVALO_SCENARIOS_DIR "/") + file);
        const NodeSlices& v = s.state.slices.values;
        // An absent list counts as size zero, so a 0 in the table matches both a missing slice and
        // an empty one.
        QCOMPARE(v.members.value_or(QList<MemberStatus>{}).size(), members);
        QCOMPARE(v.requests.value_or(QList<JoinRequestStatus>{}).size(), requests);
        QCOMPARE(v.discovered.value_or(QList<DiscoveredNode>{}).size(), nearby);
        QVERIFY(v.configurator);
        QVERIFY(v.configurator->ready);
        const std::optional<JoinStatus>& own = v.configurator->join;
        // The join status is turned into the word used in the table. Any kind other than waiting
        // or failed reads as "accepted", which no row expects, so a file that starts out with an
        // accepted join fails here.
        QCOMPARE(own ? QString::fromLatin1(own->kind == JoinStatus::Kind::waiting  ? "waiting"
                                           : own->kind == JoinStatus::Kind::failed ? "failed"
                                                                                   : "accepted")
                     : QStringLiteral("none"),
                 join);
        // A waiting join has to carry a six-character code and an outgoing deadline. The reverse
        // also holds: refused_data() has rows where an outgoing deadline without a waiting join is
        // rejected.
        if (own && own->kind == JoinStatus::Kind::waiting) {
            QCOMPARE(own->code.size(), 6);
            QVERIFY(s.state.deadlines->outgoingSecondsLeft);
        }
        if (own && own->kind == JoinStatus::Kind::failed)
            QVERIFY(!own->failure.code.isEmpty());
        // Models and systems for the subtitles, several addresses per network.
        for (const MemberStatus& m : *v.members)
            QVERIFY2(m.model && m.os && !m.detail.isEmpty(), qPrintable(m.name));
        QVERIFY(v.networkAccess);
        for (const NetworkInterfaceStatus& n : v.networkAccess->interfaces)
            QVERIFY2(n.addresses.size() >= 1, qPrintable(n.name));
        // any_of is false for an empty list, so this also requires that at least one interface is
        // present, which the loop above would let pass.
        QVERIFY(std::any_of(v.networkAccess->interfaces.begin(), v.networkAccess->interfaces.end(),
                            [](const NetworkInterfaceStatus& n) { return n.addresses.size() > 1; }));
        QCOMPARE(s.timeline.size(), steps);
    }

    void timeline()
    {
        // The last two steps share the time 1500, so equal times are accepted. Only going
        // backwards is refused, as the row with 500 followed by 499 shows.
        const node::Scenario s = node::parseScenario(withTimeline(R"([
            {"atMs": 0, "state": {"sessionLocked": true}},
            {"atMs": 1500, "state": {"slices": {"discovered": [], "requests": null}}},
            {"atMs": 1500, "state": {"overview": null}}])"));
        QCOMPARE(s.timeline.size(), 3);
        QCOMPARE(s.timeline[0].atMs, 0);
        QCOMPARE(s.timeline[1].atMs, 1500);
        // A step changes only what it names: it is never a full push.
        for (const node::TimelineStep& step : s.timeline)
            QVERIFY(!step.change.full);
        QCOMPARE(s.timeline[0].change.sessionLocked, std::optional<bool>(true));
        // What a step leaves out stays visibly unset: no slice names in present and no overview.
        QVERIFY(s.timeline[0].change.slices.present.isEmpty());
        QVERIFY(!s.timeline[0].change.overview);
        // present lists every slice the step names, including the one set to null. Together with
        // the empty requests value below, it tells "cleared" from "not mentioned", where the value
        // alone would look the same.
        QCOMPARE(s.timeline[1].change.slices.present,
                 (QSet<QString>{QStringLiteral("discovered"), QStringLiteral("requests")}));
        QCOMPARE(s.timeline[1].change.slices.values.discovered,
                 std::optional<QList<DiscoveredNode>>(QList<DiscoveredNode>{}));
        QVERIFY(!s.timeline[1].change.slices.values.requests);
        // A null overview arrives as a filled optional holding a default overview, while the first
        // step, which leaves overview out, has an empty optional. So null resets it and absence
        // leaves it alone.
        QCOMPARE(s.timeline[2].change.overview, std::optional<StatusOverview>(StatusOverview{}));
    }

    void emptyStateIsAllAbsent()
    {
        const node::Scenario s = node::parseScenario(R"({"state":{}})");
        QCOMPARE(s.state.slices.values, NodeSlices{});
        // In the starting state an overview that is left out still comes back as a default one,
        // unlike in a timeline step, where it stays empty. The starting state is a full push and
        // has to account for everything.
        QCOMPARE(s.state.overview, std::optional<StatusOverview>(StatusOverview{}));
        QVERIFY(s.state.full);
    }

    void behaviours()
    {
        const node::Scenario s = node::parseScenario(withBehaviour(R"({
            "pauseSharing": {"fail": {"code": "busy", "detail": "try later"}, "times": 2},
            "joinByAddress": {"delayMs": 300},
            "removeNode": {"drop": true, "delayMs": 10},
            "setListenAddress": {"fail": {"code": "invalid_listen_address"}}})"));
        // The count matters because value() returns a default entry for a missing name, so a lost
        // command would not show up by itself in the checks for defaults.
        QCOMPARE(s.behaviours.size(), 4);
        const node::RequestBehaviour pause = s.behaviours.value(QStringLiteral("pauseSharing"));
        QCOMPARE(pause.fail,
                 std::optional<IPCFailure>(IPCFailure{QStringLiteral("busy"), QStringLiteral("try later")}));
        QCOMPARE(pause.times, std::optional<int>(2));
        // Fields left out take their defaults: no delay and no drop here, and no times for
        // joinByAddress below.
        QCOMPARE(pause.delayMs, 0);
        QVERIFY(!pause.drop);
        QCOMPARE(s.behaviours.value(QStringLiteral("joinByAddress")).delayMs, 300);
        QVERIFY(!s.behaviours.value(QStringLiteral("joinByAddress")).times);
        // This entry has drop and a delay together, which is allowed. Drop together with fail is
        // not, as the last row of refused_data() shows.
        QVERIFY(s.behaviours.value(QStringLiteral("removeNode")).drop);
        // detail is optional and comes back empty, whereas a fail without a code is refused.
        QCOMPARE(s.behaviours.value(QStringLiteral("setListenAddress")).fail->detail, QString());
    }

    void everyCommandCanHaveBehaviour()
    {
        // The names come from the shared command list, so a command added there is covered without
        // a change here. If the parser does not accept it, the exception fails the test.
        for (const QString& name : kit::protocol::commands::all()) {
            // The temporary behind constData() lives until the end of this full expression, and
            // withBehaviour() has copied the text into its own result by then.
            const QByteArray json =
                withBehaviour(QStringLiteral("{\"%1\":{\"drop\":true}}").arg(name).toUtf8().constData());
            // drop is false by default, so a true value shows that the entry was stored under this
            // very name.
            QVERIFY2(node::parseScenario(json).behaviours.value(name).drop, qPrintable(name));
        }
    }

    void refused_data()
    {
        // field is the exact path the error must name: dots between members and zero-based indexes
        // in brackets. It is empty when the document as a whole is at fault and there is no field
        // to point to.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("field");

        QTest::newRow("not JSON") << QByteArray("{\"state\":") << QString();
        QTest::newRow("an array") << QByteArray("[]") << QString();
        QTest::newRow("empty file") << QByteArray() << QString();
        // A missing field is named by the path it would have had, here and in the rows for
        // members, steps and fail codes.
        QTest::newRow("no state") << QByteArray("{}") << "state";
        QTest::newRow("unknown top-level field") << QByteArray(R"({"state":{},"extra":1})") << "extra";
        QTest::newRow("state not an object") << withState("[]") << "state";
        // The object is well formed but is a different message, so the error names state as a
        // whole and not the type field inside it.
        QTest::newRow("state of another message")
            << withState(R"({"type":"hello","protocol":1,"peer":"x"})") << "state";
        QTest::newRow("member field of wrong type") << withState(
            R"({"slices":{"members":[{"id":"a","name":"A","detail":"","online":"yes","inputAvailable":true,"isThisMac":true}]}})")
                                                    << "state.slices.members[0].online";
        QTest::newRow("member without name") << withState(
            R"({"slices":{"members":[{"id":"a","detail":"","online":true,"inputAvailable":true,"isThisMac":true}]}})")
                                             << "state.slices.members[0].name";
        QTest::newRow("unknown slice") << withState(R"({"slices":{"bogus":{}}})") << "state.slices.bogus";
        QTest::newRow("unknown chip")
            << withState(R"({"overview":{"chip":{"kind":"flying"}}})") << "state.overview.chip.kind";
        QTest::newRow("speed out of range") << withState(
            R"({"slices":{"settings":{"zarpSpeed":4000,"systemTransitions":false,"cornerDrift":false,"cornerTilt":false,"physicalGlimmetSize":false,"relay":false,"relayConcealed":false}}})")
                                            << "state.slices.settings.zarpSpeed";
        // Request 4 is not listed in this state either, yet the expected field is secondsLeft. The
        // range of the number must therefore be checked before the id is matched against the
        // requests.
        QTest::newRow("negative deadline")
            << withState(R"({"deadlines":{"incoming":[{"id":4,"secondsLeft":-1}]}})")
            << "state.deadlines.incoming[0].secondsLeft";
        QTest::newRow("deadline of no request")
            << withState(R"({"slices":{"requests":[]},"deadlines":{"incoming":[{"id":9,"secondsLeft":5}]}})")
            << "state.deadlines.incoming[0].id";
        // The first deadline matches request 4 and is fine; the second names id 5, which is not
        // listed, so the index in the path has to be 1.
        QTest::newRow("second deadline of no request") << withState(
            R"({"slices":{"requests":[{"id":4,"requesterID":"r","requesterName":"R","caption":"c","code":"ABCDEF"}]},
                             "deadlines":{"incoming":[{"id":4,"secondsLeft":5},{"id":5,"secondsLeft":5}]}})")
                                                       << "state.deadlines.incoming[1].id";
        QTest::newRow("outgoing deadline without a waiting join")
            << withState(R"({"deadlines":{"outgoing":30}})") << "state.deadlines.outgoing";
        // The two entries differ in requester and share only the id, so the id alone makes a
        // duplicate. The later entry is the one reported.
        QTest::newRow("request listed twice") << withState(
            R"({"slices":{"requests":[{"id":4,"requesterID":"r","requesterName":"R","caption":"c","code":"ABCDEF"},{"id":4,"requesterID":"s","requesterName":"S","caption":"c","code":"ABCDEF"}]}})")
                                              << "state.slices.requests[1].id";
        // Only the first entry is marked as this computer, so the repeated id is the sole fault
        // and the row cannot pass for the reason tested in the next one.
        QTest::newRow("member listed twice") << withState(
            R"({"slices":{"members":[{"id":"a","name":"A","detail":"","online":true,"inputAvailable":true,"isThisMac":true},{"id":"a","name":"B","detail":"","online":true,"inputAvailable":true,"isThisMac":false}]}})")
                                             << "state.slices.members[1].id";
        QTest::newRow("two computers are this one") << withState(
            R"({"slices":{"members":[{"id":"a","name":"A","detail":"","online":true,"inputAvailable":true,"isThisMac":true},{"id":"b","name":"B","detail":"","online":true,"inputAvailable":true,"isThisMac":true}]}})")
                                                    << "state.slices.members[1].isThisMac";

        QTest::newRow("timeline not a list") << withTimeline("{}") << "timeline";
        QTest::newRow("step not an object") << withTimeline("[3]") << "timeline[0]";
        QTest::newRow("step without time") << withTimeline(R"([{"state":{}}])") << "timeline[0].atMs";
        QTest::newRow("step without state") << withTimeline(R"([{"atMs":5}])") << "timeline[0].state";
        QTest::newRow("unknown step field")
            << withTimeline(R"([{"atMs":5,"state":{},"repeat":true}])") << "timeline[0].repeat";
        QTest::newRow("negative time") << withTimeline(R"([{"atMs":-1,"state":{}}])") << "timeline[0].atMs";
        QTest::newRow("fractional time")
            << withTimeline(R"([{"atMs":1.5,"state":{}}])") << "timeline[0].atMs";
        // A day is 24 * 60 * 60 * 1000 = 86400000 ms, so this is one millisecond over.
        QTest::newRow("time past a day")
            << withTimeline(R"([{"atMs":86400001,"state":{}}])") << "timeline[0].atMs";
        QTest::newRow("steps out of order")
            << withTimeline(R"([{"atMs":500,"state":{}},{"atMs":499,"state":{}}])") << "timeline[1].atMs";
        QTest::newRow("step state not an object")
            << withTimeline(R"([{"atMs":5,"state":[]}])") << "timeline[0].state";
        // The first step is valid, so the path must carry the index of the second one and then go
        // on into its state. The number 3 in quotes is text and is not converted.
        QTest::newRow("bad field in a step") << withTimeline(
            R"([{"atMs":5,"state":{}},{"atMs":6,"state":{"slices":{"discovered":[{"id":"n","name":"N","groupSize":"3","alone":false}]}}}])")
                                             << "timeline[1].state.slices.discovered[0].groupSize";
        QTest::newRow("request listed twice in a step")
            << withTimeline(QByteArray(R"([{"atMs":5,"state":{"slices":{"requests":[)") + requestFour + ","
                            + requestFour + "]}}}]")
            << "timeline[0].state.slices.requests[1].id";
        QTest::newRow("member listed twice in a step") << withTimeline(
            R"([{"atMs":5,"state":{"slices":{"members":[{"id":"a","name":"A","detail":"","online":true,"inputAvailable":true,"isThisMac":false},{"id":"a","name":"B","detail":"","online":true,"inputAvailable":true,"isThisMac":false}]}}}])")
                                                       << "timeline[0].state.slices.members[1].id";
        // Step 0 lists request 4, step 1 replaces the list with an empty one, and step 2 gives a
        // deadline for id 4. The check has to use the list as it stands after the earlier steps;
        // one that remembered every id ever listed would let this through.
        QTest::newRow("deadline of a request an earlier step dropped") << withTimeline(
            QByteArray(R"([{"atMs":5,"state":{"slices":{"requests":[)") + requestFour
            + R"(]}}},{"atMs":6,"state":{"slices":{"requests":[]}}},{"atMs":7,"state":{"deadlines":{"incoming":[{"id":4,"secondsLeft":5}]}}}])")
                                                                       << "timeline[2].state.deadlines."
                                                                          "incoming[0].id";
        QTest::newRow("outgoing deadline without a waiting join in a step")
            << withTimeline(R"([{"atMs":5,"state":{"deadlines":{"outgoing":30}}}])")
            << "timeline[0].state.deadlines.outgoing";

        // Written out in full because withBehaviour() always makes behaviour an object.
        QTest::newRow("behaviour not an object")
            << QByteArray(R"({"state":{},"behaviour":[]})") << "behaviour";
        QTest::newRow("unknown behaviour field")
            << QByteArray(R"({"state":{},"behaviour":{"replies":{}}})") << "behaviour.replies";
        QTest::newRow("requests not an object") << withBehaviour("[]") << "behaviour.requests";
        QTest::newRow("unknown command")
            << withBehaviour(R"({"fly":{"drop":true}})") << "behaviour.requests.fly";
        QTest::newRow("entry not an object")
            << withBehaviour(R"({"pauseSharing":true})") << "behaviour.requests.pauseSharing";
        QTest::newRow("unknown entry field")
            << withBehaviour(R"({"pauseSharing":{"retry":1}})") << "behaviour.requests.pauseSharing.retry";
        QTest::newRow("fail without code") << withBehaviour(R"({"pauseSharing":{"fail":{"detail":"x"}}})")
                                           << "behaviour.requests.pauseSharing.fail.code";
        // An empty code is treated like a missing one and gives the same path as the row above.
        QTest::newRow("fail with empty code") << withBehaviour(R"({"pauseSharing":{"fail":{"code":""}}})")
                                              << "behaviour.requests.pauseSharing.fail.code";
        QTest::newRow("fail not an object")
            << withBehaviour(R"({"pauseSharing":{"fail":"busy"}})") << "behaviour.requests.pauseSharing.fail";
        QTest::newRow("negative delay") << withBehaviour(R"({"pauseSharing":{"delayMs":-5}})")
                                        << "behaviour.requests.pauseSharing.delayMs";
        QTest::newRow("fractional delay") << withBehaviour(R"({"pauseSharing":{"delayMs":2.5}})")
                                          << "behaviour.requests.pauseSharing.delayMs";
        QTest::newRow("delay as text") << withBehaviour(R"({"pauseSharing":{"delayMs":"300"}})")
                                       << "behaviour.requests.pauseSharing.delayMs";
        // The number 1 does not count as true; the field must be a JSON Boolean.
        QTest::newRow("drop not a Boolean")
            << withBehaviour(R"({"pauseSharing":{"drop":1}})") << "behaviour.requests.pauseSharing.drop";
        // The lowest count is thus above zero; behaviours() shows 2 being accepted.
        QTest::newRow("zero times") << withBehaviour(R"({"pauseSharing":{"fail":{"code":"x"},"times":0}})")
                                    << "behaviour.requests.pauseSharing.times";
        // Each field is valid alone and only the pair conflicts, so the error names the entry and
        // neither field.
        QTest::newRow("fail and drop")
            << withBehaviour(R"({"pauseSharing":{"fail":{"code":"x"},"drop":true}})")
            << "behaviour.requests.pauseSharing";
    }

    void refused()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, field);
        // The exception is caught here because its contents are checked, not just the fact that it
        // was thrown. An exception of another type is not caught and fails the row.
        try {
            node::parseScenario(json);
            QFAIL("the scenario was accepted");
        } catch (const node::ScenarioError& e) {
            // The whole path must match, so an error that names only a parent such as
            // "state.slices" fails the row.
            QCOMPARE(e.field, field);
            QVERIFY(!e.problem.isEmpty());
            // The message shown to the user has to lead with the path. Errors about the whole
            // document have no path to look for.
            if (!field.isEmpty())
                QVERIFY(e.message().startsWith(field));
        }
    }

    void unreadableFile()
    {
        // The directory is newly made and empty, so missing.json cannot exist in it, and it is
        // removed when dir goes out of scope.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        try {
            node::loadScenario(dir.filePath(QStringLiteral("missing.json")));
            QFAIL("a missing file was accepted");
        } catch (const node::ScenarioError& e) {
            QVERIFY(e.field.isEmpty());
            // With no field to name, the problem text has to say which file could not be read.
            QVERIFY(e.problem.contains(QStringLiteral("missing.json")));
        }
        try {
            // The path exists but is not a file, so a check for existence alone would not be
            // enough. The wording of the problem is left open here.
            node::loadScenario(dir.path());  // a folder
            QFAIL("a folder was accepted");
        } catch (const node::ScenarioError& e) {
            QVERIFY(e.field.isEmpty());
        }
    }
};

// The guiless main sets up a core application without a window system, so the test runs on
// machines without a display. The .moc include after it is needed because a class with Q_OBJECT is
// defined in this .cpp file.
QTEST_GUILESS_MAIN(TestScenario)
#include "tst_scenario.moc"
