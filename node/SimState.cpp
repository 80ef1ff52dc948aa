/*
 * Holds the state of a simulated node in reported_ and moves it on in three ways: scenario changes
 * through applyChange(), commands through apply(), and time through expire(). Code that alters the
 * members, the join or the running state calls refreshOverview() before changed(), so that the
 * summary matches the slices. nextDeadline() tells when expire() next has work to do. fullPush()
 * and changesSince() turn the state into messages, the latter by comparing it with an earlier
 * copy.
 */
#include "node/SimState.h"

#include <QHostAddress>
#include <QJsonValue>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace node {

using namespace kit;
using protocol::Command;

namespace {

IPCFailure failure(const QString& code, const QString& detail) { return IPCFailure{code, detail}; }

// A verification code without letters that are easy to mix up (0/O, 1/I).
QString newVerificationCode()
{
    // I, O, 0 and 1 are left out, which leaves 32 characters and 32^6, about a billion, codes.
    static const QString alphabet = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    QString code;
    // bounded(n) yields 0 to n - 1, so the index stays within the alphabet.
    for (int i = 0; i < 6; ++i)
        code += alphabet.at(int(QRandomGenerator::global()->bounded(alphabet.size())));
    return code;
}

// Accepts names of up to 253 characters whose labels have 1 to 63 letters, digits or inner
// hyphens. Empty labels fail the pattern, so two dots in a row or a dot at the end are refused.
bool validHostName(const QString& host)
{
    if (host.isEmpty() || host.size() > 253)
        return false;
    static const QRegularExpression label(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?")));
    const QStringList labels = host.split(QLatin1Char('.'));
    bool allNumeric = true;
    for (const QString& part : labels) {
        if (!label.match(part).hasMatch())
            return false;
        // toUInt() reports through `numeric` whether the label is a number. Four labels 10, 0, 0
        // and 300 each fit the pattern, but as a whole they are numeric and fail as an IPv4
        // address; a single label with a letter makes it a name.
        bool numeric = false;
        part.toUInt(&numeric);
        allNumeric = allNumeric && numeric;
    }
    // Dotted numbers are an IPv4 address or nothing.
    if (allNumeric)
        return QHostAddress(host).protocol() == QAbstractSocket::IPv4Protocol;
    return true;
}

// An empty result means the port is fine.
QString portProblem(const QString& port)
{
    // Digits only, so signs and blanks are refused, and five of them at most, so toInt() below
    // cannot overflow: the largest value is 99999. Leading zeros pass, "00080" being 80.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,5}")));
    if (!digits.match(port).hasMatch())
        return QStringLiteral("the port must be a number from 1 to 65535");
    const int value = port.toInt();
    if (value < 1 || value > 65535)
        return QStringLiteral("the port must be a number from 1 to 65535");
    return {};
}

// Reads an optional Boolean argument (missing or null: unchanged); the problem text when it is no Boolean.
QString readBool(const QJsonObject& args, const QString& key, std::optional<bool>& out)
{
    const QJsonValue value = args.value(key);
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isBool())
        return QStringLiteral("args.%1: expected a boolean").arg(key);
    out = value.toBool();
    return {};
}

}  // namespace

