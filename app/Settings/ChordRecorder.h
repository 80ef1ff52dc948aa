#pragma once

#include "kit/Settings/Chord.h"

#include <QObject>
#include <functional>
#include <optional>

// Catches the next key press of the whole application while it lives: it filters every
// object's events, so the press is recorded whatever window or control has the focus, and a
// chord that is one of the app's shortcuts is recorded instead of run. The first result ends
// the recording at once: `finish` gets the chord, or none for Escape (with any modifiers), and
// the filter is removed, so later presses pass through. A press that gives no chord (a modifier
// alone, a key no chord can name, Shift with a letter) is swallowed and recording goes on.
// Chords the desktop grabs for itself never reach the application.
class KeyRecorder : public QObject {
    Q_OBJECT

public:
    explicit KeyRecorder(std::function<void(std::optional<kit::Chord>)> finish, QObject* parent = nullptr);
    ~KeyRecorder() override;

    bool isRecording() const { return bool(finish_); }

    // One key press, as the chord's key code and modifiers; true: the press is consumed.
    bool handle(std::uint16_t keyCode, kit::ChordModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void end(std::optional<kit::Chord> result);

    std::function<void(std::optional<kit::Chord>)> finish_;
};
