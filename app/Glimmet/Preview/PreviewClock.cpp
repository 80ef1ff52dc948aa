#include "Glimmet/Preview/PreviewClock.h"

PreviewClock& PreviewClock::shared()
{
    static PreviewClock* clock = new PreviewClock;  // kept for the life of the process
    return *clock;
}