// Returns an empty text for a good address, otherwise the problem in words. The form is told by
// the brackets or the number of colons: brackets hold an IPv6 address, one colon splits host and
// port, and several colons without brackets can only be an IPv6 address without a port.
QString addressProblem(const QString& address, bool portRequired)
{
    if (address.isEmpty())
        return QStringLiteral("the address is empty");
    QString host = address;
    QString port;
    if (address.startsWith(QLatin1Char('['))) {
        const qsizetype close = address.indexOf(QLatin1Char(']'));
        if (close < 0)
            return QStringLiteral("\"[\" without a closing \"]\"");
        // For "[::1]:80" the closing bracket is at index 4, so the host is the 3 characters "::1",
        // the rest is ":80" and the port "80".
        host = address.mid(1, close - 1);
        const QString rest = address.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(QLatin1Char(':')))
                return QStringLiteral("unexpected text after \"]\"");
            port = rest.mid(1);
            if (port.isEmpty())
                return QStringLiteral("the port is missing after \":\"");
        }
        if (QHostAddress(host).protocol() != QAbstractSocket::IPv6Protocol)
            return QStringLiteral("\"%1\" is no IPv6 address").arg(host);
    } else {
        const qsizetype colons = address.count(QLatin1Char(':'));
        if (colons == 1) {
            const qsizetype colon = address.indexOf(QLatin1Char(':'));
            host = address.left(colon);
            port = address.mid(colon + 1);
            if (port.isEmpty())
                return QStringLiteral("the port is missing after \":\"");
        } else if (colons > 1) {
            // Without brackets the last group of an IPv6 address cannot be told from a port, so
            // this form is refused where a port is needed.
            if (portRequired)
                return QStringLiteral("an IPv6 address with a port is written as [address]:port");
            if (QHostAddress(address).protocol() != QAbstractSocket::IPv6Protocol)
                return QStringLiteral("\"%1\" is no IPv6 address").arg(address);
            // There is no port to check, and validHostName() below would refuse the colons.
            return {};
        }
        if (!validHostName(host))
            return QStringLiteral("\"%1\" is no host name or IP address").arg(host);
    }
    // A colon with nothing after it was refused above, so an empty port means that none was
    // written.
    if (port.isEmpty())
        return portRequired ? QStringLiteral("the address needs a port, as in host:port") : QString();
    return portProblem(port);
}

QString listenAddressProblem(const QString& address)
{
    // A colon followed by a port names no host, which addressProblem() would refuse as an empty
    // host name.
    if (address.startsWith(QLatin1Char(':')))
        return portProblem(address.mid(1));
    return addressProblem(address, true);
}

namespace {

// Negative seconds become 0, which makes the deadline due at once.
Instant deadlineAfter(Instant now, double seconds)
{
    // A scenario may say "practically never"; past about 30 years the clock would overflow.
    seconds = std::clamp(seconds, 0.0, maxDeadlineSeconds);
    return now + std::chrono::duration_cast<MonotonicClock::duration>(std::chrono::duration<double>(seconds));
}

// True only while the node's own join awaits approval; a failed join stays in the configurator but
// does not count.
bool joinWaits(const NodeSlices& slices)
{
    return slices.configurator && slices.configurator->join
           && slices.configurator->join->kind == JoinStatus::Kind::waiting;
}

}  // namespace

// Takes over the scenario's starting state. The overview is kept as given and not worked out from
// the slices, so a scenario can start with a summary of its own.
SimState::SimState(const protocol::StatePush& initial, Instant now)
{
    reported_.slices = initial.slices.values;
    reported_.overview = initial.overview.value_or(StatusOverview{});
    // These fields are optional twice over: the outer level says whether the push carries the
    // field, the inner one whether there is a value. Both kinds of absence end up as no value
    // here.
    reported_.updateNotice = initial.updateNotice.value_or(std::nullopt);
    reported_.consent = initial.crashReportingConsent.value_or(std::nullopt);
    reported_.inputAccess = initial.inputAccess.value_or(std::nullopt);
    reported_.sessionLocked = initial.sessionLocked.value_or(false);
    const protocol::DeadlinesReport report = initial.deadlines.value_or(protocol::DeadlinesReport{});
    // Every listed request has a deadline; the scenario may leave it to the default window.
    for (const JoinRequestStatus& request : reported_.slices.requests.value_or(QList<JoinRequestStatus>{})) {
        const auto given = report.incomingSecondsLeft.constFind(request.id);
        reported_.incomingDeadlines.insert(request.id, given != report.incomingSecondsLeft.cend()
                                                           ? deadlineAfter(now, *given)
                                                           : now + joinWindow);
    }
    if (joinWaits(reported_.slices))
        reported_.outgoingDeadline =
            report.outgoingSecondsLeft ? deadlineAfter(now, *report.outgoingSecondsLeft) : now + joinWindow;
    // Has to follow the assignment of the slices, from which it reads the screen sizes and the
    // preview.
    arrangement_.start(reported_.slices, now);
}

