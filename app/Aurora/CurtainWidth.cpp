#include "Aurora/CurtainWidth.h"

#include <algorithm>

double curtainWidth(double detailWidth, bool sidebarShown, bool updateNoticePresent)
{
    double w = detailWidth * 0.5 - 49.0;
    // Without the sidebar the toolbar also carries the compact status and the lock button.
    w -= sidebarShown ? 24.0 : 240.0;
    if (updateNoticePresent)
        w -= 40.0;
    return std::min(280.0, std::max(50.0, w));
}
