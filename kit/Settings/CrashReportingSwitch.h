#pragma once

#include <QObject>
#include <QPointer>
#include <QProperty>
#include <qcoro/qcorotask.h>

#include <exception>

namespace kit {

class NodeStore;

// The crash-reporting switch of the Settings page. The choice lives in the node, as the
// store's consent. Main thread only.
class CrashReportingSwitch : public QObject {
    Q_OBJECT

public:
    explicit CrashReportingSwitch(NodeStore& store, QObject* parent = nullptr);
    ~CrashReportingSwitch() override;

    // On while the node holds an allowed consent.
    bool isOn() const { return isOn_.value(); }
    QBindable<bool> bindableIsOn() { return &isOn_; }
    // This process began under the choice of the node's first state
    // (NodeStore::startedWithCrashReporting). The crash reporter follows a change at once,
    // but a whole session runs under the new choice only from the next start: the note
    // shows while the choice differs from the one the process started with.
    bool showsRestartNote() const { return showsRestartNote_.value(); }
    QBindable<bool> bindableShowsRestartNote() { return &showsRestartNote_; }
    // The last failed change; cleared by the next change that succeeds.
    std::exception_ptr failure() const { return failure_; }

    // Stores the choice in the node. Never throws: a failure lands in failure().
    QCoro::Task<void> set(bool on);

Q_SIGNALS:
    void isOnChanged();
    void showsRestartNoteChanged();
    void failureChanged();

private:
    void follow();

    QPointer<NodeStore> store_;
    std::exception_ptr failure_;
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(CrashReportingSwitch, bool, isOn_, false,
                                         &CrashReportingSwitch::isOnChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(CrashReportingSwitch, bool, showsRestartNote_, false,
                                         &CrashReportingSwitch::showsRestartNoteChanged)
};

}  // namespace kit