void SimState::applyChange(const protocol::StatePush& change, Instant now)
{
    // Comes first, because the deadlines and the overview below are worked out from the new
    // slices.
    change.slices.applyTo(reported_.slices);
    // A field the change does not carry keeps its value; one carried without a value clears it.
    if (change.updateNotice)
        reported_.updateNotice = *change.updateNotice;
    if (change.crashReportingConsent)
        reported_.consent = *change.crashReportingConsent;
    if (change.sessionLocked)
        reported_.sessionLocked = *change.sessionLocked;
    if (change.inputAccess) {
        reported_.inputAccess = *change.inputAccess;
        // Losing the access stops sharing until someone resumes it.
        if (reported_.inputAccess == InputAccess::paused)
            reported_.overview.running = false;
    }

    // Deadlines follow the listed requests: a named one gets the given deadline, a new one the
    // default window, the others keep theirs.
    const protocol::DeadlinesReport report = change.deadlines.value_or(protocol::DeadlinesReport{});
    // Built afresh, so that deadlines of requests no longer listed fall away.
    QHash<quint64, Instant> deadlines;
    for (const JoinRequestStatus& request : reported_.slices.requests.value_or(QList<JoinRequestStatus>{})) {
        const auto given = report.incomingSecondsLeft.constFind(request.id);
        const auto held = reported_.incomingDeadlines.constFind(request.id);
        // If request 7 has 20 seconds left, a change that gives it 60 moves its deadline to 60
        // seconds from now, and one that gives nothing keeps the 20. A request seen for the first
        // time gets joinWindow unless the change says otherwise.
        if (given != report.incomingSecondsLeft.cend() || held == reported_.incomingDeadlines.cend()) {
            deadlines.insert(request.id, given != report.incomingSecondsLeft.cend()
                                             ? deadlineAfter(now, *given)
                                             : now + joinWindow);
            // With a new deadline the request can be answered again; left in the set, it would be
            // refused as expired by answerJoin().
            reported_.expiredRequests.remove(request.id);
        } else {
            deadlines.insert(request.id, *held);
        }
    }
    reported_.incomingDeadlines = deadlines;

    // No waiting join means no deadline. A waiting one takes the given time, keeps the deadline it
    // has, or starts with the default window, in that order.
    if (!joinWaits(reported_.slices))
        reported_.outgoingDeadline.reset();
    else if (report.outgoingSecondsLeft)
        reported_.outgoingDeadline = deadlineAfter(now, *report.outgoingSecondsLeft);
    else if (!reported_.outgoingDeadline)
        reported_.outgoingDeadline = now + joinWindow;

    // An overview the step gives is served as written; otherwise it follows the new state.
    if (change.overview)
        reported_.overview = *change.overview;
    else
        refreshOverview();
    changed();
}

// Offers the command to its handlers in turn: first as an IPC request, then to the glimmets, then
// to the arrangement, and last by name. A failure is returned to the caller, and the state is left
// as the handler found it, apart from what expire() has just moved on.
std::optional<IPCFailure> SimState::apply(const Command& command, Instant now)
{
    // A request whose deadline has passed cannot be answered any more, even before the timer fires.
    expire(now);
    std::optional<IPCRequest> request;
    try {
        request = protocol::ipcRequestOf(command);
    } catch (const json::DecodeError& e) {
        return failure(kit::codes::badRequest, QStringLiteral("%1: %2").arg(e.field, e.problem));
    }
    if (request)
        return applyRequest(*request, now);

    if (SimGlimmets::handles(command.name)) {
        // The flag is kept apart from the result, so a command that succeeds without altering
        // anything does not call changed().
        bool glimmetsChanged = false;
        auto result = glimmets_.apply(reported_.slices.catalogue, command, now, glimmetsChanged);
        if (glimmetsChanged)
            changed();
        return result;
    }
    if (SimArrangement::handles(command.name)) {
        bool arrangementChanged = false;
        auto result = arrangement_.apply(reported_.slices, command, now, arrangementChanged);
        if (arrangementChanged)
            changed();
        return result;
    }
    if (command.name == protocol::commands::setZarpSettings)
        return setZarpSettings(command.args);
    if (command.name == protocol::commands::setClipboardSharing)
        return setClipboardSharing(command.args);
    if (command.name == protocol::commands::setListenAddress)
        return setListenAddress(command.args);
    if (command.name == protocol::commands::setCrashReportingConsent)
        return setCrashReportingConsent(command.args);
    if (command.name == protocol::commands::removeNode) {
        removeNode();
        return std::nullopt;
    }
    if (command.name == protocol::commands::lockSession
        || command.name == protocol::commands::unlockSession) {
        const bool lock = command.name == protocol::commands::lockSession;
        // Locking a locked session or unlocking an open one succeeds without counting as a change.
        if (reported_.sessionLocked != lock) {
            reported_.sessionLocked = lock;
            changed();
        }
        return std::nullopt;
    }
    return failure(codes::unknownCommand, QStringLiteral("unknown command \"%1\"").arg(command.name));
}

