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
    static const QString alphabet = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    QString code;
    for (int i = 0; i < 6; ++i)
        code += alphabet.at(int(QRandomGenerator::global()->bounded(alphabet.size())));
    return code;
}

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
        bool numeric = false;
        part.toUInt(&numeric);
        allNumeric = allNumeric && numeric;
    }
    // Dotted numbers are an IPv4 address or nothing.
    if (allNumeric)
        return QHostAddress(host).protocol() == QAbstractSocket::IPv4Protocol;
    return true;
}

QString portProblem(const QString& port)
{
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
            if (portRequired)
                return QStringLiteral("an IPv6 address with a port is written as [address]:port");
            if (QHostAddress(address).protocol() != QAbstractSocket::IPv6Protocol)
                return QStringLiteral("\"%1\" is no IPv6 address").arg(address);
            return {};
        }
        if (!validHostName(host))
            return QStringLiteral("\"%1\" is no host name or IP address").arg(host);
    }
    if (port.isEmpty())
        return portRequired ? QStringLiteral("the address needs a port, as in host:port") : QString();
    return portProblem(port);
}

QString listenAddressProblem(const QString& address)
{
    if (address.startsWith(QLatin1Char(':')))
        return portProblem(address.mid(1));
    return addressProblem(address, true);
}

namespace {

Instant deadlineAfter(Instant now, double seconds)
{
    // A scenario may say "practically never"; past about 30 years the clock would overflow.
    seconds = std::clamp(seconds, 0.0, maxDeadlineSeconds);
    return now + std::chrono::duration_cast<MonotonicClock::duration>(std::chrono::duration<double>(seconds));
}

bool joinWaits(const NodeSlices& slices)
{
    return slices.configurator && slices.configurator->join
           && slices.configurator->join->kind == JoinStatus::Kind::waiting;
}

}  // namespace

SimState::SimState(const protocol::StatePush& initial, Instant now)
    : slices_(initial.slices.values),
      overview_(initial.overview.value_or(StatusOverview{})),
      updateNotice_(initial.updateNotice.value_or(std::nullopt)),
      consent_(initial.crashReportingConsent.value_or(std::nullopt)),
      inputAccess_(initial.inputAccess.value_or(std::nullopt)),
      sessionLocked_(initial.sessionLocked.value_or(false))
{
    const protocol::DeadlinesReport report = initial.deadlines.value_or(protocol::DeadlinesReport{});
    // Every listed request has a deadline; the scenario may leave it to the default window.
    for (const JoinRequestStatus& request : slices_.requests.value_or(QList<JoinRequestStatus>{})) {
        const auto given = report.incomingSecondsLeft.constFind(request.id);
        incomingDeadlines_.insert(request.id, given != report.incomingSecondsLeft.cend()
                                                  ? deadlineAfter(now, *given)
                                                  : now + joinWindow);
    }
    if (joinWaits(slices_))
        outgoingDeadline_ =
            report.outgoingSecondsLeft ? deadlineAfter(now, *report.outgoingSecondsLeft) : now + joinWindow;
    arrangement_.start(slices_, now);
}

