/*
 * Runs the Group page: it mirrors the node store into cards and sections and turns the user's
 * actions into requests. Changes of the watched slices, the link, the lock, the appearance or the
 * busy flag lead to render(), while a one-second timer moves just the countdowns. Joining,
 * approving, leaving and removing pass through protect() with a condition, then reach join() or
 * perform(), which hold the page busy until their task ends. Failed joins are kept apart from
 * other failures, as they get a card with Retry instead of a line. Leaving and removing also need
 * a confirmation in between.
 */
#include "Group/GroupTab.h"

#include "AppEnvironment.h"
#include "Appearance.h"
#include "Group/GroupPresentation.h"
#include "Group/JoinFailureCard.h"
#include "Group/JoinWaitingCard.h"
#include "Group/JoiningSection.h"
#include "Group/MembersSection.h"
#include "Group/RequestCard.h"
#include "Group/SectionTitle.h"
#include "Group/ThisMacPanel.h"
#include "L10n.h"
#include "SessionLock/ProtectedAction.h"
#include "StatusCard/StatusColors.h"
#include "Style.h"
#include "Symbol.h"
#include "Tasks.h"
#include "kit/Group/GroupMembers.h"
#include "kit/Group/GroupRules.h"
#include "kit/Link/NodeStore.h"
#include "kit/Link/SessionLock.h"
#include "kit/Link/SliceWatch.h"
#include "kit/Group/ThisMacDetails.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include "ui/PageColumn.h"
#include "ui/ConfirmDestructive.h"
#include "ui/NodeText.h"
#include "ui/StatusLine.h"
#include "ui/ReadingOrder.h"

#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Rethrowing is how the type of a stored exception is found out. A null pointer and an exception
// of another type both give unexpected().
kit::NodeCommandError commandErrorOf(const std::exception_ptr& error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const kit::NodeCommandError& e) {
        return e;
    } catch (...) {
    }
    return kit::NodeCommandError::unexpected();
}

bool joinWaits(const kit::NodeSlices& slices)
{
    // Counts as not waiting while no configurator or no join has been reported.
    return slices.configurator && slices.configurator->join
           && slices.configurator->join->kind == kit::JoinStatus::Kind::waiting;
}

}  // namespace

QString GroupTab::Removal::title() const
{
    if (kind == Kind::member)
        return L10n::format(u"group.confirm.remove.title", {ui::nodeText(name)});
    return L10n::text(u"group.confirm.leave.title");
}

GroupTab::GroupTab(const AppEnvironment& env, QWidget* parent)
    : QWidget(parent), store_(*env.store), lock_(*env.lock), clock_([] { return kit::MonotonicClock::now(); })
{
    Q_ASSERT(env.store && env.lock);
    setObjectName(QStringLiteral("groupTab"));
    buildFrame();

    // Sets the interval without starting; showEvent() starts the timer and hideEvent() stops it,
    // so a hidden page does not tick.
    tick_.setInterval(1000);
    connect(&tick_, &QTimer::timeout, this, &GroupTab::refreshCountdowns);

    const auto rerender = [this] { render(); };
    kit::watchSlice(store_, this, &kit::NodeSlices::members, rerender);
    kit::watchSlice(store_, this, &kit::NodeSlices::configurator, rerender);
    kit::watchSlice(store_, this, &kit::NodeSlices::discovered, rerender);
    kit::watchSlice(store_, this, &kit::NodeSlices::networkAccess, rerender);
    kit::watchSlice(store_, this, &kit::NodeSlices::requests, [this] {
        // Drawing comes first, because requestsChanged() may scroll to a card that render() has
        // yet to create.
        render();
        requestsChanged();
    });
    connect(&store_, &kit::NodeStore::linkChanged, this, rerender);
    // New deadlines change no other part of the page, so a full render() is not needed.
    connect(&store_, &kit::NodeStore::joinDeadlinesChanged, this, &GroupTab::refreshCountdowns);
    connect(&store_, &kit::NodeStore::openedJoinRequestChanged, this, [this] {
        render();
        openedRequestChanged();
    });
    connect(&lock_, &kit::SessionLock::isLockedChanged, this, rerender);
    // Colours worked out when drawn (the failure line, the status dots) follow light and dark.
    Appearance::follow(this, [this] { render(); });
}