std::optional<IPCFailure> SimState::applyRequest(const IPCRequest& request, Instant now)
{
    using Kind = IPCRequest::Kind;
    switch (request.kind) {
    case Kind::resumeSharing:
        return resumeSharing();
    case Kind::pauseSharing:
        // `running` is optional, so this also holds when it has no value yet; the pause then sets
        // it to false.
        if (reported_.overview.running != false) {
            reported_.overview.running = false;
            refreshOverview();
            changed();
        }
        return std::nullopt;
    case Kind::joinNode: {
        const auto discovered = reported_.slices.discovered.value_or(QList<DiscoveredNode>{});
        const bool known = std::any_of(discovered.begin(), discovered.end(),
                                       [&](const DiscoveredNode& n) { return n.id == request.node; });
        if (!known)
            return failure(IPCFailure::invalidAddressCode,
                           QStringLiteral("no nearby computer has the id \"%1\"").arg(request.node.text));
        return startJoin(request.node.text, now);
    }
    case Kind::joinByAddress: {
        // Blanks around a pasted address are no typo; the join keeps the address as it came.
        const QString problem = addressProblem(request.address.trimmed(), false);
        if (!problem.isEmpty())
            return failure(IPCFailure::invalidAddressCode, problem);
        return startJoin(request.address, now);
    }
    case Kind::approveJoin:
    case Kind::rejectJoin:
        return answerJoin(request.requestID, request.kind == Kind::approveJoin);
    case Kind::cancelJoin:
        // Also clears a join that has already failed, which is how its message goes away.
        // Cancelling when there is no join succeeds quietly.
        if (reported_.slices.configurator && reported_.slices.configurator->join) {
            reported_.slices.configurator->join.reset();
            reported_.outgoingDeadline.reset();
            refreshOverview();
            changed();
        }
        return std::nullopt;
    case Kind::leaveGroup: {
        // A list with one member is just this computer, so there is no group to leave.
        if (!reported_.slices.members || reported_.slices.members->size() <= 1)
            return failure(codes::notInGroup, QStringLiteral("this computer is in no group"));
        QList<MemberStatus> kept;
        for (const MemberStatus& m : *reported_.slices.members)
            if (m.isThisMac)
                kept.append(m);
        // This computer's own entry stays, which brings the overview back to a single member.
        reported_.slices.members = kept;
        refreshOverview();
        changed();
        return std::nullopt;
    }
    case Kind::removeMember: {
        if (!reported_.slices.members)
            return failure(codes::notMember,
                           QStringLiteral("\"%1\" is no member of the group").arg(request.node.text));
        auto& members = *reported_.slices.members;
        const auto it = std::find_if(members.begin(), members.end(),
                                     [&](const MemberStatus& m) { return m.id == request.node; });
        if (it == members.end())
            return failure(codes::notMember,
                           QStringLiteral("\"%1\" is no member of the group").arg(request.node.text));
        // Tested before the erase, since removing the own entry would leave a list without this
        // computer.
        if (it->isThisMac)
            return failure(codes::notRemovable,
                           QStringLiteral("this computer cannot remove itself; leave the group instead"));
        members.erase(it);
        refreshOverview();
        changed();
        return std::nullopt;
    }
    case Kind::setDiscovery:
        // The configuration has to be there, while the configurator is optional: without it the
        // setting is stored and no search state is shown.
        if (!reported_.slices.config)
            return failure(codes::configUnavailable, QStringLiteral("the configuration is not available"));
        reported_.slices.config->discovery = request.enabled;
        // The nearby search runs while discovery is on.
        if (reported_.slices.configurator)
            reported_.slices.configurator->searching = request.enabled;
        changed();
        return std::nullopt;
    case Kind::setLayoutToggle:
        if (!reported_.slices.config)
            return failure(codes::configUnavailable, QStringLiteral("the configuration is not available"));
        reported_.slices.config->layoutToggle = request.chord;
        changed();
        return std::nullopt;
    }
    return failure(codes::unknownCommand, QStringLiteral("unknown request"));
}

