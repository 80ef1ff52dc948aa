#pragma once

#include "Settings/ChordRecorder.h"
#include "kit/Settings/Chord.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

// The keyboard row's control: a picker between the detected chord and a custom one, with a
// Change button while a custom chord is in force; choosing to record a chord swaps it for a
// prompt with Cancel while a KeyRecorder catches the next key press. It shows only what it is
// given: a recorded chord or a return to the detected one is asked for with changeRequested().
class LayoutToggleControl : public QWidget {
    Q_OBJECT

public:
    explicit LayoutToggleControl(QWidget* parent = nullptr);
    ~LayoutToggleControl() override;

    // The custom chord in force; none while the detected chord is used.
    void setOverride(std::optional<kit::Chord> chord);
    std::optional<kit::Chord> override() const { return override_; }
    // The picker and Change button are usable; a recording under way goes on either way, and
    // its Cancel stays usable.
    void setUsable(bool usable);
    bool isRecording() const { return recorder_ != nullptr; }

    // The picker's items, in order.
    enum class Mode { detected, custom };

Q_SIGNALS:
    // A recorded chord, or none to use the detected chord.
    void changeRequested(std::optional<kit::Chord> chord);
    void recordingChanged(bool recording);

private:
    void pick(Mode mode);
    void setRecording(bool recording);
    void finish(std::optional<kit::Chord> chord);
    void render();

    std::optional<kit::Chord> override_;
    bool usable_ = true;
    QWidget* choosing_ = nullptr;  // picker and Change
    QComboBox* picker_ = nullptr;
    QPushButton* change_ = nullptr;
    QWidget* recordingRow_ = nullptr;  // prompt and Cancel
    QLabel* prompt_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPointer<KeyRecorder> recorder_;
};