GroupTab::~GroupTab() = default;

// isPending() reads this clock too, so replacing it also changes which requests can still be
// approved, not just the times shown.
void GroupTab::setClock(std::function<kit::Instant()> clock)
{
    clock_ = std::move(clock);
    refreshCountdowns();
}

// Creates the lasting parts of the column in their order from top to bottom. It has to run before
// render(), which uses these widgets without null checks and later just fills, shows and hides
// them and moves the own-join slot.
void GroupTab::buildFrame()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    const ui::PageColumn page =
        ui::pageColumn(this, QStringLiteral("group"), style::column.maxWidth, style::column.padding);
    scroll_ = page.scroll;
    // A narrow window scrolls sideways rather than squeezing the address rows.
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    root->addWidget(scroll_);
    QWidget* column = page.column;
    column_ = page.layout;
    column_->setSpacing(style::group.sectionSpacing);

    requestsBox_ = new QWidget(column);
    requestsBox_->setObjectName(QStringLiteral("requestCards"));
    auto* requests = new QVBoxLayout(requestsBox_);
    requests->setContentsMargins(0, 0, 0, 0);
    requests->setSpacing(style::group.sectionSpacing);
    requestCards_ = std::make_unique<KeyedRows<quint64, RequestCard>>(requests, 0, false);
    column_->addWidget(requestsBox_);

    ownJoinSlot_ = new QWidget(column);
    ownJoinSlot_->setObjectName(QStringLiteral("ownJoinSlot"));
    ownJoinLayout_ = new QVBoxLayout(ownJoinSlot_);
    ownJoinLayout_->setContentsMargins(0, 0, 0, 0);
    column_->addWidget(ownJoinSlot_);

    failureLine_ = new ui::StatusLine(ui::StatusLine::Kind::failure, column);
    failureLine_->setObjectName(QStringLiteral("actionFailureLine"));
    column_->addWidget(failureLine_);

    thisMacSection_ = new QWidget(column);
    thisMacSection_->setObjectName(QStringLiteral("thisMacSection"));
    auto* thisMac = new QVBoxLayout(thisMacSection_);
    thisMac->setContentsMargins(0, 0, 0, 0);
    thisMac->setSpacing(style::group.titleSpacing);
    thisMac->addWidget(group::sectionTitle(u"group.thisMac.title", thisMacSection_));
    thisMacPanel_ = new ThisMacPanel(lock_, thisMacSection_);
    thisMac->addWidget(thisMacPanel_);
    column_->addWidget(thisMacSection_);
    connect(thisMacPanel_, &ThisMacPanel::leaveRequested, this, &GroupTab::askToLeave);

    joining_ = new JoiningSection(lock_, column);
    column_->addWidget(joining_);
    connect(joining_, &JoiningSection::joinNodeRequested, this,
            [this](const kit::NodeID& id) { protectedJoin(kit::IPCRequest::joinNode(id)); });
    connect(joining_, &JoiningSection::addressSubmitted, this, &GroupTab::joinAddress);
    // canSubmitAddress() depends on the text in the field, so an edit has to draw the page again.
    connect(joining_, &JoiningSection::addressEdited, this, &GroupTab::render);

    members_ = new MembersSection(lock_, column);
    column_->addWidget(members_);
    connect(members_, &MembersSection::removeRequested, this, &GroupTab::askToRemove);

    // Takes up spare height, so the sections stay together at the top of a tall page.
    column_->addStretch(1);
}

// --- state

bool GroupTab::canJoin() const
{
    const kit::NodeSlices slices = store_.slices();
    // Needs a live link, no action of this page under way, a member list that calls for the
    // joining layout, a configurator that is ready and no own join still waiting. The slice is
    // tested before its ready flag is read, as it may be absent.
    return store_.link() == kit::NodeLink::connected && !busy_
           && kit::GroupRules::showsJoining(slices.members) && slices.configurator
           && slices.configurator->ready && !joinWaits(slices);
}

bool GroupTab::canSubmitAddress() const
{
    // An address of nothing but blanks counts as empty.
    return canJoin() && !joining_->addressField()->text().trimmed().isEmpty();
}