// Shared by both ways of joining, which have already checked the target. It needs a ready
// configurator, no join still waiting and no group of more than one member; a failed join is
// simply replaced by the new one.
std::optional<IPCFailure> SimState::startJoin(const QString& target, Instant now)
{
    if (!reported_.slices.configurator || !reported_.slices.configurator->ready)
        return failure(codes::notReady, QStringLiteral("the node cannot join a group right now"));
    if (reported_.slices.configurator->join
        && reported_.slices.configurator->join->kind == JoinStatus::Kind::waiting)
        return failure(codes::joinPending, QStringLiteral("a join is already waiting for approval"));
    if (reported_.slices.members && reported_.slices.members->size() > 1)
        return failure(codes::alreadyInGroup,
                       QStringLiteral("leave the current group before joining another"));
    JoinStatus join;
    join.kind = JoinStatus::Kind::waiting;
    join.target = target;
    join.code = newVerificationCode();
    reported_.slices.configurator->join = join;
    // Set together with the waiting join, since expire() finds an unanswered join by this deadline
    // alone.
    reported_.outgoingDeadline = now + joinWindow;
    refreshOverview();
    changed();
    return std::nullopt;
}

std::optional<IPCFailure> SimState::answerJoin(quint64 requestID, bool approve)
{
    // Asked first, because an expired request leaves the list after a while but its id stays in
    // the set. The answer is then "expired" both before and after it has left the list.
    if (reported_.expiredRequests.contains(requestID))
        return failure(codes::expired, QStringLiteral("the join request %1 has expired").arg(requestID));
    if (!reported_.slices.requests)
        return failure(codes::noSuchRequest, QStringLiteral("there is no join request %1").arg(requestID));
    auto& requests = *reported_.slices.requests;
    const auto it = std::find_if(requests.begin(), requests.end(),
                                 [&](const JoinRequestStatus& r) { return r.id == requestID; });
    if (it == requests.end())
        return failure(codes::noSuchRequest, QStringLiteral("there is no join request %1").arg(requestID));
    // Copied before the erase, which ends the life of the entry the iterator refers to, as the
    // approval below still needs its fields.
    const JoinRequestStatus answered = *it;
    requests.erase(it);
    // A deadline left behind would go on being returned by nextDeadline() with no request for it.
    reported_.incomingDeadlines.remove(requestID);
    // A rejection needs no more than the removal above; an approval also changes the members and
    // with them the overview.
    if (approve) {
        if (!reported_.slices.members)
            reported_.slices.members = QList<MemberStatus>{};
        auto& members = *reported_.slices.members;
        const NodeID id{answered.requesterID};
        const auto member =
            std::find_if(members.begin(), members.end(), [&](const MemberStatus& m) { return m.id == id; });
        // A requester who is a member already is set online again instead of being listed twice.
        if (member != members.end()) {
            member->online = true;
        } else {
            MemberStatus added;
            added.id = id;
            added.name = answered.requesterName;
            added.detail = answered.caption;
            added.online = true;
            added.inputAvailable = true;
            members.append(added);
        }
        refreshOverview();
    }
    changed();
    return std::nullopt;
}

// Reads and checks the arguments before it writes a setting, so one bad value refuses the whole
// command and nothing is half applied. Settings that are missing or null keep their value.
std::optional<IPCFailure> SimState::setZarpSettings(const QJsonObject& args)
{
    std::optional<double> speed;
    const QJsonValue speedValue = args.value(QStringLiteral("zarpSpeed"));
    if (!speedValue.isUndefined() && !speedValue.isNull()) {
        if (!speedValue.isDouble() || !std::isfinite(speedValue.toDouble()))
            return failure(kit::codes::badRequest, QStringLiteral("args.zarpSpeed: expected a number"));
        speed = speedValue.toDouble();
        // Both limits are allowed values.
        if (*speed < NodeSettings::minZarpSpeed || *speed > NodeSettings::maxZarpSpeed)
            return failure(kit::codes::badRequest, QStringLiteral("args.zarpSpeed: must be from 0 to 3000"));
    }
    std::optional<bool> transitions, drift, tilt, physical;
    // The braces run the four reads in the order written before the loop starts, so if two
    // arguments are wrong, the first one listed is reported.
    for (const QString& problem : {readBool(args, QStringLiteral("systemTransitions"), transitions),
                                   readBool(args, QStringLiteral("cornerDrift"), drift),
                                   readBool(args, QStringLiteral("cornerTilt"), tilt),
                                   readBool(args, QStringLiteral("physicalGlimmetSize"), physical)})
        if (!problem.isEmpty())
            return failure(kit::codes::badRequest, problem);
    if (!reported_.slices.settings)
        return failure(codes::settingsUnavailable, QStringLiteral("the settings are not available"));
    NodeSettings& s = *reported_.slices.settings;
    if (speed)
        s.zarpSpeed = *speed;
    if (transitions)
        s.systemTransitions = *transitions;
    if (drift)
        s.cornerDrift = *drift;
    if (tilt)
        s.cornerTilt = *tilt;
    if (physical)
        s.physicalGlimmetSize = *physical;
    changed();
    return std::nullopt;
}

