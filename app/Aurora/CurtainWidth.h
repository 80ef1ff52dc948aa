#pragma once

// Width of each aurora band beside the wordmark, from the last measured width of the detail
// column. The bands shrink to make room for the sidebar's toolbar items and the update
// indicator, and never get narrower than 50 or wider than 280.
double curtainWidth(double detailWidth, bool sidebarShown, bool updateNoticePresent);
