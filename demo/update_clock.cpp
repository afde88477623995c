// The demo's clock step: timer and music position into the frame clocks.
#include "demo/update_clock.h"

#include "platform/console/ptc.h"

void update_clock(FrameClocks& clocks, const ptc::Timer& timer, MusicPositionFn position_of, uint32_t music) {
    const double seconds = timer.time();
    const uint32_t position = position_of != nullptr ? position_of(music) : 0;
    advance_clocks(clocks, seconds, position);
}
