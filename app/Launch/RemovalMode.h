#pragma once

#include "kit/Link/RemoveNodeCommand.h"

// The command-line removal mode: no window, the removal command for this computer, its code.
namespace Main {

// True when any argument, the program path included, is the removal switch as a whole string.
bool selectsRemovalMode(int argc, const char* const* argv);

// Runs the removal command for this computer on a thread of its own and blocks until it is
// over. Needs no event loop; a QCoreApplication is made only if none exists (for the strings).
kit::RemoveNodeCommand::ExitCode removeNode();

}  // namespace Main
