#pragma once

#include "kit/Preview/PreviewScene.h"

#include <QtGlobal>
#include <optional>

namespace kit {

// The clock of one live preview. `leg` counts the loops finished since the preview began;
// `start` is the media time (seconds) at which the current loop began. With a seed, each loop
// takes a slightly different path; without one every loop is the same.
struct PreviewTimeline {
    std::optional<quint64> seed;
    int leg = 0;
    double start = 0;

    struct Frame {
        PreviewScene scene;
        double time;  // scene time, 0 to the loop's length
    };

    // Moves on to `now`: however many loops have ended since the last call, `leg` takes them
    // in one step. `screenWidth` is in scene units. A clock that went back starts a new loop
    // at `now` without counting it.
    Frame advance(double now, const PreviewWindow& window, double screenWidth);

    // The pointer's path of the current loop for screens of that width.
    PreviewPath path(double screenWidth) const;
};

}  // namespace kit
