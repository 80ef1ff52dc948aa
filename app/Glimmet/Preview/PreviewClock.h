#pragma once

#include <QObject>
#include <QProperty>

// The loop index at which the stage preview stands, for the palette caption. One instance for
// the process; GUI thread only.
class PreviewClock : public QObject {
    Q_OBJECT

public:
    static PreviewClock& shared();

    int stageLeg() const { return stageLeg_.value(); }
    QBindable<int> bindableStageLeg() { return &stageLeg_; }
    // Notifies only when the value changes. Written only by the stage's live preview.
    void setStageLeg(int leg) { stageLeg_.setValue(leg); }

Q_SIGNALS:
    void stageLegChanged();

private:
    PreviewClock() = default;
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(PreviewClock, int, stageLeg_, 0, &PreviewClock::stageLegChanged)
};
