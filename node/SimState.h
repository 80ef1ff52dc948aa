#pragma once

// The simulated node's in-memory state and the rules every command applies to it.
// Time is passed in, so the rules can be driven with any instant.

#include "kit/Link/FailureCodes.h"
#include "kit/Link/Protocol.h"
#include "node/SimArrangement.h"
#include "node/SimGlimmets.h"

#include <QHash>
#include <QSet>
#include <chrono>
#include <optional>

namespace node {

// How long a join request waits for an answer when nothing else says so.
inline constexpr std::chrono::seconds joinWindow{120};
// How long an expired join request stays listed, at 0 seconds left, before it drops.
inline constexpr std::chrono::seconds expiredShownFor{5};
// The longest deadline a scenario can give, in seconds.
inline constexpr double maxDeadlineSeconds = 1e9;
// The address the node listens on when the configured one is empty.
inline const QString defaultListenAddress = QStringLiteral("0.0.0.0:24817");

namespace codes = kit::codes;

// Checks an address typed by the user. `portRequired`: "host:port" only; otherwise a bare
// host name is fine too. Returns the reason it is refused, or an empty text when it is fine.
QString addressProblem(const QString& address, bool portRequired);
// The same for an address to listen on: host:port, where an empty host (":24817") means
// every interface. An empty address is not checked here: it stands for the default.
QString listenAddressProblem(const QString& address);

// Everything a push tells: what the node holds now, or what the clients were last told, so
// that the next push carries only what changed since.
struct PushedState {
    kit::NodeSlices slices;
    kit::StatusOverview overview;
    QHash<quint64, kit::Instant> incomingDeadlines;
    std::optional<kit::Instant> outgoingDeadline;
    QSet<quint64> expiredRequests;
    std::optional<kit::UpdateNotice> updateNotice;
    std::optional<kit::CrashReportingConsent> consent;
    std::optional<kit::InputAccess> inputAccess;
    bool sessionLocked = false;
    bool operator==(const PushedState&) const = default;
};

class SimState {
public:
    // `initial` is a full push as a scenario gives it: its deadlines are seconds left at `now`.
    SimState(const kit::protocol::StatePush& initial, kit::Instant now);

    // Carries out one command: the failure to reply with, or none when it was done.
    std::optional<kit::IPCFailure> apply(const kit::protocol::Command& command, kit::Instant now);
    // Applies one step of the scenario's timeline: what it names replaces what the node holds;
    // its deadlines are seconds left at `now`.
    void applyChange(const kit::protocol::StatePush& change, kit::Instant now);
    // Marks join requests whose deadline has passed as expired and drops those expired for
    // `expiredShownFor`; true when that changed anything.
    bool expire(kit::Instant now);
    std::optional<kit::Instant> nextDeadline() const;

    // The whole state as one full push, deadlines as seconds left at `now`.
    kit::protocol::StatePush fullPush(kit::Instant now) const;
    // What a push would tell now.
    const PushedState& pushed() const { return reported_; }
    // A partial push of what changed since `before`; whatever it leaves out is unchanged.
    kit::protocol::StatePush changesSince(const PushedState& before, kit::Instant now) const;

    // Grows by one with every change, so a caller can tell whether to push.
    quint64 revision() const { return revision_; }
    const kit::NodeSlices& slices() const { return reported_.slices; }
    void setGlimmetReloads(QList<GlimmetReloadStep> steps) { glimmets_.setReloadScript(std::move(steps)); }
    const kit::StatusOverview& overview() const { return reported_.overview; }
    // The crossing preview shown now.
    const std::optional<kit::CrossingPreviewRequest>& crossingPreview() const
    {
        return reported_.slices.crossingPreview;
    }
    bool removed() const { return removed_; }

private:
    std::optional<kit::IPCFailure> applyRequest(const kit::IPCRequest& request, kit::Instant now);
    std::optional<kit::IPCFailure> startJoin(const QString& target, kit::Instant now);
    std::optional<kit::IPCFailure> answerJoin(quint64 requestID, bool approve);
    std::optional<kit::IPCFailure> setZarpSettings(const QJsonObject& args);
    std::optional<kit::IPCFailure> setClipboardSharing(const QJsonObject& args);
    std::optional<kit::IPCFailure> setListenAddress(const QJsonObject& args);
    std::optional<kit::IPCFailure> setCrashReportingConsent(const QJsonObject& args);
    void removeNode();
    // Resuming depends on the input access the node reports.
    std::optional<kit::IPCFailure> resumeSharing();
    // Seconds left of each join request at `now`.
    kit::protocol::DeadlinesReport deadlinesAt(kit::Instant now) const;
    // Keeps the counts and the chip in line with the members and the sharing state.
    void refreshOverview();
    void changed() { ++revision_; }

    PushedState reported_;
    SimGlimmets glimmets_;
    SimArrangement arrangement_;
    bool removed_ = false;
    quint64 revision_ = 0;
};

}  // namespace node
