/*
 * Turns raw key events into one chord: eventFilter() takes a key code and modifiers from the
 * press, handle() decides whether they end the recording, and end() passes the result on. A
 * non-empty finish_ is the whole recording state, so it is tested before anything else.
 */
#include "Settings/ChordRecorder.h"

#include "kit/Settings/ChordKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>

KeyRecorder::KeyRecorder(std::function<void(std::optional<kit::Chord>)> finish, QObject* parent)
    : QObject(parent), finish_(std::move(finish))
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

KeyRecorder::~KeyRecorder()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool KeyRecorder::eventFilter(QObject* watched, QEvent* event)
{
    if (!finish_)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Claimed for the focus widget, so no shortcut runs; the press itself comes next.
        event->accept();
        return true;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const std::optional<std::uint16_t> code =
            kit::chordKeyCode(key->nativeScanCode(), key->key(), key->modifiers());
        // A press without a code is still swallowed below, so it does not reach the focus widget.
        if (code)
            handle(*code, kit::chordModifiers(key->modifiers()));
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

bool KeyRecorder::handle(std::uint16_t keyCode, kit::ChordModifiers modifiers)
{
    if (!finish_)
        return false;
    if (keyCode == kit::escapeKeyCode) {
        end(std::nullopt);
        return true;
    }
    if (const std::optional<kit::Chord> chord = kit::Chord::fromMacKeyCode(keyCode, modifiers))
        end(chord);
    return true;
}

void KeyRecorder::end(std::optional<kit::Chord> result)
{
    // Cleared before it runs: a second press that arrives meanwhile finds nothing to finish.
    auto finish = std::move(finish_);
    finish_ = nullptr;
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    // Called last, since the callback may let go of this object: LayoutToggleControl calls
    // deleteLater() on it from here.
    finish(result);
}