bool GroupTab::isRemovable(const kit::NodeID& id) const
{
    // Looks the member up in the present list, so one that has gone since the click no longer
    // passes. The entry of this computer is refused as well, since leaving is its own request.
    const auto members = store_.slices().members.value_or(QList<kit::MemberStatus>{});
    return std::any_of(members.begin(), members.end(),
                       [&](const kit::MemberStatus& m) { return m.id == id && !m.isThisMac; });
}

// Counts the entry of this computer too, so a value above 1 means there is somebody else. A list
// not reported yet counts as 0.
int GroupTab::memberCount() const
{
    return int(store_.slices().members.value_or(QList<kit::MemberStatus>{}).size());
}

bool GroupTab::isPending(const kit::JoinRequestStatus& request) const
{
    const auto listed = store_.slices().requests;
    if (!listed)
        return false;
    // The requester has to agree along with the id, so another computer's request under the same
    // id does not count as this one.
    const auto it = std::find_if(listed->begin(), listed->end(), [&](const kit::JoinRequestStatus& r) {
        return r.id == request.id && r.requesterID == request.requesterID;
    });
    // A request can still be listed after its time has run out; it is then no longer pending.
    return it != listed->end() && !group::isExpired(store_.joinDeadlines().secondsLeft(it->id, clock_()));
}

// Draws even when the flag keeps its value, because perform() and join() change their failure
// fields just before calling this and rely on it to show them.
void GroupTab::setBusy(bool busy)
{
    busy_ = busy;
    render();
}

// --- drawing

void GroupTab::render()
{
    const kit::NodeSlices slices = store_.slices();
    const bool connected = store_.link() == kit::NodeLink::connected;
    const bool joiningLayout = kit::GroupRules::showsJoining(slices.members);

    renderRequests(slices, connected);

    failureLine_->setVisible(actionFailure_.has_value());
    if (actionFailure_)
        failureLine_->setText(*actionFailure_);

    // Stays empty until the node has reported a list, which hides this computer's section, the
    // ways to join and the member list alike.
    const std::optional<kit::GroupMembers> members =
        slices.members ? std::optional<kit::GroupMembers>(kit::GroupMembers(*slices.members)) : std::nullopt;
    thisMacSection_->setVisible(members && members->thisMac);
    if (members && members->thisMac) {
        std::optional<kit::ThisMacDetails> networks;
        if (slices.networkAccess)
            networks.emplace(*slices.networkAccess);
        // The test for two members is the same limit that askToLeave() applies with memberCount()
        // > 1.
        thisMacPanel_->render(*members->thisMac, networks,
                              joiningLayout ? u"group.thisMac.captionAlone" : u"group.thisMac.caption",
                              slices.members->size() >= 2, connected && !busy_);
    }

    // The own join stands right under the requests while in a group, and just above the ways
    // to join while alone.
    QWidget* above = joiningLayout ? thisMacSection_ : requestsBox_;
    if (column_->indexOf(ownJoinSlot_) != column_->indexOf(above) + 1) {
        // Taking the slot out can shift the widget it belongs under, so that index is looked up
        // again before inserting. If that widget was at 3 with the slot above it, it is at 2
        // afterwards and the slot goes in at 3.
        column_->removeWidget(ownJoinSlot_);
        column_->insertWidget(column_->indexOf(above) + 1, ownJoinSlot_);
    }
    renderOwnJoin(slices, connected);

    joining_->setVisible(members && joiningLayout);
    if (members && joiningLayout) {
        JoiningSection::State state;
        state.discovered = slices.discovered;
        state.searching = slices.configurator && slices.configurator->searching;
        state.canJoin = canJoin();
        state.canSubmitAddress = canSubmitAddress();
        state.locked = lock_.isLocked();
        joining_->render(state);
    }

    // The joining section needs the opposite value of joiningLayout, so the two do not show
    // together. A group without other members shows neither.
    const bool showsMembers = members && !joiningLayout && !members->others.isEmpty();
    members_->setVisible(showsMembers);
    if (showsMembers)
        members_->render(members->others, connected && !busy_);

    // Gives a card created in this pass its time left now instead of at the next tick.
    refreshCountdowns();
}

