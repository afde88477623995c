// The demo's clock step: timer and music position into the frame clocks.
#include "demo/update_clock.h"

#include "demo/audio_library.h"
#include "platform/console/ptc.h"

void update_clock(FrameClocks& clocks, const ptc::Timer& timer, uint32_t music) {
    const double seconds = timer.time();
    // A library without the entry point cannot be asked: the music stays at order 0.
    const AudioChannelGetPositionFn position_of = audio_entry_points.BASS_ChannelGetPosition;
    const uint32_t position = position_of != nullptr ? position_of(music) : 0;
    advance_clocks(clocks, seconds, position);
}
