/*
 * Turns drags and resizes of screens into a live layout and into commands for the node. What is
 * shown is built from three layers: the node's own arrangement, the frames of commits still
 * waiting, and the live frames of the gesture in progress. Input changes only one of these layers,
 * and refresh() then rebuilds the published properties, so any change to node_, commits_ or
 * gesture_ has to be followed by it. end() turns the gesture into a commit and sends it; the
 * commit leaves when the node reports its frames, when the command fails, or when its settle time
 * runs out.
 */
#include "kit/Arrangement/ArrangementEditor.h"

#include "kit/Arrangement/ArrangementEdits.h"
#include "kit/Arrangement/ArrangementLink.h"
#include "kit/Link/JsonCodec.h"
#include "kit/Link/Protocol.h"

#include <QJsonArray>
#include <QPointer>
#include <cmath>

namespace kit {

namespace {

// A frame the node reports back counts as the one sent when it is this close (mm): the
// frames travel as JSON doubles, but a node may round them.
constexpr double echoTolerance = 0.01;

// Each of the four numbers is compared on its own: against x = 100, a reported 100.004 counts as
// the same frame and 100.02 doesn't.
bool sameFrame(const QRectF& a, const QRectF& b)
{
    return std::abs(a.x() - b.x()) <= echoTolerance && std::abs(a.y() - b.y()) <= echoTolerance
           && std::abs(a.width() - b.width()) <= echoTolerance
           && std::abs(a.height() - b.height()) <= echoTolerance;
}

// An exception_ptr can only be inspected by rethrowing it, so it must not be null here. Any type
// other than NodeCommandError becomes the general unexpected error, which lets failure_ hold a
// single type.
NodeCommandError asCommandError(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const NodeCommandError& e) {
        return e;
    } catch (...) {
    }
    return NodeCommandError::unexpected();
}

QJsonObject screenArgs(const ScreenID& screen)
{
    return QJsonObject{{QStringLiteral("screen"), screen.text}};
}

}  // namespace

ArrangementEditor::ArrangementEditor(NodeStore& store, std::chrono::milliseconds settleTimeout,
                                     QObject* parent)
    : ArrangementEditor(storeArrangementLink(store), settleTimeout, systemClock(), parent)
{
}

ArrangementEditor::ArrangementEditor(std::unique_ptr<ArrangementLink> link,
                                     std::chrono::milliseconds settleTimeout, Clock& clock, QObject* parent)
    : QObject(parent), link_(std::move(link)), settleTimeout_(settleTimeout), clock_(clock)
{
    connect(link_.get(), &ArrangementLink::arrangementChanged, this, &ArrangementEditor::nodeChanged);
    // The signal tells only of later changes, so the arrangement the link already has is taken
    // over here.
    nodeChanged();
}

ArrangementEditor::~ArrangementEditor() = default;

void ArrangementEditor::nodeChanged()
{
    const auto state = link_->arrangement();
    node_ = state ? std::optional(ArrangementLayout(*state)) : std::nullopt;
    // Waiting commits are compared with the arrangement just stored, so node_ must be set first,
    // and refresh must come last to build on what remains. Without an arrangement no commit counts
    // as held; they stay and are laid over the next one.
    dropHeldCommits();
    refresh();
}

// A commit counts as held only when every one of its screens that still exists has its frame. If
// two screens were moved and the node reports just one of them, the whole commit stays. If all its
// screens are gone, it counts as held.
bool ArrangementEditor::nodeHolds(const Commit& commit) const
{
    if (!node_)
        return false;
    for (auto it = commit.frames.cbegin(); it != commit.frames.cend(); ++it) {
        const ArrangedScreen* s = node_->screen(it.key());
        // A screen the node no longer has leaves nothing to show.
        if (s && !sameFrame(s->screen.frame, it.value()))
            return false;
    }
    return true;
}

void ArrangementEditor::dropHeldCommits()
{
    std::erase_if(commits_, [this](const Commit& c) { return nodeHolds(c); });
}

// Runs when the settle time is over. The id is a copy, so it outlives the erased commit, and an id
// no longer in the list removes nothing.
void ArrangementEditor::dropCommit(quint64 id)
{
    std::erase_if(commits_, [id](const Commit& c) { return c.id == id; });
    refresh();
}