void GroupTab::renderRequests(const kit::NodeSlices& slices, bool connected)
{
    const std::optional<kit::OpenedJoinRequest> opened = store_.openedJoinRequest();
    const QList<kit::JoinRequestStatus> requests = group::requestsInOrder(slices.requests, opened);
    // Built in the order of requests, so the index passed to the update callback below fits both
    // lists.
    QList<quint64> ids;
    for (const kit::JoinRequestStatus& request : requests)
        ids.append(request.id);
    requestCards_->sync(
        ids,
        [this] {
            auto* card = new RequestCard(lock_, requestsBox_);
            // The handlers read card->request() when they run, not here, because the new card has
            // not been given a request yet.
            connect(card, &RequestCard::approveRequested, this, [this, card] { approve(card->request()); });
            // Rejecting is sent at once, without the protection that approving goes through.
            connect(card, &RequestCard::rejectRequested, this,
                    [this, card] { perform(kit::IPCRequest::rejectJoin(card->request().id)); });
            return card;
        },
        [&](RequestCard* card, int i) {
            card->render(requests.at(i), group::matchesOpened(requests.at(i), opened), connected && !busy_);
        });
    // An empty box is hidden, as a visible one would still get the column's spacing around it.
    requestsBox_->setVisible(!requests.isEmpty());
}

// Shows a waiting card, a failure card or nothing. A waiting join hides a failure, and a failure
// recorded by this page comes before one reported by the node. The cards are created when first
// needed and deleted when their case ends, so a null pointer means the card is not shown.
void GroupTab::renderOwnJoin(const kit::NodeSlices& slices, bool connected)
{
    const std::optional<kit::JoinStatus> own = slices.configurator ? slices.configurator->join : std::nullopt;
    const bool waiting = own && own->kind == kit::JoinStatus::Kind::waiting;
    std::optional<QString> failure;
    // Worked out anew on each pass, so Retry does not hold on to the request of a failure that is
    // gone.
    retryRequest_.reset();
    if (!waiting) {
        if (joinFailure_) {
            failure = L10n::commandFailure(*joinFailure_);
            // The request this page sent is known exactly, so it is repeated as it was.
            retryRequest_ = lastJoin_;
        } else if (own && own->kind == kit::JoinStatus::Kind::failed) {
            failure = L10n::ipcFailure(own->failure);
            // The node's report carries a target instead of a request, so the request is rebuilt
            // from it; lastJoin_ need not belong to this failure.
            retryRequest_ = group::retryJoinOf(*own, slices.discovered);
        }
    }

    if (waiting && !waitingCard_) {
        waitingCard_ = new JoinWaitingCard(ownJoinSlot_);
        ownJoinLayout_->addWidget(waitingCard_);
        connect(waitingCard_, &JoinWaitingCard::cancelRequested, this,
                [this] { perform(kit::IPCRequest::cancelJoin()); });
    } else if (!waiting && waitingCard_) {
        delete waitingCard_;
        waitingCard_ = nullptr;
    }
    // After the step above the card exists only while waiting is true, so own is set and may be
    // read.
    if (waitingCard_)
        waitingCard_->render(group::targetName(own->target, slices.discovered), own->code,
                             connected && !busy_);

    if (failure && !failureCard_) {
        failureCard_ = new JoinFailureCard(lock_, ownJoinSlot_);
        ownJoinLayout_->addWidget(failureCard_);
        connect(failureCard_, &JoinFailureCard::retryRequested, this, &GroupTab::retry);
    } else if (!failure && failureCard_) {
        delete failureCard_;
        failureCard_ = nullptr;
    }
    if (failureCard_)
        failureCard_->render(*failure, retryRequest_.has_value(), canJoin());

    ownJoinSlot_->setVisible(waitingCard_ || failureCard_);
}

void GroupTab::refreshCountdowns()
{
    // One reading of the clock serves every card, so countdowns shown together refer to the same
    // moment.
    const kit::Instant now = clock_();
    const kit::JoinDeadlines deadlines = store_.joinDeadlines();
    for (RequestCard* card : requestCards_->rows())
        card->showSecondsLeft(deadlines.secondsLeft(card->request().id, now));
    if (waitingCard_)
        waitingCard_->showSecondsLeft(deadlines.outgoingSecondsLeft(now));
}

