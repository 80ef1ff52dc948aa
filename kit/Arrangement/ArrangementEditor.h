#pragma once

#include "kit/Arrangement/ArrangementLayout.h"
#include "kit/Link/Clock.h"
#include "kit/Link/Errors.h"

#include <QObject>
#include <QProperty>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <deque>
#include <memory>

namespace kit {

class ArrangementLink;
class NodeStore;

// The arrangement as the canvas shows and edits it. Main thread only.
//
// Live edits (move, resize) change `layout` at once. end() sends one request; until the node
// publishes an arrangement that holds the edit the editor keeps showing it, for at most the
// settle time-out after the node answered, then follows the node. A refused edit reverts at
// once and sets `failure` and `failedAction`. Every command clears `failure` when it starts,
// so each failure is a new value. Commands go out in call order, and an earlier edit never
// undoes a later one.
class ArrangementEditor : public QObject {
    Q_OBJECT

public:
    enum class FailedAction { arrange, resize, forget, resetSize };

    ArrangementEditor(NodeStore& store, std::chrono::milliseconds settleTimeout, QObject* parent = nullptr);
    ArrangementEditor(std::unique_ptr<ArrangementLink> link, std::chrono::milliseconds settleTimeout,
                      Clock& clock, QObject* parent = nullptr);
    ~ArrangementEditor() override;

    std::chrono::milliseconds settleTimeout() const { return settleTimeout_; }

    std::optional<ArrangementLayout> layout() const { return layout_.value(); }
    QBindable<std::optional<ArrangementLayout>> bindableLayout() { return &layout_; }
    std::optional<ArrangementDrag> drag() const { return drag_.value(); }
    QBindable<std::optional<ArrangementDrag>> bindableDrag() { return &drag_; }
    std::optional<ScreenID> resizingScreen() const { return resizingScreen_.value(); }
    QBindable<std::optional<ScreenID>> bindableResizingScreen() { return &resizingScreen_; }
    std::optional<NodeCommandError> failure() const { return failure_.value(); }
    QBindable<std::optional<NodeCommandError>> bindableFailure() { return &failure_; }
    FailedAction failedAction() const { return failedAction_.value(); }
    QBindable<FailedAction> bindableFailedAction() { return &failedAction_; }

    // Starts moving what `subject` names; an unknown subject starts nothing. Replaces a gesture
    // still in progress (its live edit is dropped).
    void begin(const DragSubject& subject);
    // `travel`: the pointer's travel since the press in canvas units; `visible`: the canvas
    // rectangle on screen; `zoom`: view points per canvas unit, for the snapping distance.
    void move(Point travel, const std::optional<QRectF>& visible, double zoom);
    void beginResize(const ScreenID& screen, ResizeCorner corner);
    // `pointer`: where the dragged corner is, in canvas units.
    void resize(Point pointer, double zoom);
    // Commits the gesture; a gesture that changed nothing sends nothing. Never throws.
    QCoro::Task<void> end();
    // Drops the gesture in progress.
    void cancel();
    // Never throw; a failure is reported through `failure`.
    QCoro::Task<void> resetSize(ScreenID screen);
    QCoro::Task<void> forget(ScreenID screen);

Q_SIGNALS:
    void layoutChanged();
    void dragChanged();
    void resizingScreenChanged();
    void failureChanged();
    void failedActionChanged();

private:
    struct Gesture {
        bool resize = false;
        DragSubject subject;
        ResizeCorner corner = ResizeCorner::bottomRight;
        QHash<ScreenID, QRectF> start;  // frames when it began
        QHash<ScreenID, QRectF> live;   // frames now
        bool wentAway = false;          // travelled beyond the snapping distance
    };
    struct Commit {
        quint64 id = 0;
        QHash<ScreenID, QRectF> frames;
        Clock::Call settle;  // set once the node has answered
    };

    void nodeChanged();
    void refresh();
    // The others' frames while `moving` is edited, as currently shown without the gesture.
    QList<QRectF> framesExcept(const QList<ScreenID>& moving) const;
    bool nodeHolds(const Commit& commit) const;
    void dropHeldCommits();
    void dropCommit(quint64 id);
    void startCommand();
    void fail(const std::exception_ptr& error, FailedAction action);
    QCoro::Task<void> commit(QHash<ScreenID, QRectF> frames, QString command, QJsonObject args,
                             FailedAction action);
    QCoro::Task<void> command(QString command, QJsonObject args, FailedAction action);
    // Sends one command; a failure drops the commit it carries, if any, and is reported as
    // `action`; an answer starts the commit's settle time.
    QCoro::Task<void> send(QString command, QJsonObject args, FailedAction action,
                           std::optional<quint64> commitID);

    std::unique_ptr<ArrangementLink> link_;
    std::chrono::milliseconds settleTimeout_;
    Clock& clock_;
    std::optional<ArrangementLayout> node_;   // as the node reports it
    std::optional<ArrangementLayout> shown_;  // with the commits not yet settled
    std::deque<Commit> commits_;              // in call order
    std::optional<Gesture> gesture_;
    quint64 nextCommit_ = 0;

    Q_OBJECT_BINDABLE_PROPERTY(ArrangementEditor, std::optional<ArrangementLayout>, layout_,
                               &ArrangementEditor::layoutChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ArrangementEditor, std::optional<ArrangementDrag>, drag_,
                               &ArrangementEditor::dragChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ArrangementEditor, std::optional<ScreenID>, resizingScreen_,
                               &ArrangementEditor::resizingScreenChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ArrangementEditor, std::optional<NodeCommandError>, failure_,
                               &ArrangementEditor::failureChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ArrangementEditor, FailedAction, failedAction_,
                                         FailedAction::arrange, &ArrangementEditor::failedActionChanged)
};

}  // namespace kit
