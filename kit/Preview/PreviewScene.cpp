/*
 * Computes where the pointer is at a given time in a preview loop and what is needed to draw the
 * crossing effect on either screen. The constructor sanitises the window and path first, then
 * derives the timeline from them: wait, move, crossing and rest. at() maps a time to a point on
 * the strip of both screens; pointer() and draw() turn that point into coordinates of one screen.
 * These methods are const, so a scene gives the same answer for the same arguments.
 */
#include "kit/Preview/PreviewScene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kit {

namespace {

constexpr double waitTime = 0.35;   // the pointer rests at its start before each loop's move
constexpr double travelTime = 1.6;  // at pace 1
constexpr double restTime = 0.45;   // after both the move and the effect have ended
constexpr double bow = 8;           // the path arcs upwards by this much at its middle

double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

// The slope is zero at 0 and 1, so the pointer starts and stops gently.
double ease(double u) { return u * u * (3 - 2 * u); }

// The u in [0, 1] with ease(u) = f, for f in [0, 1]; ease rises monotonically there.
double inverseEase(double f)
{
    // Bisection: each round halves the interval that holds the answer, and 50 rounds bring it down
    // to about 1e-15.
    double lo = 0;
    double hi = 1;
    for (int i = 0; i < 50; ++i) {
        const double mid = 0.5 * (lo + hi);
        (ease(mid) < f ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

}  // namespace

PreviewWindow PreviewWindow::sanitised() const
{
    // Non-finite values are replaced before clamping, because std::clamp lets NaN through. The
    // lower bound on duration also keeps the effect's length above zero, which draw() divides by.
    const PreviewWindow d = defaults();
    return {std::clamp(finiteOr(lead, d.lead), 0.0, 2.0),
            std::clamp(finiteOr(duration, d.duration), 0.1, 5.0),
            std::clamp(finiteOr(reach, d.reach), 1.0, 400.0), std::clamp(finiteOr(peak, d.peak), 0.0, 1.0)};
}

PreviewPath PreviewPath::sanitised() const
{
    constexpr double largest = 1e6;  // scene units; far beyond any screen
    const bool finite = std::isfinite(startX) && std::isfinite(startY) && std::isfinite(endX)
                        && std::isfinite(endY) && std::isfinite(screenWidth) && std::isfinite(pace);
    // One non-finite number anywhere makes the width unusable too, so a NaN pace replaces the
    // whole path.
    const bool usableWidth = finite && screenWidth >= 1 && screenWidth <= largest;
    if (!usableWidth)
        return forScreenWidth(160);
    PreviewPath p = *this;
    // Start and end must lie strictly on either side of the shared edge. That keeps endX - startX
    // positive for the constructor's division and the crossing fraction between 0 and 1.
    if (!(p.startX < p.screenWidth && p.endX > p.screenWidth) || std::fabs(p.startX) > 2 * largest
        || std::fabs(p.endX) > 2 * largest)
        p = forScreenWidth(screenWidth);
    // A pace out of range is reset, not clamped: 30 becomes 1.
    if (!(p.pace > 0.05 && p.pace < 20))
        p.pace = 1;
    const double height = PreviewScene::unitsPerScreenHeight;
    p.startY = std::clamp(p.startY, 0.0, height);
    p.endY = std::clamp(p.endY, 0.0, height);
    return p;
}

PreviewScene::PreviewScene(const PreviewWindow& window, const PreviewPath& path)
    : window_(window.sanitised()), path_(path.sanitised())
{
    waitTime_ = waitTime;
    travelTime_ = travelTime / path_.pace;
    // Undoes the easing to find when the pointer meets the edge. With width 160, start 40 and end
    // 240 the edge is 0.6 of the way; ease reaches 0.6 at about 0.567, so at pace 1 the crossing
    // comes at about 0.35 + 0.567 * 1.6 = 1.257 seconds.
    crossingFraction_ = inverseEase((path_.screenWidth - path_.startX) / (path_.endX - path_.startX));
    crossingTime_ = waitTime_ + crossingFraction_ * travelTime_;
    // The effect cannot begin before the loop does: a lead of 2 with that crossing is cut to
    // 1.257.
    window_.lead = std::min(window_.lead, crossingTime_);
    loopLength_ = std::max(waitTime_ + travelTime_, crossingTime_ + window_.duration) + restTime;
}

double PreviewScene::thumbnailTime() const { return crossingTime_ + window_.peak * window_.duration; }

PreviewScene::StripPoint PreviewScene::at(double time) const
{
    // Times outside the loop are held at its ends, not wrapped; a non-finite time counts as the
    // start.
    const double t = std::isfinite(time) ? std::clamp(time, 0.0, loopLength_) : 0.0;
    const double e = ease(std::clamp((t - waitTime_) / travelTime_, 0.0, 1.0));
    // y grows downwards, so subtracting the bow lifts the path. The sine is zero at both ends,
    // which leaves the start and end points in place.
    return {path_.startX + (path_.endX - path_.startX) * e,
            path_.startY + (path_.endY - path_.startY) * e - bow * std::sin(std::numbers::pi * e)};
}

PreviewScene::Pointer PreviewScene::pointer(double time) const
{
    const double t = std::isfinite(time) ? std::clamp(time, 0.0, loopLength_) : 0.0;
    const StripPoint p = at(t);
    Pointer result;
    // A point exactly on the shared edge belongs to the right screen, at x 0.
    if (p.x < path_.screenWidth) {
        result.screen = Screen::left;
        result.x = p.x;
    } else {
        result.screen = Screen::right;
        result.x = p.x - path_.screenWidth;
    }
    result.y = p.y;
    if (t < waitTime_)
        result.phase = Phase::waiting;
    else if (t < crossingTime_)
        result.phase = Phase::approaching;
    else if (t < waitTime_ + travelTime_)
        result.phase = Phase::crossed;
    else
        result.phase = Phase::resting;
    return result;
}

std::optional<PreviewScene::Drawing> PreviewScene::draw(Screen screen, double time, double seed, double scale,
                                                        int pixelWidth, int pixelHeight) const
{
    if (!std::isfinite(time) || !std::isfinite(seed) || !std::isfinite(scale) || scale <= 0 || pixelWidth < 1
        || pixelHeight < 1)
        return std::nullopt;
    const double effectStart = crossingTime_ - window_.lead;
    const double effectEnd = crossingTime_ + window_.duration;
    if (time < effectStart || time > effectEnd)
        return std::nullopt;

    const double width = pixelWidth;
    const double height = pixelHeight;
    const StripPoint crossing = at(crossingTime_);
    // The shared edge is the right border of the left target and the left border of the right one.
    // With a width of 320, scale 2 and reach 60, the box spans x 200 to 320 on the left and 0 to
    // 120 on the right.
    const double crossX = screen == Screen::left ? width : 0.0;
    const double crossY = crossing.y * scale;
    const double reach = window_.reach * scale;

    // Held within the target in doubles first, so no conversion can overflow.
    const double x0 = std::clamp(std::floor(crossX - reach), 0.0, width);
    const double x1 = std::clamp(std::ceil(crossX + reach), 0.0, width);
    const double y0 = std::clamp(std::floor(crossY - reach), 0.0, height);
    const double y1 = std::clamp(std::ceil(crossY + reach), 0.0, height);
    const Scissor scissor{int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
    if (scissor.w < 1 || scissor.h < 1)
        return std::nullopt;

    const StripPoint now = at(time);
    // Shifts the pointer into this screen's own coordinates. It may lie outside the target, as the
    // effect is drawn on both screens while the pointer is on one.
    const double offset = screen == Screen::left ? 0.0 : path_.screenWidth;
    // The direction of travel at the crossing is taken from two points 0.02 seconds to either side
    // and scaled to length 1 below.
    const StripPoint ahead = at(crossingTime_ + 0.02);
    const StripPoint behind = at(crossingTime_ - 0.02);
    const double dx = ahead.x - behind.x;
    const double dy = ahead.y - behind.y;
    const double length = std::hypot(dx, dy);

    Drawing drawing;
    drawing.scissor = scissor;
    // The shader receives these as a plain float array, so their order is part of the contract
    // with the sources. The first is negative before the crossing; the second runs from 0 to 1
    // over the effect.
    drawing.zarp = {
        float(time - crossingTime_),
        float((time - effectStart) / (effectEnd - effectStart)),
        float(crossX),
        float(crossY),
        float(scale),
        float(seed),
        screen == Screen::left ? -1.0f : 1.0f,
        float((now.x - offset) * scale),
        float(now.y * scale),
        float(width),
        float(height),
        float(reach),
        float(length > 0 ? dx / length : 1.0),
        float(length > 0 ? dy / length : 0.0),
        float(window_.lead),
        float(window_.duration),
    };
    return drawing;
}

}  // namespace kit