void ArrangementEditor::refresh()
{
    if (!node_) {
        shown_.reset();
    } else {
        QHash<ScreenID, QRectF> frames;
        // In call order, so a later commit replaces the frames of an earlier one for the same
        // screen: with x = 10 and then x = 20 waiting, 20 is shown.
        for (const Commit& c : commits_)
            frames.insert(c.frames);
        shown_ = node_->withFrames(frames);
    }
    // A gesture whose screens have gone cannot go on.
    if (gesture_ && shown_) {
        for (auto it = gesture_->start.cbegin(); it != gesture_->start.cend(); ++it)
            if (!shown_->screen(it.key())) {
                gesture_.reset();
                // The reset has destroyed the hash this loop walks, so it must stop at once.
                break;
            }
    }
    if (!shown_)
        gesture_.reset();
    // The only place that clears both properties when a gesture ends, so whoever drops gesture_
    // must call refresh or the canvas would still show a drag.
    if (!gesture_) {
        drag_.setValue(std::nullopt);
        resizingScreen_.setValue(std::nullopt);
    }
    // The live frames go into layout_ only and shown_ stays without them. That lets framesExcept
    // measure against settled frames, and lets cancel undo a gesture by merely dropping it.
    layout_.setValue(shown_ && gesture_ ? std::optional(shown_->withFrames(gesture_->live)) : shown_);
}

QList<QRectF> ArrangementEditor::framesExcept(const QList<ScreenID>& moving) const
{
    QList<QRectF> others;
    if (!shown_)
        return others;
    others.reserve(shown_->screens().size());
    for (const ArrangedScreen& s : shown_->screens())
        if (!moving.contains(s.screen.id))
            others.append(s.screen.frame);
    return others;
}

void ArrangementEditor::begin(const DragSubject& subject)
{
    gesture_.reset();
    // The early exits refresh too, because the reset above may have dropped a gesture whose live
    // frames are still on show.
    if (!shown_) {
        refresh();
        return;
    }
    Gesture g;
    g.subject = subject;
    for (const ScreenID& id : shown_->screensMovedBy(subject))
        g.start.insert(id, shown_->screen(id)->screen.frame);
    if (g.start.isEmpty()) {
        refresh();
        return;
    }
    g.live = g.start;
    gesture_ = std::move(g);
    resizingScreen_.setValue(std::nullopt);
    drag_.setValue(ArrangementDrag{subject});
    refresh();
}

void ArrangementEditor::move(Point travel, const std::optional<QRectF>& visible, double zoom)
{
    // A move during a resize is ignored, as is one after the gesture has ended, for instance
    // because its screen disappeared.
    if (!gesture_ || gesture_->resize)
        return;
    QRectF group;
    // The bounding box of the start frames. The travel counts from the press, so each call
    // computes from the start and rounding or snapping doesn't add up over many moves.
    for (const QRectF& f : std::as_const(gesture_->start))
        group = group.isNull() ? f : group.united(f);
    // Once set it stays set for the gesture, even if the pointer comes back. A travel of (3, 4)
    // has length 5, so it sets the flag at a snapping distance of 5 or less.
    if (std::hypot(travel.x, travel.y) >= edits::snapDistance(zoom))
        gesture_->wentAway = true;
    const Point t = edits::snappedTravel(group, travel, framesExcept(gesture_->start.keys()), visible, zoom,
                                         gesture_->wentAway);
    // All screens get the same snapped travel, which keeps their places relative to each other.
    for (auto it = gesture_->start.cbegin(); it != gesture_->start.cend(); ++it)
        gesture_->live.insert(it.key(), it.value().translated(t.x, t.y));
    refresh();
}

void ArrangementEditor::beginResize(const ScreenID& screen, ResizeCorner corner)
{
    gesture_.reset();
    const ArrangedScreen* s = shown_ ? shown_->screen(screen) : nullptr;
    if (!s) {
        refresh();
        return;
    }
    Gesture g;
    g.resize = true;
    g.subject = DragSubject::screen(screen);
    g.corner = corner;
    g.start.insert(screen, s->screen.frame);
    g.live = g.start;
    gesture_ = std::move(g);
    drag_.setValue(std::nullopt);
    resizingScreen_.setValue(screen);
    refresh();
}

void ArrangementEditor::resize(Point pointer, double zoom)
{
    if (!gesture_ || !gesture_->resize)
        return;
    // Only beginResize sets the resize flag, and it names a single screen as the subject, so the
    // id is present.
    const ScreenID id = *gesture_->subject.screenID();
    const QRectF frame = edits::resizedFrame(gesture_->start.value(id), gesture_->corner,
                                             QPointF(pointer.x, pointer.y), framesExcept({id}), zoom);
    gesture_->live.insert(id, frame);
    refresh();
}

void ArrangementEditor::cancel()
{
    gesture_.reset();
    refresh();
}

void ArrangementEditor::startCommand() { failure_.setValue(std::nullopt); }