// Follows the same order as setZarpSettings(): read both values, refuse on a problem, then write.
std::optional<IPCFailure> SimState::setClipboardSharing(const QJsonObject& args)
{
    std::optional<bool> relay, concealed;
    for (const QString& problem : {readBool(args, QStringLiteral("relay"), relay),
                                   readBool(args, QStringLiteral("relayConcealed"), concealed)})
        if (!problem.isEmpty())
            return failure(kit::codes::badRequest, problem);
    if (!reported_.slices.settings)
        return failure(codes::settingsUnavailable, QStringLiteral("the settings are not available"));
    if (relay)
        reported_.slices.settings->relay = *relay;
    if (concealed)
        reported_.slices.settings->relayConcealed = *concealed;
    changed();
    return std::nullopt;
}

std::optional<IPCFailure> SimState::setListenAddress(const QJsonObject& args)
{
    const QJsonValue value = args.value(QStringLiteral("address"));
    if (!value.isString())
        return failure(kit::codes::badRequest, QStringLiteral("args.address: expected a string"));
    const QString address = value.toString();
    // An empty address is accepted and stands for the default. The configuration stores it empty,
    // while the configurator shows defaultListenAddress as the address in use.
    if (!address.isEmpty()) {
        const QString problem = listenAddressProblem(address);
        if (!problem.isEmpty())
            return failure(kit::codes::invalidListenAddress, problem);
    }
    if (!reported_.slices.config)
        return failure(codes::configUnavailable, QStringLiteral("the configuration is not available"));
    reported_.slices.config->listenAddress = address;
    if (reported_.slices.configurator)
        reported_.slices.configurator->listeningAddress = address.isEmpty() ? defaultListenAddress : address;
    changed();
    return std::nullopt;
}

std::optional<IPCFailure> SimState::setCrashReportingConsent(const QJsonObject& args)
{
    CrashReportingConsent consent{};
    try {
        consent = json::decode<CrashReportingConsent>(args.value(QStringLiteral("consent")),
                                                      QStringLiteral("args.consent"));
    } catch (const json::DecodeError& e) {
        return failure(kit::codes::badRequest, QStringLiteral("%1: %2").arg(e.field, e.problem));
    }
    // Giving the same consent again is accepted without a push.
    if (reported_.consent != consent) {
        reported_.consent = consent;
        changed();
    }
    return std::nullopt;
}

void SimState::removeNode()
{
    // A second removal does nothing, not even a push.
    if (removed_)
        return;
    // refreshOverview() looks at this flag first, so the chip stays unavailable even if members
    // are listed again later.
    removed_ = true;
    reported_.slices.members.reset();
    reported_.slices.requests.reset();
    // The deadlines go along with what they belong to, so nextDeadline() does not wake up for
    // requests or a join that no longer exist.
    reported_.incomingDeadlines.clear();
    if (reported_.slices.configurator)
        reported_.slices.configurator->join.reset();
    reported_.outgoingDeadline.reset();
    refreshOverview();
    changed();
}

std::optional<IPCFailure> SimState::resumeSharing()
{
    // Missing access is refused, while paused access is granted again by resuming. Without that
    // difference a user could start sharing with no input to share.
    if (reported_.inputAccess == InputAccess::missing)
        return failure(codes::notReady, QStringLiteral("the service has no access to the input devices"));
    // Sharing that stopped when the access was lost starts again once it is back.
    if (reported_.inputAccess == InputAccess::paused) {
        reported_.inputAccess = InputAccess::granted;
        changed();
    }
    // Holds for false and for no value. Sharing that already runs is left alone and causes no
    // further push.
    if (reported_.overview.running != true) {
        reported_.overview.running = true;
        refreshOverview();
        changed();
    }
    return std::nullopt;
}

