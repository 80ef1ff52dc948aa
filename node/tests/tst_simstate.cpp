// The rules the simulated node applies to its state, driven without a socket.

#include "node/Scenario.h"
#include "node/SimState.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace kit;
using node::SimState;

namespace {

// One fixed instant serves as the start of time for the tests here. Later moments are t0 plus an
// offset passed in by hand, so deadlines of seconds or hours run out without any waiting.
const Instant t0 = MonotonicClock::now();

// The shipped scenario a fixture starts from.
QString scenarioFile(const QString& name)
{
    // "demo" and "bare" share one file; fixture() makes the difference between them in memory. A
    // name not listed here, such as "nearby" or "access missing", starts from alone.json.
    if (name == QLatin1String("demo") || name == QLatin1String("bare"))
        return QStringLiteral(TREVALO_SCENARIOS_DIR "/demo.json");
    if (name == QLatin1String("join-waiting"))
        return QStringLiteral(TREVALO_SCENARIOS_DIR "/join-waiting.json");
    return QStringLiteral(TREVALO_SCENARIOS_DIR "/alone.json");
}

// Loads the shipped file and then edits the copy in memory according to the name, so several
// starting states come from few files. An edited name must also map to the right base file in
// scenarioFile().
node::Scenario fixture(const QString& name)
{
    node::Scenario scenario = node::loadScenario(scenarioFile(name));
    // A reference into the scenario being returned, so the edits below land in the result.
    NodeSlices& s = scenario.state.slices.values;
    // The list is replaced, not extended: node-den is the one nearby computer. The rows that join
    // by id need it, since an id outside this list, such as node-nope, is refused with
    // invalid_address.
    if (name == QLatin1String("nearby"))  // alone, with one computer around
        s.discovered = QList<DiscoveredNode>{
            DiscoveredNode{NodeID{QStringLiteral("node-den")}, QStringLiteral("Den Laptop"), 0, true}};
    // Clearing the two optionals makes commands that change them fail with settings_unavailable or
    // config_unavailable. The probes "discovery", "layoutToggle" and "listen" read config without
    // testing it, so rows on "bare" look at "settings" instead.
    if (name == QLatin1String("bare")) {  // in a group, but neither settings nor config reported
        s.settings.reset();
        s.config.reset();
    }
    // A computer being set up: input access as named, no crash-reporting consent yet.
    if (name.startsWith(QLatin1String("access "))) {
        // The prefix with its blank is seven characters long, so "access missing" leaves
        // "missing", which is then decoded like a JSON value from the protocol.
        const QString access = name.mid(7);
        scenario.state.inputAccess.emplace(json::decode<InputAccess>(access, QStringLiteral("test")));
        // An optional within an optional: the outer one is set and the inner one empty, meaning
        // the consent is known to be unanswered. Leaving the outer one unset would mean it was not
        // reported at all.
        scenario.state.crashReportingConsent.emplace(std::nullopt);
    }
    return scenario;
}

// "command {json args}" -> command
protocol::Command commandOf(const QString& step)
{
    // The split is at the first blank, so the JSON after it may hold blanks of its own. Text that
    // is not a JSON object yields empty arguments without an error here; a typing mistake in a row
    // shows up as a bad_request or a wrong result.
    const qsizetype space = step.indexOf(QLatin1Char(' '));
    // A bare name such as "pauseSharing" becomes a command with no arguments. The "consent
    // missing" row uses this to leave out a required one.
    if (space < 0)
        return protocol::Command{step, {}};
    return protocol::Command{step.left(space),
                             QJsonDocument::fromJson(step.mid(space + 1).toUtf8()).object()};
}

// The reverse of commandOf(): it turns a typed request into the text form used in the tables.
// Going through commandFor() gives the rows the same command names and argument keys as a client
// request, and JSON escaping is done for them.
QString stepOf(const IPCRequest& request)
{
    const protocol::Command c = protocol::commandFor(request);
    return c.name + QLatin1Char(' ')
           + QString::fromUtf8(QJsonDocument(c.args).toJson(QJsonDocument::Compact));
}

// Gives the chip as its kind, with the counts added for sharing alone, as in "sharing 3/4".
QString chipText(const StatusChip& chip)
{
    // Indexed by the numeric value of StatusChip::Kind, so the order here must be the order of
    // that enum. A kind added or moved there needs the same change here, or rows would compare
    // against the wrong name.
    static const char* names[] = {"hidden",      "unavailable",        "couldNotStart",
                                  "paused",      "waitingForApproval", "inputUnavailable",
                                  "controlOnly", "onlyThisMac",        "sharing"};
    QString text = QString::fromLatin1(names[int(chip.kind)]);
    if (chip.kind == StatusChip::Kind::sharing)
        text += QStringLiteral(" %1/%2").arg(chip.online).arg(chip.total);
    return text;
}

// A short text of one aspect of the state, so a table can say what it expects.
QString probe(const SimState& state, const QString& what)
{
    // Slices and overview are read straight from the state; access, consent and lock are taken
    // from a full push further down. A misspelled aspect ends in the "unknown probe" text, so the
    // row fails with the bad name in its output.
    const NodeSlices& s = state.slices();
    const StatusOverview& o = state.overview();
    // Three outcomes, because running is optional: true, false, or not reported.
    if (what == QLatin1String("running"))
        return o.running ? (*o.running ? QStringLiteral("true") : QStringLiteral("false"))
                         : QStringLiteral("absent");
    if (what == QLatin1String("chip"))
        return chipText(o.chip);
    // These are the overview's own numbers, not a recount of the members. The timeline row that
    // supplies an overview with 7/9 depends on that.
    if (what == QLatin1String("counts"))
        return QStringLiteral("%1/%2").arg(o.online).arg(o.total);
    // "absent" means the list was not reported, while an empty text means it is there with nothing
    // in it. Offline members are marked, as in "node-garage(off)", and the order of the list is
    // kept.
    if (what == QLatin1String("members")) {
        if (!s.members)
            return QStringLiteral("absent");
        QStringList ids;
        for (const MemberStatus& m : *s.members)
            ids << m.id.text + (m.online ? QString() : QStringLiteral("(off)"));
        return ids.join(QLatin1Char(','));
    }
    // Ids joined by commas, as in "7,8". An empty result is an empty list, which is what answering
    // the last request leaves behind; removing the node gives "absent".
    if (what == QLatin1String("requests")) {
        if (!s.requests)
            return QStringLiteral("absent");
        QStringList ids;
        for (const JoinRequestStatus& r : *s.requests)
            ids << QString::number(r.id);
        return ids.join(QLatin1Char(','));
    }
    // A missing configurator and a configurator without a join both read as "none".
    if (what == QLatin1String("join")) {
        if (!s.configurator || !s.configurator->join)
            return QStringLiteral("none");
        const JoinStatus& j = *s.configurator->join;
        // For a waiting join the code appears by its length, as in "waiting node-den code6", since
        // its characters differ from run to run. A failed one shows the failure code, which is
        // stable, and not its detail text.
        switch (j.kind) {
        case JoinStatus::Kind::waiting:
            return QStringLiteral("waiting %1 code%2").arg(j.target).arg(j.code.size());
        case JoinStatus::Kind::failed:
            return QStringLiteral("failed %1 %2").arg(j.target, j.failure.code);
        case JoinStatus::Kind::accepted:
            return QStringLiteral("accepted %1").arg(j.target);
        }
    }
    if (what == QLatin1String("discovered")) {
        if (!s.discovered)
            return QStringLiteral("absent");
        QStringList ids;
        for (const DiscoveredNode& n : *s.discovered)
            ids << n.id.text;
        return ids.join(QLatin1Char(','));
    }
    // The setting comes first, then whether a search is running now. The two can differ:
    // "true/false" is discovery switched on with the search stopped. Both config and configurator
    // must be present.
    if (what == QLatin1String("discovery"))
        return QStringLiteral("%1/%2").arg(s.config->discovery ? "true" : "false",
                                           s.configurator->searching ? "true" : "false");
    // No stored toggle means the detected one is in use. A custom one is shown as key code and raw
    // modifier bits.
    if (what == QLatin1String("layoutToggle"))
        return s.config->layoutToggle ? QStringLiteral("%1+%2")
                                            .arg(s.config->layoutToggle->keyCode)
                                            .arg(s.config->layoutToggle->modifiers.raw)
                                      : QStringLiteral("detected");
    if (what == QLatin1String("settings")) {
        if (!s.settings)
            return QStringLiteral("absent");
        const NodeSettings& n = *s.settings;
        // The switches are packed as digits. "1500 1100 10" reads: speed 1500, systemTransitions
        // and cornerDrift on, cornerTilt and physicalGlimmetSize off, then relay on and
        // relayConcealed off.
        const auto bit = [](bool b) { return b ? QLatin1Char('1') : QLatin1Char('0'); };
        return QString::number(n.zarpSpeed) + QLatin1Char(' ') + bit(n.systemTransitions) + bit(n.cornerDrift)
               + bit(n.cornerTilt) + bit(n.physicalGlimmetSize) + QLatin1Char(' ') + bit(n.relay)
               + bit(n.relayConcealed);
    }
    if (what == QLatin1String("listen"))
        return s.config->listenAddress + QLatin1Char('|')
               + s.configurator->listeningAddress.value_or(QStringLiteral("none"));
    if (what == QLatin1String("access")) {
        // The push holds a nested optional; value_or folds "not in the push" and "in the push but
        // empty" into one empty value, shown as "absent".
        const auto access = state.fullPush(t0).inputAccess.value_or(std::nullopt);
        return access ? json::encode(*access).toString() : QStringLiteral("absent");
    }
    // Not reported and not yet answered both read as "none", by the same folding as for the
    // access.
    if (what == QLatin1String("consent")) {
        const auto consent = state.fullPush(t0).crashReportingConsent.value_or(std::nullopt);
        if (!consent)
            return QStringLiteral("none");
        return *consent == CrashReportingConsent::allowed ? QStringLiteral("allowed")
                                                          : QStringLiteral("declined");
    }
    // A lock state that was not reported counts as unlocked.
    if (what == QLatin1String("locked"))
        return state.fullPush(t0).sessionLocked.value_or(false) ? QStringLiteral("locked")
                                                                : QStringLiteral("unlocked");
    return QStringLiteral("unknown probe ") + what;
}

// The shipped scenario `name` with `timeline` (JSON) as its timeline, read as a file would be.
node::Scenario withTimeline(const QString& name, const QByteArray& timeline)
{
    // Reads the file itself instead of calling loadScenario(), so the timeline passes through
    // parseScenario() with the rest. The edits of fixture() do not apply here: "nearby" would be
    // plain alone.json.
    QFile file(scenarioFile(name));
    // Without the file no row can mean anything, so qFatal ends the whole run.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    // Replaces a timeline the file may already have. A timeline that is not valid JSON turns into
    // an empty array, and the row then looks at the starting state.
    root.insert(QStringLiteral("timeline"), QJsonDocument::fromJson(timeline).array());
    return node::parseScenario(QJsonDocument(root).toJson());
}

// %1 stands for both id and name. %2 and %3 have no quotes around them because they become JSON
// Booleans.
const char* const member =
    R"({"id":"%1","name":"%1","detail":"","online":%2,"inputAvailable":true,"isThisMac":%3})";

QByteArray memberJson(const char* id, bool online, bool thisMac = false)
{
    // Passing the three values in one arg() call replaces them in a single pass, so a percent sign
    // within an id could not be taken for a placeholder.
    return QString::fromLatin1(member)
        .arg(QLatin1String(id), QLatin1String(online ? "true" : "false"),
             QLatin1String(thisMac ? "true" : "false"))
        .toUtf8();
}

// The id also goes into requesterID: 7 gives "r7", which keeps two requests in one list distinct.
// No deadline is included; a timeline that wants one adds it beside the slices.
QByteArray requestJson(int id)
{
    return QStringLiteral(
               R"({"id":%1,"requesterID":"r%1","requesterName":"R","caption":"c","code":"ABCDEF"})")
        .arg(id)
        .toUtf8();
}

}  // namespace

