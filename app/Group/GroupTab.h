#pragma once

#include "Group/KeyedRows.h"
#include "kit/Link/Errors.h"
#include "kit/Link/IPCRequest.h"
#include "kit/Link/JoinDeadlines.h"
#include "kit/Link/NodeSlices.h"

#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

struct AppEnvironment;
class JoinFailureCard;
class JoiningSection;
class JoinWaitingCard;
class MembersSection;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class RequestCard;
class ThisMacPanel;

namespace kit {
class NodeStore;
class SessionLock;
}  // namespace kit

// The Group page: join requests to answer, this computer's own join, this computer with its
// addresses, and either the ways to join a group (while alone) or the other members. Built
// afresh each time its tab is selected, so its state starts over then.
namespace ui {
class StatusLine;
}

class GroupTab : public QWidget {
    Q_OBJECT

public:
    GroupTab(const AppEnvironment& env, QWidget* parent = nullptr);
    ~GroupTab() override;

    // Where the countdowns read the time; tests give their own clock.
    void setClock(std::function<kit::Instant()> clock);

    // A request sent by this page is under way.
    bool isBusy() const { return busy_; }
    // The text of the last failed request other than a join.
    std::optional<QString> actionFailure() const { return actionFailure_; }
    // A join may start now.
    bool canJoin() const;
    // The typed address may be sent.
    bool canSubmitAddress() const;
    // The member may still be removed (listed, and not this computer).
    bool isRemovable(const kit::NodeID& id) const;
    // The confirmation of leaving or removing, while it is shown.
    QMessageBox* confirmation() const { return alert_; }
    QScrollArea* scrollArea() const { return scroll_; }

protected:
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Removal {
        enum class Kind { member, leave };
        Kind kind = Kind::leave;
        kit::NodeID id;  // member only
        QString name;    // member only
        QString title() const;
    };

    void buildFrame();
    void render();
    void renderRequests(const kit::NodeSlices& slices, bool connected);
    void renderOwnJoin(const kit::NodeSlices& slices, bool connected);
    void refreshCountdowns();
    void requestsChanged();
    void openedRequestChanged();
    void scrollToCard(quint64 requestID);

    // Sends a request other than a join; its failure shows in the failure line.
    void perform(kit::IPCRequest request);
    // Sends a join; its failure shows in the own-join card with Retry.
    void join(kit::IPCRequest request);
    // Every join goes through the lock, and only while it still applies after an unlock.
    void protectedJoin(kit::IPCRequest request);
    void protect(std::function<bool()> isApplicable, std::function<void()> action);
    void joinAddress();
    void retry();
    void approve(const kit::JoinRequestStatus& request);
    bool isPending(const kit::JoinRequestStatus& request) const;
    int memberCount() const;
    void askToRemove(const kit::MemberStatus& member);
    void askToLeave();
    void presentConfirmation(const Removal& removal);
    void setBusy(bool busy);

    kit::NodeStore& store_;
    kit::SessionLock& lock_;
    std::function<kit::Instant()> clock_;

    // View state; it lives as long as the page.
    bool busy_ = false;
    std::optional<QString> actionFailure_;
    std::optional<kit::NodeCommandError> joinFailure_;
    std::optional<kit::IPCRequest> lastJoin_;
    std::optional<kit::IPCRequest> retryRequest_;  // what the shown failure card's Retry sends
    std::optional<Removal> confirmation_;
    QList<kit::JoinRequestStatus> shownRequests_;  // the last list rendered, for the scroll rule

    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QWidget* requestsBox_ = nullptr;
    std::unique_ptr<KeyedRows<quint64, RequestCard>> requestCards_;
    QWidget* ownJoinSlot_ = nullptr;
    QVBoxLayout* ownJoinLayout_ = nullptr;
    JoinWaitingCard* waitingCard_ = nullptr;
    JoinFailureCard* failureCard_ = nullptr;
    ui::StatusLine* failureLine_ = nullptr;
    QWidget* thisMacSection_ = nullptr;
    ThisMacPanel* thisMacPanel_ = nullptr;
    JoiningSection* joining_ = nullptr;
    MembersSection* members_ = nullptr;
    QPointer<QMessageBox> alert_;
    QTimer tick_;
    bool shownOnce_ = false;
};
