// The latency the outputs report, which the position heard takes off: the
// silent sink and SDL's disk recorder take each buffer as it is handed over,
// so nothing is queued behind the callback and the position is not held back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/audio/output.h"

namespace {

void silence(void*, Uint8* stream, int bytes) { std::memset(stream, 0, static_cast<size_t>(bytes)); }

TEST(OutputLatency, SinksThatTakeTheBufferAtHandOverQueueNothing) {
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    const struct {
        const char* driver;  // nullptr: the silent sink
        int device;
    } cases[] = {{nullptr, 0}, {"disk", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.driver ? c.driver : "silent sink");
        if (c.driver) setenv("SDL_AUDIODRIVER", c.driver, 1);
        Output out;
        ASSERT_TRUE(open_output(out, c.device, 44100, silence, nullptr));
        EXPECT_GT(out.buffer_frames, 0u);
        EXPECT_EQ(out.latency_frames, 0u);
        close_output(out);
    }
}

}  // namespace
