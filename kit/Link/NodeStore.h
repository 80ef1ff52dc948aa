#pragma once

#include "kit/Link/IPCRequest.h"
#include "kit/Link/JoinDeadlines.h"
#include "kit/Link/NodeLink.h"
#include "kit/Link/NodeSlices.h"
#include "kit/Link/ReconnectPolicy.h"
#include "kit/Link/StatusOverview.h"
#include "kit/Link/StoreValues.h"

#include <QJsonObject>
#include <QObject>
#include <QProperty>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>

namespace kit {

class ServiceRegistration;

// Settings changes: an absent field leaves that setting unchanged.
struct ZarpSettingsChange {
    std::optional<double> zarpSpeed;
    std::optional<bool> systemTransitions;
    std::optional<bool> cornerDrift;
    std::optional<bool> cornerTilt;
    std::optional<bool> physicalGlimmetSize;
};

struct ClipboardSharingChange {
    std::optional<bool> relay;
    std::optional<bool> relayConcealed;
};

// The one observable store of the node's state and the entry for commands. Main thread only.
// Each property notifies only when its value really changes.
//
// While the node cannot be reached (every time a connection attempt ends) the overview says so:
// chip `unavailable`, `running` absent, counts `uncounted`, no warnings, devices or permission
// flag; only this computer's name and kind stay. The node's next full state replaces it. The
// slices, deadlines and other values stay as last known until then.
class NodeStore : public QObject {
    Q_OBJECT

public:
    explicit NodeStore(ReconnectPolicy policy, QObject* parent = nullptr);
    ~NodeStore() override;

    // Connects to the node (socket from NodeEndpoint::storeSocketPath()) and keeps reconnecting.
    void start();

    // How long every command waits for the node's reply (PROTOCOL.md); tests shorten it.
    static constexpr std::chrono::milliseconds defaultCommandDeadline{15000};
    void setCommandDeadline(std::chrono::milliseconds deadline);
    std::chrono::milliseconds commandDeadline() const;
    QString socketPath() const;

    // Opens the join request a join link names, replacing any opened before; a malformed link
    // changes nothing. The link:
    //   trevalo://join-request?id=<decimal>&requester=<text>&caption=<text>&code=<letters and digits>
    // All four keys present once, no others; each value percent-decoded, non-empty, at most 256
    // characters, valid UTF-8 without control or format characters (such as direction
    // overrides); id in 0..2^53; code ASCII letters and digits only.
    void handleJoinURL(const QUrl& url);

    NodeLink link() const { return link_.value(); }
    QBindable<NodeLink> bindableLink() { return &link_; }
    NodeSlices slices() const { return slices_.value(); }
    QBindable<NodeSlices> bindableSlices() { return &slices_; }
    StatusOverview overview() const { return overview_.value(); }
    QBindable<StatusOverview> bindableOverview() { return &overview_; }
    std::optional<OpenedJoinRequest> openedJoinRequest() const { return openedJoinRequest_.value(); }
    QBindable<std::optional<OpenedJoinRequest>> bindableOpenedJoinRequest() { return &openedJoinRequest_; }
    JoinDeadlines joinDeadlines() const { return joinDeadlines_.value(); }
    QBindable<JoinDeadlines> bindableJoinDeadlines() { return &joinDeadlines_; }
    std::optional<UpdateNotice> updateNotice() const { return updateNotice_.value(); }
    QBindable<std::optional<UpdateNotice>> bindableUpdateNotice() { return &updateNotice_; }
    std::optional<CrashReportingConsent> crashReportingConsent() const
    {
        return crashReportingConsent_.value();
    }
    QBindable<std::optional<CrashReportingConsent>> bindableCrashReportingConsent()
    {
        return &crashReportingConsent_;
    }
    // Whether crash reporting was allowed in the first state the node sent this process (a
    // choice changed since then shows a restart note); none until that state arrives.
    std::optional<bool> startedWithCrashReporting() const;
    bool sessionLocked() const { return sessionLocked_.value(); }
    QBindable<bool> bindableSessionLocked() { return &sessionLocked_; }
    // Absent while the node reports nothing about it.
    std::optional<InputAccess> inputAccess() const { return inputAccess_.value(); }
    QBindable<std::optional<InputAccess>> bindableInputAccess() { return &inputAccess_; }