// --- scrolling to the opened request

void GroupTab::openedRequestChanged()
{
    const std::optional<kit::OpenedJoinRequest> opened = store_.openedJoinRequest();
    const QList<kit::JoinRequestStatus> listed =
        store_.slices().requests.value_or(QList<kit::JoinRequestStatus>{});
    const auto match = std::find_if(listed.begin(), listed.end(), [&](const kit::JoinRequestStatus& r) {
        return group::matchesOpened(r, opened);
    });
    if (match != listed.end())
        scrollToCard(match->id);
    // Remembers this list as seen, so the next change of the requests does not scroll to the same
    // request a second time.
    shownRequests_ = listed;
}

void GroupTab::requestsChanged()
{
    const std::optional<kit::OpenedJoinRequest> opened = store_.openedJoinRequest();
    const QList<kit::JoinRequestStatus> listed =
        store_.slices().requests.value_or(QList<kit::JoinRequestStatus>{});
    const auto matches = [&](const kit::JoinRequestStatus& r) { return group::matchesOpened(r, opened); };
    // Has to be judged before shownRequests_ takes the new list; afterwards a listed request would
    // look as if it had been there before, and its arrival would not scroll.
    const bool matchedBefore = std::any_of(shownRequests_.begin(), shownRequests_.end(), matches);
    const auto match = std::find_if(listed.begin(), listed.end(), matches);
    shownRequests_ = listed;
    // Only the arrival of the opened request scrolls; later changes leave the view alone.
    if (opened && !matchedBefore && match != listed.end())
        scrollToCard(match->id);
}

void GroupTab::scrollToCard(quint64 requestID)
{
    RequestCard* card = requestCards_->row(requestID);
    if (!card)
        return;
    // Settle the layouts from the card up first, so its place and the scroll range are the new ones.
    for (QWidget* w = card->parentWidget(); w && w != scroll_->viewport(); w = w->parentWidget())
        if (w->layout())
            w->layout()->activate();
    QCoreApplication::sendPostedEvents(scroll_->widget(), QEvent::LayoutRequest);
    // setValue() clamps to the current range, so with an outdated maximum the view would stop
    // short of a card further down.
    scroll_->verticalScrollBar()->setValue(card->mapTo(scroll_->widget(), QPoint(0, 0)).y());
}

void GroupTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The timer first fires after a full second, and the times may be old from when the page was
    // hidden.
    refreshCountdowns();
    tick_.start();
    // On the first show the page goes to a request that was opened earlier; later shows leave the
    // scroll position as it was.
    if (!shownOnce_) {
        shownOnce_ = true;
        openedRequestChanged();
    }
}

void GroupTab::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    tick_.stop();
}

// --- sending

void GroupTab::perform(kit::IPCRequest request)
{
    // A new action removes the failure line of the last one, and setBusy() then draws the page
    // with its actions held back.
    actionFailure_.reset();
    setBusy(true);
    runTask(this, store_.perform(request), [this, request](std::exception_ptr error) {
        if (error) {
            actionFailure_ = L10n::commandFailure(error);
        } else if (request == kit::IPCRequest::cancelJoin()) {
            // Once the join is cancelled there is nothing left to retry, so an earlier join
            // failure goes together with its request.
            joinFailure_.reset();
            lastJoin_.reset();
        }
        // Comes last, because its render() shows the outcome stored above.
        setBusy(false);
    });
}

// Works like perform(), but a failure goes to joinFailure_ and so to the card with Retry. The
// request is stored before it is sent, so that it is there for Retry when the failure arrives.
void GroupTab::join(kit::IPCRequest request)
{
    actionFailure_.reset();
    joinFailure_.reset();
    lastJoin_ = request;
    setBusy(true);
    runTask(this, store_.requestJoin(request), [this](std::exception_ptr error) {
        if (error)
            joinFailure_ = commandErrorOf(error);
        setBusy(false);
    });
}

void GroupTab::protect(std::function<bool()> isApplicable, std::function<void()> action)
{
    // The conditions given to this method read the store when they are called, not at the click,
    // so they notice what has changed in between.
    runProtected(this, lock_, std::move(isApplicable), std::move(action));
}