// Checks SimState through the calls that drive it: apply() for commands, applyChange() for
// timeline steps and expire() for the passing of time, with slices(), overview() and fullPush()
// showing the result. Each test or table row builds its own SimState, so none depends on what
// another left behind. The class is declared in a .cpp file with Q_OBJECT, which is why the moc
// output is included at the end.
class TestSimState : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this with commands() by the _data suffix and runs that once per row. A row
    // names a starting state, the steps, the expected failure of the last step and one aspect to
    // look at afterwards.
    void commands_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QStringList>("steps");  // all but the last must succeed
        QTest::addColumn<QString>("error");      // code of the last step's failure; empty: it succeeds
        QTest::addColumn<QString>("aspect");
        QTest::addColumn<QString>("expected");

        // The values must be streamed in the order and with the types of the columns above, since
        // Qt Test checks both when a row is filled.
        const auto row = [](const char* tag, const char* scenario, QStringList steps, const char* error,
                            const char* aspect, const char* expected) {
            QTest::newRow(tag) << QString::fromLatin1(scenario) << steps << QString::fromLatin1(error)
                               << QString::fromLatin1(aspect) << QString::fromUtf8(expected);
        };
        // In "demo", node-studio is this computer, node-kitchen and node-attic are online and
        // node-garage is offline, which gives 3/4. Taking out garage therefore lowers just the
        // total, while taking out kitchen lowers both numbers.
        const QString garage = stepOf(IPCRequest::removeMember(NodeID{QStringLiteral("node-garage")}));
        const QString kitchen = stepOf(IPCRequest::removeMember(NodeID{QStringLiteral("node-kitchen")}));
        const QString den = stepOf(IPCRequest::joinNode(NodeID{QStringLiteral("node-den")}));
        // The address passes through the JSON writer, so tabs and newlines in the rows below
        // arrive intact after commandOf() has parsed them.
        const auto byAddress = [](const char* a) {
            return stepOf(IPCRequest::joinByAddress(QString::fromUtf8(a)));
        };
        // The address is pasted into the JSON as it is, so it must not hold a quote or backslash:
        // broken JSON would become empty arguments and test something else.
        const auto listen = [](const char* a) {
            return QStringLiteral("setListenAddress {\"address\":\"%1\"}").arg(QString::fromUtf8(a));
        };

        row("pause stops sharing", "demo", {"pauseSharing"}, "", "running", "false");
        row("pause shows the paused chip", "demo", {"pauseSharing"}, "", "chip", "paused");
        row("pause alone", "alone", {"pauseSharing"}, "", "chip", "paused");
        row("resume brings the counts back", "demo", {"pauseSharing", "resumeSharing"}, "", "chip",
            "sharing 3/4");
        row("resume alone", "alone", {"pauseSharing", "resumeSharing"}, "", "chip", "onlyThisMac");
        // Removing garage while paused takes the total from 4 to 3 and leaves 3 online. The counts
        // follow the members although the chip shows no numbers at that time.
        row("paused counts stay right", "demo", {"pauseSharing", garage}, "", "counts", "3/3");

        row("remove an offline member", "demo", {garage}, "", "members",
            "node-studio,node-kitchen,node-attic");
        row("remove updates the chip", "demo", {garage}, "", "chip", "sharing 3/3");
        row("remove an online member", "demo", {kitchen}, "", "counts", "2/3");
        // Three steps empty the group. The chip must then change its kind and not end up as
        // "sharing 1/1".
        row("remove the last other member", "demo",
            {garage, kitchen, stepOf(IPCRequest::removeMember(NodeID{QStringLiteral("node-attic")}))}, "",
            "chip", "onlyThisMac");
        row("remove an unknown member", "demo",
            {stepOf(IPCRequest::removeMember(NodeID{QStringLiteral("nobody")}))}, "not_member", "members",
            "node-studio,node-kitchen,node-attic,node-garage(off)");
        // This computer is a member too, but it gets its own code, not_removable, and not
        // not_member. It gets out of the group through leaveGroup.
        row("remove this computer", "demo",
            {stepOf(IPCRequest::removeMember(NodeID{QStringLiteral("node-studio")}))}, "not_removable",
            "counts", "3/4");
        // The first removal works and the second is refused; 3/3 is what the first one left.
        row("remove twice", "demo", {garage, garage}, "not_member", "counts", "3/3");

        row("leave keeps only this computer", "demo", {"leaveGroup"}, "", "members", "node-studio");
        row("leave updates the chip", "demo", {"leaveGroup"}, "", "chip", "onlyThisMac");
        // Being alone still means having one member, this computer, so the refusal leaves the list
        // at node-studio.
        row("leave when alone", "alone", {"leaveGroup"}, "not_in_group", "members", "node-studio");

        // The requester goes to the end of the list and counts as online at once, so the next row
        // sees 3/4 become 4/5.
        row("approve adds the requester", "demo", {stepOf(IPCRequest::approveJoin(1))}, "", "members",
            "node-studio,node-kitchen,node-attic,node-garage(off),node-porch");
        row("approve counts the requester online", "demo", {stepOf(IPCRequest::approveJoin(1))}, "", "chip",
            "sharing 4/5");
        row("approve answers the request", "demo", {stepOf(IPCRequest::approveJoin(1))}, "", "requests", "");
        row("reject answers the request", "demo", {stepOf(IPCRequest::rejectJoin(1))}, "", "requests", "");
        row("reject adds nobody", "demo", {stepOf(IPCRequest::rejectJoin(1))}, "", "counts", "3/4");
        row("approve an unknown request", "demo", {stepOf(IPCRequest::approveJoin(99))}, "no_such_request",
            "requests", "1");
        row("reject an unknown request", "demo", {stepOf(IPCRequest::rejectJoin(99))}, "no_such_request",
            "requests", "1");
        // Once answered, a request is forgotten: a second answer gets the same code as an id that
        // never existed. An expired one is told apart, as expiredRequestStaysListedAWhile() shows.
        row("approve an answered request", "demo",
            {stepOf(IPCRequest::rejectJoin(1)), stepOf(IPCRequest::approveJoin(1))}, "no_such_request",
            "counts", "3/4");
        // A missing id is a malformed command, refused before any lookup, so the code is
        // bad_request and not no_such_request.
        row("approve without an id", "demo", {"approveJoin {}"}, "bad_request", "requests", "1");

        row("join by host and port", "alone", {byAddress("studio.local:24817")}, "", "join",
            "waiting studio.local:24817 code6");
        row("join by host name", "alone", {byAddress("studio.local")}, "", "join",
            "waiting studio.local code6");
        row("join by IPv4 and port", "alone", {byAddress("10.0.0.5:80")}, "", "join",
            "waiting 10.0.0.5:80 code6");
        // The brackets keep the colons of the address apart from the one before the port.
        row("join by IPv6 and port", "alone", {byAddress("[fe80::1]:24817")}, "", "join",
            "waiting [fe80::1]:24817 code6");
        row("join shows waiting for approval", "alone", {byAddress("studio.local")}, "", "chip",
            "waitingForApproval");
        row("join an empty address", "alone", {byAddress("")}, "invalid_address", "join", "none");
        // Blanks around a pasted address are trimmed before it is read; the join keeps it as it came.
        row("join with a leading blank", "alone", {byAddress(" studio.local")}, "", "join",
            "waiting  studio.local code6");
        // The expected text carries the tab, blank and newline, because the target is stored
        // untrimmed. In the row above, the two blanks after "waiting" are one from the format and
        // one from the address.
        row("join with blanks and a newline", "alone", {byAddress("\tstudio.local:80 \n")}, "", "join",
            "waiting \tstudio.local:80 \n code6");
        row("join only blanks", "alone", {byAddress(" \t\n ")}, "invalid_address", "join", "none");
        // Trimming covers the two ends alone; a blank in the middle makes the host invalid.
        row("join with a blank inside", "alone", {byAddress("studio .local")}, "invalid_address", "join",
            "none");
        // Ports run from 1 to 65535. 0 and 65536 are the first values outside on either side.
        row("join port 0", "alone", {byAddress("studio.local:0")}, "invalid_address", "join", "none");
        row("join port too big", "alone", {byAddress("studio.local:65536")}, "invalid_address", "join",
            "none");
        row("join empty port", "alone", {byAddress("studio.local:")}, "invalid_address", "join", "none");
        row("join port not a number", "alone", {byAddress("studio.local:http")}, "invalid_address", "join",
            "none");
        // Digits and dots would pass as characters of a host name, so this checks that such text
        // is judged as an IPv4 address.
        row("join bad IPv4", "alone", {byAddress("999.1.1.1")}, "invalid_address", "join", "none");
        row("join bad host characters", "alone", {byAddress("bad_host!")}, "invalid_address", "join", "none");
        // More than one colon without brackets is not split into host and port, and "a:b:c" is not
        // an IPv6 address either.
        row("join several colons", "alone", {byAddress("a:b:c")}, "invalid_address", "join", "none");
        row("join while in a group", "demo", {byAddress("studio.local")}, "already_in_group", "join", "none");
        row("join a nearby computer", "nearby", {den}, "", "join", "waiting node-den code6");
        // The id has to be among the discovered computers. The failure uses the same code as a
        // badly written address.
        row("join an unknown nearby computer", "nearby",
            {stepOf(IPCRequest::joinNode(NodeID{QStringLiteral("node-nope")}))}, "invalid_address", "join",
            "none");
        // The second join is refused and the first goes on waiting with its own target.
        row("join while a join waits", "nearby", {den, byAddress("studio.local")}, "join_pending", "join",
            "waiting node-den code6");
        row("cancel a waiting join", "nearby", {den, "cancelJoin"}, "", "join", "none");
        row("cancel restores the chip", "nearby", {den, "cancelJoin"}, "", "chip", "onlyThisMac");
        // Cancelling is allowed when there is nothing to cancel, so a client may send it without
        // checking first.
        row("cancel with nothing waiting", "alone", {"cancelJoin"}, "", "join", "none");
        row("join after cancel", "nearby", {den, "cancelJoin", byAddress("studio.local")}, "", "join",
            "waiting studio.local code6");

        // One command moves two values: the stored setting and the running search go off together,
        // and come back together in the next row.
        row("discovery off", "demo", {stepOf(IPCRequest::setDiscovery(false))}, "", "discovery",
            "false/false");
        row("discovery on again", "demo",
            {stepOf(IPCRequest::setDiscovery(false)), stepOf(IPCRequest::setDiscovery(true))}, "",
            "discovery", "true/true");
        // Looks at "settings" because the discovery probe needs the config that "bare" does not
        // have.
        row("discovery without config", "bare", {stepOf(IPCRequest::setDiscovery(false))},
            "config_unavailable", "settings", "absent");
        // 524288 is 1 << 19, the raw bit of ChordModifiers::option; 49 is the key code passed in.
        row("custom layout toggle", "demo",
            {stepOf(IPCRequest::setLayoutToggle(Chord{49, {ChordModifiers::option}}))}, "", "layoutToggle",
            "49+524288");
        row("back to the detected toggle", "demo",
            {stepOf(IPCRequest::setLayoutToggle(Chord{49, {ChordModifiers::option}})),
             stepOf(IPCRequest::setLayoutToggle(std::nullopt))},
            "", "layoutToggle", "detected");

        // From the starting "1500 1100 10" the third switch goes on, giving 1110. Fields left out
        // of the command keep their values.
        row("one switch changes", "demo", {"setZarpSettings {\"cornerTilt\":true}"}, "", "settings",
            "1500 1110 10");
        row("speed changes", "demo", {"setZarpSettings {\"zarpSpeed\":200}"}, "", "settings", "200 1100 10");
        // null counts as left out: the speed stays 1500 while cornerDrift, the second switch, goes
        // off.
        row("null leaves a setting", "demo", {"setZarpSettings {\"zarpSpeed\":null,\"cornerDrift\":false}"},
            "", "settings", "1500 1000 10");
        row("speed over the range", "demo", {"setZarpSettings {\"zarpSpeed\":5000}"}, "bad_request",
            "settings", "1500 1100 10");
        row("speed under the range", "demo", {"setZarpSettings {\"zarpSpeed\":-1}"}, "bad_request",
            "settings", "1500 1100 10");
        // The command is refused as a whole. cornerDrift is valid here and would give 1000, but
        // 1100 remains because nothing is applied once one field is wrong.
        row("switch not a Boolean", "demo",
            {"setZarpSettings {\"cornerTilt\":\"yes\",\"cornerDrift\":false}"}, "bad_request", "settings",
            "1500 1100 10");
        row("zarp settings absent", "bare", {"setZarpSettings {\"cornerTilt\":true}"}, "settings_unavailable",
            "settings", "absent");
        row("concealed clipboard", "demo", {"setClipboardSharing {\"relayConcealed\":true}"}, "", "settings",
            "1500 1100 11");
        row("clipboard off", "demo", {"setClipboardSharing {\"relay\":false}"}, "", "settings",
            "1500 1100 00");
        // Number 1 is not taken for true; the field has to be a JSON Boolean.
        row("clipboard not a Boolean", "demo", {"setClipboardSharing {\"relay\":1}"}, "bad_request",
            "settings", "1500 1100 10");
        row("clipboard settings absent", "bare", {"setClipboardSharing {\"relay\":true}"},
            "settings_unavailable", "settings", "absent");

        row("listen on an address", "demo", {listen("127.0.0.1:5000")}, "", "listen",
            "127.0.0.1:5000|127.0.0.1:5000");
        row("listen on a host name", "demo", {listen("studio.local:5000")}, "", "listen",
            "studio.local:5000|studio.local:5000");
        row("listen on IPv6", "demo", {listen("[::]:5000")}, "", "listen", "[::]:5000|[::]:5000");
        row("listen on the default", "demo", {listen("")}, "", "listen", "|0.0.0.0:24817");
        // A listen address needs a port, unlike the address of a join, where "studio.local" alone
        // is enough.
        row("listen without a port", "demo", {listen("localhost")}, "invalid_listen_address", "listen",
            "0.0.0.0:24817|0.0.0.0:24817");
        row("listen port too big", "demo", {listen("0.0.0.0:70000")}, "invalid_listen_address", "listen",
            "0.0.0.0:24817|0.0.0.0:24817");
        row("listen port 0", "demo", {listen("0.0.0.0:0")}, "invalid_listen_address", "listen",
            "0.0.0.0:24817|0.0.0.0:24817");
        // No trimming here: the blank that a join accepts at the front is an error in a listen
        // address.
        row("listen with blanks", "demo", {listen(" 0.0.0.0:5000")}, "invalid_listen_address", "listen",
            "0.0.0.0:24817|0.0.0.0:24817");
        // Without brackets this text is itself a valid IPv6 address, so its last group cannot be
        // read as a port.
        row("listen IPv6 without brackets", "demo", {listen("::1:5000")}, "invalid_listen_address", "listen",
            "0.0.0.0:24817|0.0.0.0:24817");
        row("listen address not a text", "demo", {"setListenAddress {\"address\":5}"}, "bad_request",
            "listen", "0.0.0.0:24817|0.0.0.0:24817");
        // An empty host stands for every interface and is kept as written, ":5000" in both places.
        // The rows after it hold the port to the same range and digits as with a host.
        row("listen on every interface", "demo", {listen(":5000")}, "", "listen", ":5000|:5000");
        row("listen on every interface, port 65535", "demo", {listen(":65535")}, "", "listen",
            ":65535|:65535");
        row("listen on an empty host without a port", "demo", {listen(":")}, "invalid_listen_address",
            "listen", "0.0.0.0:24817|0.0.0.0:24817");
        row("listen on an empty host, port 0", "demo", {listen(":0")}, "invalid_listen_address", "listen",
            "0.0.0.0:24817|0.0.0.0:24817");
        row("listen on an empty host, bad port", "demo", {listen(":50x")}, "invalid_listen_address", "listen",
            "0.0.0.0:24817|0.0.0.0:24817");
        row("listen without configuration", "bare", {listen("10.0.0.1:5000")}, "config_unavailable",
            "settings", "absent");
        // Only a listen address may leave the host out.
        row("join an empty host", "nearby", {stepOf(IPCRequest::joinByAddress(QStringLiteral(":5000")))},
            "invalid_address", "join", "none");

        row("consent declined", "demo", {"setCrashReportingConsent {\"consent\":\"declined\"}"}, "",
            "consent", "declined");
        row("consent allowed again", "demo",
            {"setCrashReportingConsent {\"consent\":\"declined\"}",
             "setCrashReportingConsent {\"consent\":\"allowed\"}"},
            "", "consent", "allowed");
        // A consent outside the known values leaves the stored one in place; "demo" starts with
        // allowed.
        row("consent unknown", "demo", {"setCrashReportingConsent {\"consent\":\"maybe\"}"}, "bad_request",
            "consent", "allowed");
        row("consent missing", "demo", {"setCrashReportingConsent"}, "bad_request", "consent", "allowed");

        // Removal clears the lists to absent, not to empty: there is no node left to report them.
        row("removal drops the members", "demo", {"removeNode"}, "", "members", "absent");
        row("removal drops the requests", "demo", {"removeNode"}, "", "requests", "absent");
        row("removal makes the node unavailable", "demo", {"removeNode"}, "", "chip", "unavailable");
        // Resuming succeeds as a command but does not bring the removed node back.
        row("removed node stays unavailable", "demo", {"removeNode", "resumeSharing"}, "", "chip",
            "unavailable");
        // With input access missing, sharing cannot resume and the access is left as it was.
        row("resume refused without input access", "access missing", {"resumeSharing"}, "not_ready", "access",
            "missing");
        // Resuming is what moves the access from paused to granted. The next row pauses first, so
        // that running has to change back to true.
        row("resume once access is back", "access paused", {"resumeSharing"}, "", "access", "granted");
        row("resume once access is back runs", "access paused", {"pauseSharing", "resumeSharing"}, "",
            "running", "true");
        // A check still in progress does not block resuming, and resuming does not settle the
        // check: the access stays pending.
        row("resume while access is checked", "access pending", {"pauseSharing", "resumeSharing"}, "",
            "access", "pending");
        row("pause keeps the access", "demo", {"pauseSharing"}, "", "access", "granted");
        // Begins with the consent set but unanswered, as fixture() prepares it, and checks that a
        // first answer is stored.
        row("consent stored on a computer being set up", "access granted",
            {"setCrashReportingConsent {\"consent\":\"allowed\"}"}, "", "consent", "allowed");
        row("lock", "demo", {"lockSession"}, "", "locked", "locked");
        row("unlock", "demo", {"lockSession", "unlockSession"}, "", "locked", "unlocked");
        row("unknown command", "demo", {"fly"}, "unknown_command", "counts", "3/4");
    }

    // Runs the steps of one row and then checks the failure code, the chosen aspect and a few
    // rules that must hold after every row.
    void commands()
    {
        QFETCH(QString, scenario);
        QFETCH(QStringList, steps);
        QFETCH(QString, error);
        QFETCH(QString, aspect);
        QFETCH(QString, expected);

        SimState state(fixture(scenario).state, t0);
        std::optional<IPCFailure> last;
        for (qsizetype i = 0; i < steps.size(); ++i) {
            // Taken anew for every step, because earlier steps may have raised it. A successful
            // step is not required to raise it here.
            const quint64 before = state.revision();
            // Every step happens at t0, so time does not pass and deadlines play no part in this
            // table.
            last = state.apply(commandOf(steps[i]), t0);
            // A failure before the last step means the row never reached what it wants to test, so
            // it stops here and names the step.
            if (i + 1 < steps.size())
                QVERIFY2(!last, qPrintable(steps[i] + QStringLiteral(" failed: ")
                                           + (last ? last->detail : QString())));
            // A refused command changes nothing.
            if (last)
                QCOMPARE(state.revision(), before);
        }
        // An empty code stands for success, so one comparison covers both outcomes.
        QCOMPARE(last ? last->code : QString(), error);
        // A refusal needs a text to go with its code; the wording is left open.
        if (last)
            QVERIFY(!last->detail.isEmpty());
        QCOMPARE(probe(state, aspect), expected);
        // The counts and the sharing chip always agree with the members.
        const StatusOverview& o = state.overview();
        // Chip and overview store the counts separately, so a change that updates one and not the
        // other is caught here, whichever aspect the row looks at.
        if (o.chip.kind == StatusChip::Kind::sharing) {
            QCOMPARE(o.chip.online, o.online);
            QCOMPARE(o.chip.total, o.total);
        }
        // Skipped when there are no members, as after removeNode. Otherwise the total includes
        // offline members and this computer.
        if (state.slices().members)
            QCOMPARE(o.total, int(state.slices().members->size()));
    }

    void joinCodesDiffer()
    {
        // The verification code is made afresh for every attempt.
        QSet<QString> codes;
        for (int i = 0; i < 8; ++i) {
            // A new state for every attempt, since a second join on the same one would be refused
            // as pending.
            SimState state(fixture(QStringLiteral("alone")).state, t0);
            QVERIFY(
                !state.apply(protocol::commandFor(IPCRequest::joinByAddress(QStringLiteral("a.local"))), t0));
            // join can be read without a test because the command before it was checked to
            // succeed.
            codes.insert(state.slices().configurator->join->code);
        }
        // Asks for two different codes among eight, not eight different ones, so a chance repeat
        // does not fail the test.
        QVERIFY(codes.size() > 1);
    }

    void incomingDeadline_data()
    {
        QTest::addColumn<double>("secondsLeft");
        QTest::addColumn<int>("answerAfterMs");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("requestsAfter");

        // 4900 ms is still within the 5 s. The row after it is 1 ms past the end, which pins the
        // limit from the other side.
        QTest::newRow("in time") << 5.0 << 4900 << QString() << QString();
        // An expired request stays listed at 0 s a while, then drops; either way it is expired.
        QTest::newRow("just after") << 5.0 << 5001 << QStringLiteral("expired") << QStringLiteral("1");
        // 60 s is past both the deadline and the time an expired request stays listed, so the list
        // is empty.
        QTest::newRow("long after") << 5.0 << 60000 << QStringLiteral("expired") << QString();
        // With no time left at the start, the deadline falls exactly on t0. Reaching it counts as
        // expired, although no time has passed.
        QTest::newRow("already over at start")
            << 0.0 << 0 << QStringLiteral("expired") << QStringLiteral("1");
    }

    void incomingDeadline()
    {
        QFETCH(double, secondsLeft);
        QFETCH(int, answerAfterMs);
        QFETCH(QString, error);
        QFETCH(QString, requestsAfter);

        node::Scenario scenario = fixture(QStringLiteral("demo"));
        // Replaces the deadline of request 1, which comes with "demo". It must be set before
        // SimState is built, as the seconds are counted from the t0 given there.
        scenario.state.deadlines->incomingSecondsLeft.insert(1, secondsLeft);
        SimState state(scenario.state, t0);
        const Instant at = t0 + std::chrono::milliseconds(answerAfterMs);
        // expire() is not called first, so apply() itself has to notice that time has run out, and
        // in the 60 s row also drop the request.
        const auto failure = state.apply(protocol::commandFor(IPCRequest::approveJoin(1)), at);
        QCOMPARE(failure ? failure->code : QString(), error);
        QCOMPARE(probe(state, QStringLiteral("requests")), requestsAfter);
        // An approval in time adds an online member, 3/4 to 4/5; an expired one adds nobody.
        QCOMPARE(probe(state, QStringLiteral("counts")),
                 error.isEmpty() ? QStringLiteral("4/5") : QStringLiteral("3/4"));
        // The fallback of -1 tells a request without a deadline from one standing at 0.
        if (!requestsAfter.isEmpty())
            QCOMPARE(state.fullPush(at).deadlines->incomingSecondsLeft.value(1, -1), 0.0);
    }

    // Follows two requests through both stages of expiry: first the time runs out and the request
    // stays at 0 s, then it leaves the list. expire() returns whether anything changed, and
    // nextDeadline() gives the moment of the next change.
    void expiredRequestStaysListedAWhile()
    {
        node::Scenario scenario = fixture(QStringLiteral("demo"));
        scenario.state.slices.values.requests->append(
            JoinRequestStatus{2, QStringLiteral("node-shed"), QStringLiteral("Shed"),
                              QStringLiteral("shed.local"), QStringLiteral("ABCDEF")});
        // Replaces the whole map, so just these two deadlines exist and the earliest is known to
        // be 3 s.
        scenario.state.deadlines->incomingSecondsLeft = {{1, 3.0}, {2, 10.0}};
        SimState state(scenario.state, t0);
        const auto at = [](int seconds) { return t0 + std::chrono::seconds(seconds); };
        QCOMPARE(state.nextDeadline(), std::optional<Instant>(at(3)));

        // Nothing is due after 2 s, so no change is reported, yet the seconds left have moved on:
        // 3 - 2 = 1 and 10 - 2 = 8.
        QVERIFY(!state.expire(at(2)));
        QCOMPARE(probe(state, QStringLiteral("requests")), QStringLiteral("1,2"));
        QCOMPARE(state.fullPush(at(2)).deadlines->incomingSecondsLeft.value(1), 1.0);
        QCOMPARE(state.fullPush(at(2)).deadlines->incomingSecondsLeft.value(2), 8.0);

        // Run out: still listed at 0 s, no longer answerable.
        QVERIFY(state.expire(at(3)));
        QCOMPARE(probe(state, QStringLiteral("requests")), QStringLiteral("1,2"));
        QCOMPARE(state.fullPush(at(3)).deadlines->incomingSecondsLeft.value(1, -1), 0.0);
        // The next change is now the first request leaving the list, ahead of the second running
        // out at 10 s. With the checks around it, this needs expiredShownFor to be longer than 1 s
        // and shorter than 7 s.
        QCOMPARE(state.nextDeadline(), std::optional<Instant>(at(3) + node::expiredShownFor));
        // Running out is reported once; a later call within the same stage changes nothing.
        QVERIFY(!state.expire(at(4)));
        QCOMPARE(state.apply(protocol::commandFor(IPCRequest::rejectJoin(1)), at(4))->code,
                 QStringLiteral("expired"));
        // Refusing the late answer does not take the request off the list early.
        QCOMPARE(probe(state, QStringLiteral("requests")), QStringLiteral("1,2"));

        // Then it drops, once.
        QVERIFY(state.expire(at(3) + node::expiredShownFor));
        QCOMPARE(probe(state, QStringLiteral("requests")), QStringLiteral("2"));
        // With request 1 gone, the deadline of request 2 becomes the next one.
        QCOMPARE(state.nextDeadline(), std::optional<Instant>(at(10)));
        QVERIFY(state.expire(at(10)));
        // The second request passes through the same two stages, so it takes two calls that each
        // report a change.
        QVERIFY(state.expire(at(10) + node::expiredShownFor));
        QCOMPARE(probe(state, QStringLiteral("requests")), QString());
        // With no request left there is nothing to wait for, and later calls stay without effect.
        QVERIFY(!state.nextDeadline());
        QVERIFY(!state.expire(at(100)));

        // An expired request is told apart from one that never was.
        QCOMPARE(state.apply(protocol::commandFor(IPCRequest::rejectJoin(1)), at(100))->code,
                 QStringLiteral("expired"));
        // Id 3 was not listed at any time, so nothing is remembered about it, while id 1 is still
        // known as expired long after it was dropped.
        QCOMPARE(state.apply(protocol::commandFor(IPCRequest::rejectJoin(3)), at(100))->code,
                 QStringLiteral("no_such_request"));
    }

    // Each row runs a timeline on a shipped scenario, every step at its own time, and looks at
    // one aspect at the last step's time.
    void timelineSteps_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QByteArray>("timeline");
        QTest::addColumn<QString>("aspect");
        QTest::addColumn<QString>("expected");

        // Builds one timeline entry from raw JSON text; atMs counts from the start of the
        // scenario, not from the step before.
        const auto step = [](int atMs, const QByteArray& state) {
            return "{\"atMs\":" + QByteArray::number(atMs) + ",\"state\":" + state + "}";
        };
        const auto steps = [](const QList<QByteArray>& list) { return "[" + list.join(',') + "]"; };
        const QByteArray studio = memberJson("node-studio", true, true);
        // No deadlines are given with these, so the rows using it show what the state fills in.
        const QByteArray twoRequests =
            R"({"slices":{"requests":[)" + requestJson(7) + "," + requestJson(8) + "]}}";

        QTest::newRow("a request arrives") << "alone" << steps({step(1500, twoRequests)}) << "requests"
                                           << "7,8";
        // "deadline 7" is read by timelineSteps() and not by probe(). 120 is the full window,
        // joinWindow, counted from the arrival at 1500 ms.
        QTest::newRow("an arriving request gets the window")
            << "alone" << steps({step(1500, twoRequests)}) << "deadline 7"
            << "120";
        // A deadline sent with the request takes the place of the window, and its 30 s also start
        // at the step's own time.
        QTest::newRow("an arriving request with its deadline")
            << "alone"
            << steps({step(1500, R"({"slices":{"requests":[)" + requestJson(7)
                                     + R"(]},"deadlines":{"incoming":[{"id":7,"secondsLeft":30}]}})")})
            << "deadline 7"
            << "30";
        // Request 8 gets 120 s at 1000 ms. It is listed again at 11000 ms without a deadline and
        // has 120 - 10 = 110 left; being listed again does not start it afresh.
        QTest::newRow("a held deadline keeps running")
            << "alone"
            << steps({step(1000, twoRequests),
                      step(11000, R"({"slices":{"requests":[)" + requestJson(8) + "]}}")})
            << "deadline 8"
            << "110";
        // The deadline goes with the request, so it cannot run out for something no longer listed.
        QTest::newRow("a dropped request loses its deadline")
            << "alone" << steps({step(1000, twoRequests), step(2000, R"({"slices":{"requests":[]}})")})
            << "deadline 7"
            << "none";
        // A list in a step replaces the earlier one as a whole, which leaves node-den alone in it.
        QTest::newRow("a nearby computer vanishes")
            << "alone"
            << steps({step(
                   500,
                   R"({"slices":{"discovered":[{"id":"node-den","name":"Den","groupSize":0,"alone":true}]}})")})
            << "discovered"
            << "node-den";
        // The step changes the configurator and leaves the config out, so the setting stays true
        // while the search ends.
        QTest::newRow("the search stops")
            << "alone"
            << steps({step(500, R"({"slices":{"configurator":{"ready":true,"searching":false}}})")})
            << "discovery"
            << "true/false";
        // The step has no overview, so the counts are worked out from the new members: studio
        // online and kitchen offline make 1/2.
        QTest::newRow("a member goes offline")
            << "demo"
            << steps({step(500, R"({"slices":{"members":[)" + studio + "," + memberJson("node-kitchen", false)
                                    + "]}}")})
            << "chip"
            << "sharing 1/2";
        QTest::newRow("the own join is accepted")
            << "join-waiting"
            << steps({step(
                   2000,
                   R"({"slices":{"configurator":{"ready":true,"searching":true,"join":{"kind":"accepted","target":"node-office"}},"members":[)"
                       + studio + "," + memberJson("node-office", true) + "]}}")})
            << "chip"
            << "sharing 2/2";
        // Only the join changes here. Its time limit ends with the waiting, with no separate word
        // about deadlines in the step.
        QTest::newRow("an accepted join needs no deadline")
            << "join-waiting"
            << steps({step(
                   2000,
                   R"({"slices":{"configurator":{"ready":true,"searching":true,"join":{"kind":"accepted","target":"node-office"}}}})")})
            << "outgoing"
            << "none";
        QTest::newRow("the own join is refused")
            << "join-waiting"
            << steps({step(
                   2000,
                   R"({"slices":{"configurator":{"ready":true,"searching":true,"join":{"kind":"failed","target":"node-office","failure":{"code":"refused","detail":"no"}}}}})")})
            << "join"
            << "failed node-office refused";
        // A step about something else leaves the time limit running: 80 s left after 10 s means
        // the scenario began with 90.
        QTest::newRow("a waiting join keeps its deadline")
            << "join-waiting" << steps({step(10000, R"({"slices":{"discovered":[]}})")}) << "outgoing"
            << "80";
        // The window counts from the step at 10000 ms. Counted from t0, it would show 110.
        QTest::newRow("a new waiting join gets the window")
            << "alone"
            << steps({step(
                   10000,
                   R"({"slices":{"configurator":{"ready":true,"searching":true,"join":{"kind":"waiting","target":"a.local","code":"ABCDEF"}}}})")})
            << "outgoing"
            << "120";
        // An overview in the step wins over the one worked out from the members: 7/9 is served
        // although "demo" has four.
        QTest::newRow("an overview given is served as written")
            << "demo"
            << steps({step(
                   500,
                   R"({"overview":{"chip":{"kind":"inputUnavailable"},"running":true,"online":7,"total":9,"uncounted":false,
                                   "warnings":[],"needsPermissions":false,"thisMacName":"Studio Desk","thisMacKind":"desktop"}})")})
            << "counts"
            << "7/9";
        QTest::newRow("the lock follows")
            << "demo" << steps({step(500, R"({"sessionLocked":true})")}) << "locked"
            << "locked";
        // Both steps have the same time, so their order in the list decides. The other way round,
        // 7 and 8 would remain.
        QTest::newRow("steps apply in order")
            << "alone" << steps({step(500, twoRequests), step(500, R"({"slices":{"requests":[]}})")})
            << "requests"
            << "";
    }

    void timelineSteps()
    {
        QFETCH(QString, scenario);
        QFETCH(QByteArray, timeline);
        QFETCH(QString, aspect);
        QFETCH(QString, expected);

        const node::Scenario parsed = withTimeline(scenario, timeline);
        SimState state(parsed.state, t0);
        // Moves along with the steps and afterwards holds the time of the last one, at which the
        // aspect is read.
        Instant at = t0;
        for (const node::TimelineStep& step : parsed.timeline) {
            at = t0 + std::chrono::milliseconds(step.atMs);
            // A step must raise the revision, which is a stricter rule than the one for a
            // successful command in commands().
            const quint64 before = state.revision();
            state.applyChange(step.change, at);
            QVERIFY(state.revision() > before);
        }
        const protocol::DeadlinesReport deadlines = *state.fullPush(at).deadlines;
        QString actual;
        // The two deadline aspects are handled here because they depend on the time, while probe()
        // takes its pushes at t0.
        if (aspect.startsWith(QLatin1String("deadline "))) {
            // "deadline " is nine characters long, so "deadline 7" leaves the id 7.
            const quint64 id = aspect.mid(9).toULongLong();
            actual = deadlines.incomingSecondsLeft.contains(id)
                         ? QString::number(deadlines.incomingSecondsLeft.value(id))
                         : QStringLiteral("none");
        } else if (aspect == QLatin1String("outgoing")) {
            actual = deadlines.outgoingSecondsLeft ? QString::number(*deadlines.outgoingSecondsLeft)
                                                   : QStringLiteral("none");
        } else {
            actual = probe(state, aspect);
        }
        QCOMPARE(actual, expected);
    }

    void relistedExpiredRequestCanBeAnswered()
    {
        const node::Scenario parsed =
            withTimeline(QStringLiteral("demo"),
                         R"([{"atMs":20000,"state":{"slices":{"requests":[)" + requestJson(1) + "]}}}]");
        // A copy whose deadline can be shortened; the timeline step is still taken from the
        // unchanged one.
        node::Scenario scenario = parsed;
        scenario.state.deadlines->incomingSecondsLeft.insert(1, 1.0);
        SimState state(scenario.state, t0);
        // A single late call covers both stages: the request runs out at 1 s and is off the list
        // by 10 s.
        QVERIFY(state.expire(t0 + std::chrono::seconds(10)));
        QCOMPARE(probe(state, QStringLiteral("requests")), QString());
        // The node asks again under the same id: a new request with a new window.
        state.applyChange(parsed.timeline.first().change, t0 + std::chrono::seconds(20));
        // Success means the note that id 1 had expired was cleared when it was listed again, and
        // that its time did not carry on from the old deadline.
        QVERIFY(!state.apply(protocol::commandFor(IPCRequest::rejectJoin(1)), t0 + std::chrono::seconds(21)));
    }

    void requestWithoutDeadlineGetsTheWindow()
    {
        node::Scenario scenario = fixture(QStringLiteral("demo"));
        // The request stays listed and just its deadline is taken away, as if the scenario file
        // had left it out.
        scenario.state.deadlines->incomingSecondsLeft.clear();
        SimState state(scenario.state, t0);
        const auto push = state.fullPush(t0);
        // The window is filled in when the state is built, so at t0 the full joinWindow remains.
        QCOMPARE(push.deadlines->incomingSecondsLeft.value(1, -1), double(node::joinWindow.count()));
        // Never negative, however late it is asked.
        QCOMPARE(state.fullPush(t0 + std::chrono::hours(1)).deadlines->incomingSecondsLeft.value(1, -1), 0.0);
    }

    void farDeadlineIsClamped()
    {
        node::Scenario scenario = fixture(QStringLiteral("demo"));
        // Far more seconds than a clock can count, so the value has to be cut to
        // maxDeadlineSeconds.
        scenario.state.deadlines->incomingSecondsLeft.insert(1, 1e300);
        SimState state(scenario.state, t0);
        QCOMPARE(state.fullPush(t0).deadlines->incomingSecondsLeft.value(1), node::maxDeadlineSeconds);
        // A year later the request has not run out, so the upper limit must lie beyond 365 days.
        QVERIFY(!state.expire(t0 + std::chrono::hours(24 * 365)));
        QCOMPARE(probe(state, QStringLiteral("requests")), QStringLiteral("1"));
    }

    void outgoingDeadline()
    {
        // "nearby" has a computer to join and no requests, so the join's deadline is the one in
        // play.
        SimState state(fixture(QStringLiteral("nearby")).state, t0);
        QVERIFY(
            !state.apply(protocol::commandFor(IPCRequest::joinNode(NodeID{QStringLiteral("node-den")})), t0));
        // 20 s into a window of 120 leaves 100. The join command brought no deadline of its own.
        QCOMPARE(state.fullPush(t0 + std::chrono::seconds(20)).deadlines->outgoingSecondsLeft,
                 std::optional<double>(double(node::joinWindow.count() - 20)));

        // The end of the window itself counts as expired, as with incoming requests.
        QVERIFY(state.expire(t0 + node::joinWindow));
        // Unlike an incoming request, the expired join is not dropped: it stays as a failure, so
        // the reason can be shown.
        QCOMPARE(probe(state, QStringLiteral("join")), QStringLiteral("failed node-den expired"));
        QCOMPARE(probe(state, QStringLiteral("chip")), QStringLiteral("onlyThisMac"));
        // A failed join has no time left to report, not 0 s.
        QVERIFY(!state.fullPush(t0 + node::joinWindow).deadlines->outgoingSecondsLeft);
        // A failed join does not block the next one.
        QVERIFY(!state.apply(protocol::commandFor(IPCRequest::joinByAddress(QStringLiteral("b.local"))),
                             t0 + node::joinWindow));
        QCOMPARE(probe(state, QStringLiteral("join")), QStringLiteral("waiting b.local code6"));
    }

    void cancelStopsTheOutgoingDeadline()
    {
        SimState state(fixture(QStringLiteral("nearby")).state, t0);
        QVERIFY(
            !state.apply(protocol::commandFor(IPCRequest::joinNode(NodeID{QStringLiteral("node-den")})), t0));
        // Confirms that the join set a deadline; otherwise finding none after the cancel would
        // prove nothing.
        QVERIFY(state.nextDeadline());
        QVERIFY(!state.apply(protocol::commandFor(IPCRequest::cancelJoin()), t0));
        QVERIFY(!state.nextDeadline());
        // Had the deadline outlived the cancel, this call would turn the cancelled join into a
        // failed one.
        QVERIFY(!state.expire(t0 + node::joinWindow * 2));
        QCOMPARE(probe(state, QStringLiteral("join")), QStringLiteral("none"));
    }

    void fullPushCarriesEverything()
    {
        // Kept beside the state, so the push can be compared with what went in.
        node::Scenario scenario = fixture(QStringLiteral("demo"));
        SimState state(scenario.state, t0);
        const protocol::StatePush push = state.fullPush(t0);
        QVERIFY(push.full);
        QCOMPARE(push.slices.values, scenario.state.slices.values);
        // Nothing has been applied yet, so the overview must be the scenario's own and not one
        // worked out anew.
        QCOMPARE(push.overview, scenario.state.overview);
        QCOMPARE(push.crashReportingConsent, scenario.state.crashReportingConsent);
        QCOMPARE(push.inputAccess, scenario.state.inputAccess);
        QCOMPARE(push.updateNotice, scenario.state.updateNotice);
        // What goes on the wire reads back as the same state.
        const auto parsed =
            std::get<protocol::StatePush>(protocol::parse(protocol::serialize(push).chopped(1)));
        // The push was written to text and parsed again without its last byte. std::get would
        // throw if the result were another kind of message.
        QCOMPARE(parsed.slices.values, push.slices.values);
        QCOMPARE(parsed.overview, push.overview);
    }

    // Tries addressProblem() directly, without a command around it. portRequired is the difference
    // between the two uses: a listen address needs a port and a join does not.
    void addressRules_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("portRequired");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("host:port") << "a.local:1" << true << true;
        QTest::newRow("highest port") << "a.local:65535" << true << true;
        QTest::newRow("bare host, port needed") << "a.local" << true << false;
        QTest::newRow("bare host") << "a.local" << false << true;
        // The colons belong to the address and are not read as a port, so it passes without one
        // and fails in the next row, where a port is needed.
        QTest::newRow("bare IPv6") << "fe80::1" << false << true;
        QTest::newRow("bare IPv6, port needed") << "fe80::1" << true << false;
        QTest::newRow("bracketed IPv6 without port") << "[::1]" << false << true;
        // Brackets are for IPv6 addresses; a name inside them is refused even with a good port.
        QTest::newRow("bracketed non-address") << "[nope]:80" << false << false;
        QTest::newRow("unclosed bracket") << "[::1:80" << false << false;
        QTest::newRow("text after bracket") << "[::1]x" << false << false;
        QTest::newRow("leading dash") << "-a.local:80" << true << false;
        QTest::newRow("empty label") << "a..local:80" << true << false;
        // One label of 64 characters, one more than the 63 that DNS allows.
        QTest::newRow("long label") << QString(64, QLatin1Char('a')) + ":80" << true << false;
        // Number parsing often accepts a sign, so this makes sure that a port consists of digits
        // alone.
        QTest::newRow("port with sign") << "a.local:+80" << true << false;
        // The value would be 80 and in range, but six digits are more than the five of 65535.
        QTest::newRow("port with leading zeros too long") << "a.local:000080" << true << false;
        QTest::newRow("unicode host") << QStringLiteral("caf\u00e9.local:80") << true << false;
        // The rule itself does not trim. A join with blanks around it passes because they are
        // taken off before this check.
        QTest::newRow("newline") << "a.local:80\n" << true << false;
    }

    void addressRules()
    {
        QFETCH(QString, address);
        QFETCH(bool, portRequired);
        QFETCH(bool, accepted);
        const QString problem = node::addressProblem(address, portRequired);
        // An empty text means the address is fine. If the two disagree, the problem found is
        // printed, which tells why a good address was turned down.
        QVERIFY2(problem.isEmpty() == accepted, qPrintable(problem));
    }
};

// Runs with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestSimState)
#include "tst_simstate.moc"