    // Returns once the node has handled the request. Throws NodeCommandError: notConnected at
    // once while not connected, ipc with the node's failure, unexpected when the link drops or
    // the store goes before the reply (then at the latest when the application object goes),
    // or when no reply comes within the command deadline. Commands complete in the order they
    // were sent; one that passes its deadline no longer holds up the later ones.
    QCoro::Task<void> perform(IPCRequest request);
    // The two join requests (joinNode, joinByAddress); same contract as perform.
    QCoro::Task<void> requestJoin(IPCRequest request);

    // Throw SettingsCommandError (notConnected, invalidListenAddress) or NodeCommandError.
    // A crossing speed that is not a finite number is refused without sending
    // (NodeCommandError::ipc with code "bad_request"): JSON cannot carry it.
    QCoro::Task<void> setZarpSettings(ZarpSettingsChange change);
    QCoro::Task<void> setClipboardSharing(ClipboardSharingChange change);
    QCoro::Task<void> setListenAddress(QString address);
    // Stores the user's crash-reporting choice in the node; same errors as the setters.
    QCoro::Task<void> setCrashReportingConsent(CrashReportingConsent consent);

    // Removes this computer's node, then unregisters the service on a worker thread (it
    // blocks); `registration` must outlive the task. Throws only NodeRemovalError.
    QCoro::Task<void> removeNode(ServiceRegistration& registration);

    // A command of the kit's own models (the glimmet picker's): its name and arguments as
    // PROTOCOL.md lists them. Same contract as perform.
    QCoro::Task<void> sendCommand(QString name, QJsonObject args);

    // The session lock lives in the node; used by SessionLock. Throw NodeCommandError.
    QCoro::Task<void> lockSession();
    QCoro::Task<void> unlockSession();

Q_SIGNALS:
    void linkChanged();
    void slicesChanged();
    void overviewChanged();
    void openedJoinRequestChanged();
    void joinDeadlinesChanged();
    void updateNoticeChanged();
    void crashReportingConsentChanged();
    void sessionLockedChanged();
    void inputAccessChanged();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    friend struct Impl;

    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(NodeStore, NodeLink, link_, NodeLink::idle, &NodeStore::linkChanged)
    Q_OBJECT_BINDABLE_PROPERTY(NodeStore, NodeSlices, slices_, &NodeStore::slicesChanged)
    Q_OBJECT_BINDABLE_PROPERTY(NodeStore, StatusOverview, overview_, &NodeStore::overviewChanged)
    Q_OBJECT_BINDABLE_PROPERTY(NodeStore, std::optional<OpenedJoinRequest>, openedJoinRequest_,
                               &NodeStore::openedJoinRequestChanged)
    Q_OBJECT_BINDABLE_PROPERTY(NodeStore, JoinDeadlines, joinDeadlines_, &NodeStore::joinDeadlinesChanged)
    Q_OBJECT_BINDABLE_PROPERTY(NodeStore, std::optional<UpdateNotice>, updateNotice_,
                               &NodeStore::updateNoticeChanged)
    Q_OBJECT_BINDABLE_PROPERTY(NodeStore, std::optional<CrashReportingConsent>, crashReportingConsent_,
                               &NodeStore::crashReportingConsentChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(NodeStore, bool, sessionLocked_, false,
                                         &NodeStore::sessionLockedChanged)
    Q_OBJECT_BINDABLE_PROPERTY(NodeStore, std::optional<InputAccess>, inputAccess_,
                               &NodeStore::inputAccessChanged)
};

}  // namespace kit
