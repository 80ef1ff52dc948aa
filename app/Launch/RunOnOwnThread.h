#pragma once

#include "kit/Link/RemoveNodeCommand.h"

#include <functional>

namespace Main {

// Runs `command` on a thread of its own while the caller waits on a semaphore; the code comes
// back through a locked cell. 4 when the command produced none.
kit::RemoveNodeCommand::ExitCode runOnOwnThread(std::function<kit::RemoveNodeCommand::ExitCode()> command);

}  // namespace Main
