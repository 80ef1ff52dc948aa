#pragma once

#include <QObject>
#include <functional>

namespace kit {
class SessionLock;
}

// Runs `action` through the session lock: when the lock is on, it is unlocked first; the action
// then runs at most once, and only if `context` still lives and `isApplicable()` holds after the
// unlock. Returns at once. Nothing is reported: the action starts a command that shows its own
// busy state and failure, and a refused unlock shows on the lock button.
void runProtected(QObject* context, kit::SessionLock& lock, std::function<bool()> isApplicable,
                  std::function<void()> action);
