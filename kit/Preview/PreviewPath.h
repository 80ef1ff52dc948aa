#pragma once

namespace kit {

// The pointer's way through one loop, in scene units. The two screens stand edge to edge, each
// `screenWidth` wide: x from 0 to screenWidth is the left screen, beyond it the right one.
// The pointer moves from (startX, startY) to (endX, endY); `pace` scales its speed.
struct PreviewPath {
    double startX = 0;
    double startY = 0;
    double endX = 0;
    double endY = 0;
    double screenWidth = 0;
    double pace = 1;

    bool operator==(const PreviewPath&) const = default;

    // The path of a preview whose screens are `screenWidth` scene units wide: a quarter into
    // the left screen to the middle of the right one.
    static PreviewPath forScreenWidth(double screenWidth)
    {
        return {0.25 * screenWidth, 52.5, 1.5 * screenWidth, 93, screenWidth, 1};
    }
    // A path that starts on the left screen and ends on the right one; a path that does not
    // (or has non-finite numbers) is replaced by forScreenWidth of a usable width.
    PreviewPath sanitised() const;
};

}  // namespace kit
