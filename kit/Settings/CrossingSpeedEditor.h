#pragma once

#include <QObject>
#include <QPointer>
#include <QProperty>
#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

namespace kit {

class NodeStore;

// The crossing-speed slider's model. It shows the speed the node reports with the settings,
// except while the user drags or a dragged speed is being committed: then it holds the
// dragged value, so a push cannot move the slider under the user's hand. Main thread only.
class CrossingSpeedEditor : public QObject {
    Q_OBJECT

public:
    static constexpr double minimum = 0;
    static constexpr double maximum = 3000;

    explicit CrossingSpeedEditor(NodeStore& store, QObject* parent = nullptr);
    ~CrossingSpeedEditor() override;

    // Between minimum and maximum; the reported speed, minimum while none is reported.
    double value() const { return value_.value(); }
    QBindable<double> bindableValue() { return &value_; }
    // The last failed commit; stays until a commit succeeds.
    std::exception_ptr failure() const { return failure_; }

    // Takes the value at once, clamped to the range; a value that is not a number is ignored.
    void drag(double to);
    // Commits the value dragged since the last release; nothing is sent when nothing was
    // dragged. Never throws: a failure lands in failure().
    QCoro::Task<void> release();

Q_SIGNALS:
    void valueChanged();
    void failureChanged();

private:
    void follow();
    double reported() const;

    QPointer<NodeStore> store_;
    std::optional<double> held_;  // the dragged value, while dragging or committing
    bool unsent_ = false;         // dragged since the last release
    quint64 drags_ = 0;           // counts drags, so a commit knows whether a newer one came
    std::exception_ptr failure_;
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(CrossingSpeedEditor, double, value_, minimum,
                                         &CrossingSpeedEditor::valueChanged)
};

}  // namespace kit
