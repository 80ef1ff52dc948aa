#pragma once

namespace kit {

// When and where a glimmet's effect shows around the moment the pointer crosses from the left
// screen to the right one. Times in seconds, distances in scene units (150 per screen height).
struct PreviewWindow {
    double lead = 0.15;     // the effect starts this long before the crossing
    double duration = 1.2;  // and lasts this long after it
    double reach = 48;      // it draws within this distance of the crossing point
    double peak = 0.3;      // fraction of `duration` after the crossing where it shows most

    bool operator==(const PreviewWindow&) const = default;

    // The window of a preview that has no glimmet.
    static PreviewWindow defaults() { return {}; }
    // The same window with every field brought into its working range (non-finite fields take
    // the default).
    PreviewWindow sanitised() const;
};

}  // namespace kit
