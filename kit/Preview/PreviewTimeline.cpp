#include "kit/Preview/PreviewTimeline.h"

#include <climits>
#include <cmath>

namespace kit {

namespace {

// A well-mixed 64-bit number from a seed and a loop index.
quint64 mix(quint64 x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

double unitOf(quint64 bits) { return double(bits >> 11) / double(1ULL << 53); }

}  // namespace

PreviewPath PreviewTimeline::path(double screenWidth) const
{
    PreviewPath p = PreviewPath::forScreenWidth(screenWidth);
    if (seed) {
        const quint64 a = mix(*seed ^ (quint64(quint32(leg)) * 0x9e3779b97f4a7c15ULL));
        const quint64 b = mix(a);
        p.startY = 30 + 45 * unitOf(a);
        p.endY = 75 + 45 * unitOf(b);
    }
    return p;
}

PreviewTimeline::Frame PreviewTimeline::advance(double now, const PreviewWindow& window, double screenWidth)
{
    if (!std::isfinite(now))
        now = start;
    if (!std::isfinite(start) || now < start)
        start = now;
    const double length = PreviewScene(window, path(screenWidth)).loopLength();
    const double elapsed = now - start;
    if (elapsed >= length) {
        const double loops = std::floor(elapsed / length);
        const double room = double(INT_MAX) - double(leg);
        leg = loops >= room ? INT_MAX : leg + int(loops);
        start = now - std::fmod(elapsed, length);
    }
    // The path of the loop now running; its length does not depend on the path's heights.
    return {PreviewScene(window, path(screenWidth)), now - start};
}

}  // namespace kit
