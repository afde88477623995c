// Test helper: renders module bytes through libopenmpt's C++ interface.
#include "tests/support/openmpt_render.h"

#include <libopenmpt/libopenmpt.hpp>

// Loads the bytes, copies the module's facts and every cell's note and instrument, then plays the
// song in blocks until libopenmpt has no more frames. Bytes it cannot load make the constructor
// throw, which ends as loaded = false. With render false the result has no sound and no trace.
OpenmptRender openmpt_render(const std::vector<uint8_t>& bytes, bool render) {
    OpenmptRender r;
    try {
        openmpt::module mod(bytes);
        r.loaded = true;
        r.type = mod.get_metadata("type");
        r.original_type = mod.get_metadata("originaltype");
        r.message = mod.get_metadata("message_raw");
        r.orders = mod.get_num_orders();
        r.patterns = mod.get_num_patterns();
        r.channels = mod.get_num_channels();
        r.samples = mod.get_num_samples();
        r.instruments = mod.get_num_instruments();
        r.duration = mod.get_duration_seconds();
        for (int p = 0; p < r.patterns; ++p) {
            int rows = mod.get_pattern_num_rows(p);
            r.rows_per_pattern.push_back(rows);
            r.notes.emplace_back(rows);
            for (int row = 0; row < rows; ++row)
                for (int c = 0; c < r.channels; ++c)
                    r.notes[p][row].emplace_back(
                        mod.get_pattern_row_channel_command(p, row, c, openmpt::module::command_note),
                        mod.get_pattern_row_channel_command(p, row, c, openmpt::module::command_instrument));
        }
        if (!render) return r;
        // Dither would add noise to silence, and has_sound counts any value other than zero as
        // sound.
        mod.ctl_set_integer("dither", 0);
        constexpr size_t block = 512;
        std::vector<int16_t> buffer(block * 2);
        for (;;) {
            size_t got = mod.read_interleaved_stereo(44100, block, buffer.data());
            if (got == 0) break;
            // got counts stereo frames, so twice as many values are kept; the last block may be
            // short.
            r.pcm.insert(r.pcm.end(), buffer.begin(), buffer.begin() + got * 2);
            r.trace.emplace_back(mod.get_current_order(), mod.get_current_row());
            if (r.pcm.size() > 44100u * 2 * 900) break;  // 15 minutes: a song that never ends
        }
    } catch (const std::exception&) {
        r.loaded = false;
    }
    return r;
}

// Also false when nothing was rendered, since pcm is then empty.
bool has_sound(const OpenmptRender& r) {
    for (int16_t v : r.pcm)
        if (v != 0) return true;
    return false;
}