void SimState::applyChange(const protocol::StatePush& change, Instant now)
{
    change.slices.applyTo(slices_);
    if (change.updateNotice)
        updateNotice_ = *change.updateNotice;
    if (change.crashReportingConsent)
        consent_ = *change.crashReportingConsent;
    if (change.sessionLocked)
        sessionLocked_ = *change.sessionLocked;
    if (change.inputAccess) {
        inputAccess_ = *change.inputAccess;
        // Losing the access stops sharing until someone resumes it.
        if (inputAccess_ == InputAccess::paused)
            overview_.running = false;
    }

    // Deadlines follow the listed requests: a named one gets the given deadline, a new one the
    // default window, the others keep theirs.
    const protocol::DeadlinesReport report = change.deadlines.value_or(protocol::DeadlinesReport{});
    QHash<quint64, Instant> deadlines;
    for (const JoinRequestStatus& request : slices_.requests.value_or(QList<JoinRequestStatus>{})) {
        const auto given = report.incomingSecondsLeft.constFind(request.id);
        const auto held = incomingDeadlines_.constFind(request.id);
        if (given != report.incomingSecondsLeft.cend() || held == incomingDeadlines_.cend()) {
            deadlines.insert(request.id, given != report.incomingSecondsLeft.cend()
                                             ? deadlineAfter(now, *given)
                                             : now + joinWindow);
            expiredRequests_.remove(request.id);
        } else {
            deadlines.insert(request.id, *held);
        }
    }
    incomingDeadlines_ = deadlines;

    if (!joinWaits(slices_))
        outgoingDeadline_.reset();
    else if (report.outgoingSecondsLeft)
        outgoingDeadline_ = deadlineAfter(now, *report.outgoingSecondsLeft);
    else if (!outgoingDeadline_)
        outgoingDeadline_ = now + joinWindow;

    // An overview the step gives is served as written; otherwise it follows the new state.
    if (change.overview)
        overview_ = *change.overview;
    else
        refreshOverview();
    changed();
}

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
        bool glimmetsChanged = false;
        auto result = glimmets_.apply(slices_.catalogue, command, now, glimmetsChanged);
        if (glimmetsChanged)
            changed();
        return result;
    }
    if (SimArrangement::handles(command.name)) {
        bool arrangementChanged = false;
        auto result = arrangement_.apply(slices_, command, now, arrangementChanged);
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
        if (sessionLocked_ != lock) {
            sessionLocked_ = lock;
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
        if (overview_.running != false) {
            overview_.running = false;
            refreshOverview();
            changed();
        }
        return std::nullopt;
    case Kind::joinNode: {
        const auto discovered = slices_.discovered.value_or(QList<DiscoveredNode>{});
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
        if (slices_.configurator && slices_.configurator->join) {
            slices_.configurator->join.reset();
            outgoingDeadline_.reset();
            refreshOverview();
            changed();
        }
        return std::nullopt;
    case Kind::leaveGroup: {
        if (!slices_.members || slices_.members->size() <= 1)
            return failure(codes::notInGroup, QStringLiteral("this computer is in no group"));
        QList<MemberStatus> kept;
        for (const MemberStatus& m : *slices_.members)
            if (m.isThisMac)
                kept.append(m);
        slices_.members = kept;
        refreshOverview();
        changed();
        return std::nullopt;
    }
    case Kind::removeMember: {
        if (!slices_.members)
            return failure(codes::notMember,
                           QStringLiteral("\"%1\" is no member of the group").arg(request.node.text));
        auto& members = *slices_.members;
        const auto it = std::find_if(members.begin(), members.end(),
                                     [&](const MemberStatus& m) { return m.id == request.node; });
        if (it == members.end())
            return failure(codes::notMember,
                           QStringLiteral("\"%1\" is no member of the group").arg(request.node.text));
        if (it->isThisMac)
            return failure(codes::notRemovable,
                           QStringLiteral("this computer cannot remove itself; leave the group instead"));
        members.erase(it);
        refreshOverview();
        changed();
        return std::nullopt;
    }
    case Kind::setDiscovery:
        if (!slices_.config)
            return failure(codes::configUnavailable, QStringLiteral("the configuration is not available"));
        slices_.config->discovery = request.enabled;
        // The nearby search runs while discovery is on.
        if (slices_.configurator)
            slices_.configurator->searching = request.enabled;
        changed();
        return std::nullopt;
    case Kind::setLayoutToggle:
        if (!slices_.config)
            return failure(codes::configUnavailable, QStringLiteral("the configuration is not available"));
        slices_.config->layoutToggle = request.chord;
        changed();
        return std::nullopt;
    }
    return failure(codes::unknownCommand, QStringLiteral("unknown request"));
}

std::optional<IPCFailure> SimState::startJoin(const QString& target, Instant now)
{
    if (!slices_.configurator || !slices_.configurator->ready)
        return failure(codes::notReady, QStringLiteral("the node cannot join a group right now"));
    if (slices_.configurator->join && slices_.configurator->join->kind == JoinStatus::Kind::waiting)
        return failure(codes::joinPending, QStringLiteral("a join is already waiting for approval"));
    if (slices_.members && slices_.members->size() > 1)
        return failure(codes::alreadyInGroup,
                       QStringLiteral("leave the current group before joining another"));
    JoinStatus join;
    join.kind = JoinStatus::Kind::waiting;
    join.target = target;
    join.code = newVerificationCode();
    slices_.configurator->join = join;
    outgoingDeadline_ = now + joinWindow;
    refreshOverview();
    changed();
    return std::nullopt;
}

std::optional<IPCFailure> SimState::answerJoin(quint64 requestID, bool approve)
{
    if (expiredRequests_.contains(requestID))
        return failure(codes::expired, QStringLiteral("the join request %1 has expired").arg(requestID));
    if (!slices_.requests)
        return failure(codes::noSuchRequest, QStringLiteral("there is no join request %1").arg(requestID));
    auto& requests = *slices_.requests;
    const auto it = std::find_if(requests.begin(), requests.end(),
                                 [&](const JoinRequestStatus& r) { return r.id == requestID; });
    if (it == requests.end())
        return failure(codes::noSuchRequest, QStringLiteral("there is no join request %1").arg(requestID));
    const JoinRequestStatus answered = *it;
    requests.erase(it);
    incomingDeadlines_.remove(requestID);
    if (approve) {
        if (!slices_.members)
            slices_.members = QList<MemberStatus>{};
        auto& members = *slices_.members;
        const NodeID id{answered.requesterID};
        const auto member =
            std::find_if(members.begin(), members.end(), [&](const MemberStatus& m) { return m.id == id; });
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

std::optional<IPCFailure> SimState::setZarpSettings(const QJsonObject& args)
{
    std::optional<double> speed;
    const QJsonValue speedValue = args.value(QStringLiteral("zarpSpeed"));
    if (!speedValue.isUndefined() && !speedValue.isNull()) {
        if (!speedValue.isDouble() || !std::isfinite(speedValue.toDouble()))
            return failure(kit::codes::badRequest, QStringLiteral("args.zarpSpeed: expected a number"));
        speed = speedValue.toDouble();
        if (*speed < NodeSettings::minZarpSpeed || *speed > NodeSettings::maxZarpSpeed)
            return failure(kit::codes::badRequest, QStringLiteral("args.zarpSpeed: must be from 0 to 3000"));
    }
    std::optional<bool> transitions, drift, tilt, physical;
    for (const QString& problem : {readBool(args, QStringLiteral("systemTransitions"), transitions),
                                   readBool(args, QStringLiteral("cornerDrift"), drift),
                                   readBool(args, QStringLiteral("cornerTilt"), tilt),
                                   readBool(args, QStringLiteral("physicalGlimmetSize"), physical)})
        if (!problem.isEmpty())
            return failure(kit::codes::badRequest, problem);
    if (!slices_.settings)
        return failure(codes::settingsUnavailable, QStringLiteral("the settings are not available"));
    NodeSettings& s = *slices_.settings;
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

std::optional<IPCFailure> SimState::setClipboardSharing(const QJsonObject& args)
{
    std::optional<bool> relay, concealed;
    for (const QString& problem : {readBool(args, QStringLiteral("relay"), relay),
                                   readBool(args, QStringLiteral("relayConcealed"), concealed)})
        if (!problem.isEmpty())
            return failure(kit::codes::badRequest, problem);
    if (!slices_.settings)
        return failure(codes::settingsUnavailable, QStringLiteral("the settings are not available"));
    if (relay)
        slices_.settings->relay = *relay;
    if (concealed)
        slices_.settings->relayConcealed = *concealed;
    changed();
    return std::nullopt;
}

std::optional<IPCFailure> SimState::setListenAddress(const QJsonObject& args)
{
    const QJsonValue value = args.value(QStringLiteral("address"));
    if (!value.isString())
        return failure(kit::codes::badRequest, QStringLiteral("args.address: expected a string"));
    const QString address = value.toString();
    if (!address.isEmpty()) {
        const QString problem = listenAddressProblem(address);
        if (!problem.isEmpty())
            return failure(kit::codes::invalidListenAddress, problem);
    }
    if (!slices_.config)
        return failure(codes::configUnavailable, QStringLiteral("the configuration is not available"));
    slices_.config->listenAddress = address;
    if (slices_.configurator)
        slices_.configurator->listeningAddress = address.isEmpty() ? defaultListenAddress : address;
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
    if (consent_ != consent) {
        consent_ = consent;
        changed();
    }
    return std::nullopt;
}

void SimState::removeNode()
{
    if (removed_)
        return;
    removed_ = true;
    slices_.members.reset();
    slices_.requests.reset();
    incomingDeadlines_.clear();
    if (slices_.configurator)
        slices_.configurator->join.reset();
    outgoingDeadline_.reset();
    refreshOverview();
    changed();
}

std::optional<IPCFailure> SimState::resumeSharing()
{
    if (inputAccess_ == InputAccess::missing)
        return failure(codes::notReady, QStringLiteral("the service has no access to the input devices"));
    // Sharing that stopped when the access was lost starts again once it is back.
    if (inputAccess_ == InputAccess::paused) {
        inputAccess_ = InputAccess::granted;
        changed();
    }
    if (overview_.running != true) {
        overview_.running = true;
        refreshOverview();
        changed();
    }
    return std::nullopt;
}

bool SimState::expire(Instant now)
{
    bool any = false;
    if (slices_.requests) {
        auto& requests = *slices_.requests;
        for (auto it = requests.begin(); it != requests.end();) {
            const auto deadline = incomingDeadlines_.constFind(it->id);
            if (deadline == incomingDeadlines_.cend() || *deadline > now) {
                ++it;
                continue;
            }
            // It stays listed at 0 seconds for a while, so the user sees it ran out.
            if (!expiredRequests_.contains(it->id)) {
                expiredRequests_.insert(it->id);
                any = true;
            }
            if (*deadline + expiredShownFor <= now) {
                incomingDeadlines_.remove(it->id);
                it = requests.erase(it);
                any = true;
            } else {
                ++it;
            }
        }
    }
    if (outgoingDeadline_ && *outgoingDeadline_ <= now) {
        outgoingDeadline_.reset();
        if (slices_.configurator && slices_.configurator->join
            && slices_.configurator->join->kind == JoinStatus::Kind::waiting) {
            JoinStatus& join = *slices_.configurator->join;
            join.kind = JoinStatus::Kind::failed;
            join.code.clear();
            join.failure = failure(codes::expired, QStringLiteral("the join was not approved in time"));
        }
        refreshOverview();
        any = true;
    }
    if (arrangement_.expirePreview(slices_, now))
        any = true;
    if (glimmets_.finishReload(slices_.catalogue, now))
        any = true;
    if (any)
        changed();
    return any;
}

std::optional<Instant> SimState::nextDeadline() const
{
    std::optional<Instant> next = outgoingDeadline_;
    if (const auto lapse = arrangement_.previewLapses(); lapse && (!next || *lapse < *next))
        next = lapse;
    if (const auto reload = glimmets_.reloadDue(); reload && (!next || *reload < *next))
        next = reload;
    for (auto it = incomingDeadlines_.cbegin(); it != incomingDeadlines_.cend(); ++it) {
        const Instant at = expiredRequests_.contains(it.key()) ? it.value() + expiredShownFor : it.value();
        if (!next || at < *next)
            next = at;
    }
    return next;
}

protocol::StatePush SimState::fullPush(Instant now) const
{
    const auto secondsLeft = [now](Instant at) {
        return std::max(0.0, std::chrono::duration<double>(at - now).count());
    };
    protocol::StatePush push;
    push.full = true;
    push.slices.values = slices_;
    forEachSlice([&push](const auto& field) {
        if (push.slices.values.*field.member)
            push.slices.present.insert(QString::fromLatin1(field.name));
    });
    push.overview = overview_;
    protocol::DeadlinesReport deadlines;
    for (auto it = incomingDeadlines_.cbegin(); it != incomingDeadlines_.cend(); ++it)
        deadlines.incomingSecondsLeft.insert(it.key(), secondsLeft(it.value()));
    if (outgoingDeadline_)
        deadlines.outgoingSecondsLeft = secondsLeft(*outgoingDeadline_);
    push.deadlines = deadlines;
    push.updateNotice = updateNotice_;
    push.crashReportingConsent = consent_;
    push.inputAccess = inputAccess_;
    push.sessionLocked = sessionLocked_;
    return push;
}

PushedState SimState::pushed() const
{
    return PushedState{slices_,       overview_, incomingDeadlines_, outgoingDeadline_, expiredRequests_,
                       updateNotice_, consent_,  inputAccess_,       sessionLocked_};
}

protocol::StatePush SimState::changesSince(const PushedState& before, Instant now) const
{
    protocol::StatePush push = fullPush(now);
    push.full = false;
    push.slices.present.clear();
    forEachSlice([&](const auto& field) {
        if (slices_.*field.member != before.slices.*field.member)
            push.slices.present.insert(QString::fromLatin1(field.name));
    });
    if (overview_ == before.overview)
        push.overview.reset();
    // Seconds left change with every push; only a moved, new or passed deadline is news.
    if (incomingDeadlines_ == before.incomingDeadlines && outgoingDeadline_ == before.outgoingDeadline
        && expiredRequests_ == before.expiredRequests)
        push.deadlines.reset();
    if (updateNotice_ == before.updateNotice)
        push.updateNotice.reset();
    if (consent_ == before.consent)
        push.crashReportingConsent.reset();
    if (inputAccess_ == before.inputAccess)
        push.inputAccess.reset();
    if (sessionLocked_ == before.sessionLocked)
        push.sessionLocked.reset();
    return push;
}

void SimState::refreshOverview()
{
    if (removed_ || !slices_.members) {
        overview_.chip = StatusChip::of(StatusChip::Kind::unavailable);
        overview_.online = 0;
        overview_.total = 0;
        return;
    }
    const auto& members = *slices_.members;
    overview_.total = int(members.size());
    overview_.online =
        int(std::count_if(members.begin(), members.end(), [](const MemberStatus& m) { return m.online; }));

    using Kind = StatusChip::Kind;
    const Kind kind = overview_.chip.kind;
    if (overview_.running == false) {
        overview_.chip = StatusChip::of(Kind::paused);
        return;
    }
    // Faults the scenario reports (could not start, input unavailable...) stay while sharing runs.
    const bool derived = kind == Kind::sharing || kind == Kind::onlyThisMac || kind == Kind::paused
                         || kind == Kind::waitingForApproval || kind == Kind::unavailable;
    if (!derived || !overview_.running.has_value()) {
        if (kind == Kind::sharing)
            overview_.chip = StatusChip::sharing(overview_.online, overview_.total, overview_.uncounted);
        return;
    }
    if (joinWaits(slices_))
        overview_.chip = StatusChip::of(Kind::waitingForApproval);
    else if (overview_.total <= 1)
        overview_.chip = StatusChip::of(Kind::onlyThisMac);
    else
        overview_.chip = StatusChip::sharing(overview_.online, overview_.total, overview_.uncounted);
}

}  // namespace node