void GroupTab::protectedJoin(kit::IPCRequest request)
{
    protect(
        [this, request] {
            if (!canJoin())
                return false;
            // A join by address has no listed computer to look for, so canJoin() alone decides.
            if (request.kind != kit::IPCRequest::Kind::joinNode)
                return true;
            // The nearby computer may have gone while the unlock was asked for.
            const auto nearby = store_.slices().discovered.value_or(QList<kit::DiscoveredNode>{});
            return std::any_of(nearby.begin(), nearby.end(),
                               [&](const kit::DiscoveredNode& n) { return n.id == request.node; });
        },
        [this, request] { join(request); });
}

void GroupTab::joinAddress()
{
    // A submission that arrives while no join is possible is dropped without a message, as is an
    // empty one below.
    if (!canJoin())
        return;
    const QString typed = joining_->addressField()->text();
    if (typed.trimmed().isEmpty())
        return;
    // Checked trimmed, sent as typed: the node reads it.
    protectedJoin(kit::IPCRequest::joinByAddress(typed));
}

void GroupTab::retry()
{
    // An address the node cannot join is better corrected than sent again.
    if (joinFailure_ && joinFailure_->kind == kit::NodeCommandError::Kind::ipc
        && joinFailure_->failure.code == kit::IPCFailure::invalidAddressCode) {
        joining_->addressField()->setFocus(Qt::OtherFocusReason);
        // joinFailure_ stays set, so the reason can still be read while the address is being
        // corrected; the next join clears it.
        return;
    }
    // Passed by value, because the render() that follows in join() resets retryRequest_.
    if (retryRequest_)
        protectedJoin(*retryRequest_);
}

// Both callbacks hold their own copy of the request, since the card that the reference comes from
// may show another request or be gone when they run.
void GroupTab::approve(const kit::JoinRequestStatus& request)
{
    protect([this, request] { return isPending(request); },
            [this, request] { perform(kit::IPCRequest::approveJoin(request.id)); });
}

// --- leaving and removing, confirmed first

void GroupTab::askToRemove(const kit::MemberStatus& member)
{
    // Keeps the id and name from the click, so the question can still name the member after the
    // list has changed.
    const Removal removal{Removal::Kind::member, member.id, member.name};
    protect([this, id = member.id] { return isRemovable(id); },
            [this, removal] { presentConfirmation(removal); });
}

void GroupTab::askToLeave()
{
    // With a single member there is no group to leave, so at least two are needed.
    protect([this] { return memberCount() > 1; }, [this] { presentConfirmation(Removal{}); });
}

void GroupTab::presentConfirmation(const Removal& removal)
{
    // One confirmation is open at a time. The old alert is closed before confirmation_ is set,
    // because its finished signal resets that field and would wipe the new value.
    if (alert_)
        alert_->close();
    confirmation_ = removal;
    const bool member = removal.kind == Removal::Kind::member;
    const ui::DestructiveStep step{
        removal.title(),
        L10n::text(member ? u"group.confirm.remove.message" : u"group.confirm.leave.message"),
        L10n::text(member ? u"group.members.remove" : u"group.members.leave.confirm")};
    alert_ = ui::confirmDestructive(this, QStringLiteral("groupConfirmation"), step, [this, removal] {
        confirmation_.reset();
        // The alert may have stayed open for a while, so condition and protection are gone through
        // a second time before the request is sent: the member may have left, or the lock may have
        // closed.
        if (removal.kind == Removal::Kind::member)
            protect([this, id = removal.id] { return isRemovable(id); },
                    [this, id = removal.id] { perform(kit::IPCRequest::removeMember(id)); });
        else
            protect([this] { return memberCount() > 1; }, [this] { perform(kit::IPCRequest::leaveGroup()); });
    });
    // Finished also comes when the alert is dismissed without confirming, so the field is cleared
    // in that case too.
    connect(alert_, &QMessageBox::finished, this, [this] { confirmation_.reset(); });
}

bool GroupTab::focusNextPrevChild(bool next)
{
    // The base class takes over when the move in reading order reports that it did not happen.
    return ui::moveFocusInReadingOrder(this, next) || QWidget::focusNextPrevChild(next);
}
