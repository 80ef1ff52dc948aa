#pragma once

#include "kit/Preview/PreviewPath.h"
#include "kit/Preview/PreviewWindow.h"

#include <QList>
#include <optional>

namespace kit {

// One loop of a glimmet preview: where the pointer is at a scene time and what the glimmet's
// program draws on each screen. The maths is described in kit/PREVIEW.md.
class PreviewScene {
public:
    enum class Screen { left, right };
    enum class Phase { waiting, approaching, crossed, resting };

    struct Pointer {
        Screen screen = Screen::left;
        double x = 0;  // scene units from that screen's top-left corner
        double y = 0;
        Phase phase = Phase::waiting;
    };

    // In target pixels, origin top left; always inside the target and at least 1 × 1.
    struct Scissor {
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        bool operator==(const Scissor&) const = default;
    };

    struct Drawing {
        QList<float> zarp;  // floatCount scene floats, the program's first buffer
        Scissor scissor;
    };

    // The scene floats handed to a program (see kit/PREVIEW.md for each one).
    static constexpr int floatCount = 16;
    static constexpr double unitsPerScreenHeight = 150;

    PreviewScene(const PreviewWindow& window, const PreviewPath& path);

    const PreviewWindow& window() const { return window_; }
    const PreviewPath& path() const { return path_; }

    // Seconds of one loop, and the scene time at which the pointer crosses to the right screen.
    double loopLength() const { return loopLength_; }
    double crossingTime() const { return crossingTime_; }
    // The still moment of a thumbnail: inside the effect, where it shows most.
    double thumbnailTime() const;

    // Times outside the loop are held at its ends; a non-finite time counts as 0.
    Pointer pointer(double time) const;

    // Nothing when the screen shows nothing at that time, or any input is unusable (non-finite,
    // scale not positive, a target smaller than 1 × 1). `scale` is target pixels per scene unit.
    std::optional<Drawing> draw(Screen screen, double time, double seed, double scale, int pixelWidth,
                                int pixelHeight) const;

private:
    struct StripPoint {
        double x;
        double y;
    };
    StripPoint at(double time) const;

    PreviewWindow window_;
    PreviewPath path_;
    double waitTime_ = 0;
    double travelTime_ = 0;
    double crossingFraction_ = 0;  // of the travel time
    double crossingTime_ = 0;
    double loopLength_ = 0;
};

}  // namespace kit
