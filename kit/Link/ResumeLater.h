#pragma once

#include <functional>

namespace kit {

// Runs `resume` from the event loop, so a waiting command never continues inside the caller's
// own processing (a socket handler, a destructor). Whatever is still queued when the
// application object goes, after the last turn of its event loop, runs then: a command still
// pending at quit ends rather than staying suspended for good with its frames lost. Without
// an application object nothing could run it later, so it runs at once. Main thread only.
void resumeLater(std::function<void()> resume);

}  // namespace kit