void ArrangementEditor::fail(const std::exception_ptr& error, FailedAction action)
{
    // Set before failure_, so a listener to the failure signal already reads the action that
    // belongs to it.
    failedAction_.setValue(action);
    failure_.setValue(asCommandError(error));
}

QCoro::Task<void> ArrangementEditor::end()
{
    if (!gesture_)
        co_return;
    // Taken out without a refresh: on the way to a commit, the refresh there replaces the live
    // frames by the committed ones in one step, and the screens don't jump back in between.
    Gesture g = std::move(*gesture_);
    gesture_.reset();
    QHash<ScreenID, QRectF> frames = g.live;
    if (!g.resize) {
        // After a commit no screens overlap: the moved group steps aside as little as it can.
        const QPointF shift = edits::clearingShift(frames.values(), framesExcept(frames.keys()));
        for (QRectF& f : frames)
            f.translate(shift);
    }
    // Covers both a gesture that returned to its start and a group pushed back there by the shift.
    // The refresh is still needed to clear the drag.
    if (frames == g.start) {
        refresh();
        co_return;
    }
    QString name;
    QJsonObject args;
    if (g.resize) {
        const ScreenID id = *g.subject.screenID();
        name = protocol::commands::setScreenSize;
        args = screenArgs(id);
        args.insert(QStringLiteral("frame"), json::encodeFrame(frames.value(id)));
    } else {
        name = protocol::commands::arrangeScreens;
        QJsonArray screens;
        // shown_ is set here, because refresh drops the gesture whenever there is no layout and
        // nothing has suspended since the check at the top.
        for (const ScreenID& id : shown_->screensMovedBy(g.subject))
            screens.append(QJsonObject{{QStringLiteral("id"), id.text},
                                       {QStringLiteral("frame"), json::encodeFrame(frames.value(id))}});
        args.insert(QStringLiteral("screens"), screens);
    }
    auto task =
        commit(std::move(frames), name, args, g.resize ? FailedAction::resize : FailedAction::arrange);
    co_await task;
}

QCoro::Task<void> ArrangementEditor::commit(QHash<ScreenID, QRectF> frames, QString command, QJsonObject args,
                                            FailedAction action)
{
    startCommand();
    const quint64 id = ++nextCommit_;
    // Stored before sending, so the edit stays visible while the command is under way and send can
    // find it by its id.
    commits_.push_back(Commit{id, std::move(frames), {}});
    refresh();
    auto sending = send(std::move(command), std::move(args), action, id);
    co_await sending;
}

// Carries no commit, so the layout changes only when the node publishes the result.
QCoro::Task<void> ArrangementEditor::command(QString command, QJsonObject args, FailedAction action)
{
    startCommand();
    auto sending = send(std::move(command), std::move(args), action, std::nullopt);
    co_await sending;
}

QCoro::Task<void> ArrangementEditor::send(QString command, QJsonObject args, FailedAction action,
                                          std::optional<quint64> commitID)
{
    QPointer<ArrangementEditor> self(this);
    std::exception_ptr error;
    try {
        auto sending = link_->send(std::move(command), std::move(args));
        co_await sending;
    } catch (...) {
        // Only stored here, because success and failure alike must first check that the editor
        // still exists; it may be destroyed during the wait.
        error = std::current_exception();
    }
    if (!self)
        co_return;
    // Looked up only after the wait, since commits may have come and gone meanwhile. The node can
    // publish the edit before it answers; the commit is then already dropped, and neither branch
    // below has one to touch.
    const auto it = std::find_if(commits_.begin(), commits_.end(),
                                 [commitID](const Commit& c) { return commitID && c.id == *commitID; });
    if (error) {
        if (commitID) {
            if (it != commits_.end())
                commits_.erase(it);
            // The layout reverts before the failure is reported. Other waiting commits remain on
            // show.
            refresh();
        }
        fail(error, action);
        co_return;
    }
    // Answered: the node's arrangement takes over once it holds the edit, or after the time-out.
    if (it != commits_.end())
        it->settle = clock_.callAt(clock_.now() + settleTimeout_, [this, id = *commitID] { dropCommit(id); });
}

QCoro::Task<void> ArrangementEditor::resetSize(ScreenID screen)
{
    auto task = command(protocol::commands::resetScreenSize, screenArgs(screen), FailedAction::resetSize);
    co_await task;
}

QCoro::Task<void> ArrangementEditor::forget(ScreenID screen)
{
    auto task = command(protocol::commands::forgetScreen, screenArgs(screen), FailedAction::forget);
    co_await task;
}

}  // namespace kit