// Moves everything whose time has come and returns whether something changed. An incoming request
// goes through two stages: at its deadline it is marked as expired, and expiredShownFor later it
// leaves the list. If the call comes late, both happen in one pass.
bool SimState::expire(Instant now)
{
    bool any = false;
    if (reported_.slices.requests) {
        auto& requests = *reported_.slices.requests;
        for (auto it = requests.begin(); it != requests.end();) {
            const auto deadline = reported_.incomingDeadlines.constFind(it->id);
            // A request without a deadline does not run out.
            if (deadline == reported_.incomingDeadlines.cend() || *deadline > now) {
                ++it;
                continue;
            }
            // It stays listed at 0 seconds for a while, so the user sees it ran out.
            if (!reported_.expiredRequests.contains(it->id)) {
                // The id is kept after the request has left the list, so that answerJoin() can
                // still say it expired.
                reported_.expiredRequests.insert(it->id);
                any = true;
            }
            if (*deadline + expiredShownFor <= now) {
                reported_.incomingDeadlines.remove(it->id);
                // erase() returns the entry that follows, so the loop must not step on in this
                // branch.
                it = requests.erase(it);
                any = true;
            } else {
                ++it;
            }
        }
    }
    if (reported_.outgoingDeadline && *reported_.outgoingDeadline <= now) {
        // Cleared whatever the join has become; left in place, it would be found due again on the
        // next call.
        reported_.outgoingDeadline.reset();
        if (reported_.slices.configurator && reported_.slices.configurator->join
            && reported_.slices.configurator->join->kind == JoinStatus::Kind::waiting) {
            JoinStatus& join = *reported_.slices.configurator->join;
            // The join stays in the configurator as failed, so the reason can be shown; its code
            // has no further use and is cleared.
            join.kind = JoinStatus::Kind::failed;
            join.code.clear();
            join.failure = failure(codes::expired, QStringLiteral("the join was not approved in time"));
        }
        refreshOverview();
        any = true;
    }
    // Written as separate ifs because both calls must run. Joined with || after `any`, they would
    // be skipped as soon as something else had changed.
    if (arrangement_.expirePreview(reported_.slices, now))
        any = true;
    if (glimmets_.finishReload(reported_.slices.catalogue, now))
        any = true;
    // One call covers the whole pass, however many deadlines ran out.
    if (any)
        changed();
    return any;
}

// Gives the earliest instant at which expire() has something to do, or none when nothing is
// pending.
std::optional<Instant> SimState::nextDeadline() const
{
    std::optional<Instant> next = reported_.outgoingDeadline;
    if (const auto lapse = arrangement_.previewLapses(); lapse && (!next || *lapse < *next))
        next = lapse;
    if (const auto reload = glimmets_.reloadDue(); reload && (!next || *reload < *next))
        next = reload;
    for (auto it = reported_.incomingDeadlines.cbegin(); it != reported_.incomingDeadlines.cend(); ++it) {
        // For a request already marked as expired, the next event is its removal. Returning its
        // old deadline would give an instant in the past until then.
        const Instant at =
            reported_.expiredRequests.contains(it.key()) ? it.value() + expiredShownFor : it.value();
        if (!next || at < *next)
            next = at;
    }
    return next;
}

protocol::DeadlinesReport SimState::deadlinesAt(Instant now) const
{
    const auto secondsLeft = [now](Instant at) {
        // Passed deadlines read as 0 and not as negative, which is what an expired request shows
        // while it is still listed.
        return std::max(0.0, std::chrono::duration<double>(at - now).count());
    };
    protocol::DeadlinesReport deadlines;
    for (auto it = reported_.incomingDeadlines.cbegin(); it != reported_.incomingDeadlines.cend(); ++it)
        deadlines.incomingSecondsLeft.insert(it.key(), secondsLeft(it.value()));
    if (reported_.outgoingDeadline)
        deadlines.outgoingSecondsLeft = secondsLeft(*reported_.outgoingDeadline);
    return deadlines;
}

// Sends the complete state, whatever the receiver had before.
protocol::StatePush SimState::fullPush(Instant now) const
{
    protocol::StatePush push;
    push.full = true;
    push.slices.values = reported_.slices;
    forEachSlice([&push](const auto& field) {
        // A slice is listed as present only if it has a value; in a full push, one that is not
        // listed is simply not there.
        if (push.slices.values.*field.member)
            push.slices.present.insert(QString::fromLatin1(field.name));
    });
    push.overview = reported_.overview;
    push.deadlines = deadlinesAt(now);
    // Assigning sets the outer level of the optional even when the inner one is empty, so the
    // receiver learns that there is no notice.
    push.updateNotice = reported_.updateNotice;
    push.crashReportingConsent = reported_.consent;
    push.inputAccess = reported_.inputAccess;
    push.sessionLocked = reported_.sessionLocked;
    return push;
}

// Builds a push with just the parts that differ from `before`. The caller has to pass the state it
// last sent, or changes in between are lost to the receiver.
protocol::StatePush SimState::changesSince(const PushedState& before, Instant now) const
{
    protocol::StatePush push;
    forEachSlice([&](const auto& field) {
        const auto& slice = reported_.slices.*field.member;
        if (slice == before.slices.*field.member)
            return;
        // Marked as present even when the slice has lost its value. That is how a receiver tells a
        // slice that was dropped from one that did not change.
        push.slices.present.insert(QString::fromLatin1(field.name));
        push.slices.values.*field.member = slice;
    });
    if (reported_.overview != before.overview)
        push.overview = reported_.overview;
    // Seconds left change with every push; only a moved, new or passed deadline is news.
    if (reported_.incomingDeadlines != before.incomingDeadlines
        || reported_.outgoingDeadline != before.outgoingDeadline
        || reported_.expiredRequests != before.expiredRequests)
        push.deadlines = deadlinesAt(now);
    if (reported_.updateNotice != before.updateNotice)
        push.updateNotice = reported_.updateNotice;
    if (reported_.consent != before.consent)
        push.crashReportingConsent = reported_.consent;
    if (reported_.inputAccess != before.inputAccess)
        push.inputAccess = reported_.inputAccess;
    if (reported_.sessionLocked != before.sessionLocked)
        push.sessionLocked = reported_.sessionLocked;
    return push;
}

// Works out the counts and the chip from the members, the join and the running state. The cases
// are tried in order of weight: no members, paused, a chip the scenario set, a waiting join,
// alone, sharing. Call it after changing what it reads and before changed().
void SimState::refreshOverview()
{
    if (removed_ || !reported_.slices.members) {
        reported_.overview.chip = StatusChip::of(StatusChip::Kind::unavailable);
        reported_.overview.online = 0;
        reported_.overview.total = 0;
        return;
    }
    const auto& members = *reported_.slices.members;
    reported_.overview.total = int(members.size());
    reported_.overview.online =
        int(std::count_if(members.begin(), members.end(), [](const MemberStatus& m) { return m.online; }));

    using Kind = StatusChip::Kind;
    const Kind kind = reported_.overview.chip.kind;
    // Comes before the check for reported chips, so a pause replaces those too.
    if (reported_.overview.running == false) {
        reported_.overview.chip = StatusChip::of(Kind::paused);
        return;
    }
    // Faults the scenario reports (could not start, input unavailable...) stay while sharing runs.
    const bool derived = kind == Kind::sharing || kind == Kind::onlyThisMac || kind == Kind::paused
                         || kind == Kind::waitingForApproval || kind == Kind::unavailable;
    // Besides chips set by the scenario, this keeps the chip while `running` has no value. A
    // sharing chip still gets fresh numbers then, so that it does not contradict the member count.
    if (!derived || !reported_.overview.running.has_value()) {
        if (kind == Kind::sharing)
            reported_.overview.chip = StatusChip::sharing(reported_.overview.online, reported_.overview.total,
                                                          reported_.overview.uncounted);
        return;
    }
    // Has to be asked before the total: startJoin() accepts a join only with at most one member,
    // so onlyThisMac would otherwise hide the waiting join.
    if (joinWaits(reported_.slices))
        reported_.overview.chip = StatusChip::of(Kind::waitingForApproval);
    else if (reported_.overview.total <= 1)
        reported_.overview.chip = StatusChip::of(Kind::onlyThisMac);
    else
        reported_.overview.chip = StatusChip::sharing(reported_.overview.online, reported_.overview.total,
                                                      reported_.overview.uncounted);
}

}  // namespace node
