// The mixer: loads modules with libopenmpt, renders them slice by slice while
// noting where each row starts in the output, and maps the output clock back
// to the row being heard.
#include "platform/audio/mixer.h"

#include <libopenmpt/libopenmpt.h>
#include <algorithm>

namespace audio {

namespace {

void push_mark(Music& music, uint64_t frame, uint32_t position) {
    music.marks[music.mark_next] = PositionMark{frame, position};
    music.mark_next = (music.mark_next + 1) % mark_capacity;
    music.mark_count = std::min(music.mark_count + 1, mark_capacity);
}

const PositionMark* newest_mark(const Music& music) {
    if (music.mark_count == 0) return nullptr;
    return &music.marks[(music.mark_next + mark_capacity - 1) % mark_capacity];
}

uint32_t current_position(openmpt_module* module) {
    return pack_position(openmpt_module_get_current_order(module), openmpt_module_get_current_row(module));
}

// Renders one music into the mix, a slice at a time, and marks every slice
// whose position differs from the last one noted. The position read after a
// slice is the row that slice reached, so a mark is at most one slice early.
// Past the end of a song that does not loop, libopenmpt renders the
// notes' tail while it shows the start again: the last row stays the position.
void render_music(Mixer& mixer, Music& music, size_t frames) {
    size_t done = 0;
    while (done < frames) {
        size_t n = std::min(slice_frames, frames - done);
        size_t got = openmpt_module_read_interleaved_stereo(music.module, mixer.rate, n, mixer.slice.data());
        for (size_t i = 0; i < got * 2; ++i) mixer.mix[done * 2 + i] += mixer.slice[i];
        if (got < n) {
            music.playing = false;
            music.ended = true;
            return;
        }
        if (!(music.flags & music_flag_loop) &&
            openmpt_module_get_position_seconds(music.module) >= music.duration_seconds) {
            done += got;
            continue;
        }
        if (music.loop_order >= 0 && openmpt_module_get_current_order(music.module) != music.loop_order)
            openmpt_module_set_position_order_row(music.module, music.loop_order, 0);
        const PositionMark* last = newest_mark(music);
        uint32_t position = current_position(music.module);
        if (last == nullptr || last->position != position)
            push_mark(music, mixer.frames_out + done, position);
        done += got;
    }
}

}  // namespace

uint32_t mixer_load(Mixer& mixer, const void* data, size_t size, uint32_t flags) {
    if (data == nullptr || size == 0) return 0;
    int error = 0;
    openmpt_module* module = openmpt_module_create_from_memory2(data, size, openmpt_log_func_silent, nullptr,
                                                                nullptr, nullptr, &error, nullptr, nullptr);
    if (module == nullptr) return 0;
    // Random dither would make every render of the module different.
    openmpt_module_ctl_set_integer(module, "dither", 0);
    openmpt_module_set_repeat_count(module, (flags & music_flag_loop) ? -1 : 0);
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_VOLUMERAMPING_STRENGTH,
                                    (flags & music_flag_ramp) ? -1 : 0);
    auto music = std::make_unique<Music>();
    music->handle = mixer.next_handle++;
    if (mixer.next_handle == 0) mixer.next_handle = 1;
    music->module = module;
    music->flags = flags;
    music->duration_seconds = openmpt_module_get_duration_seconds(module);
    uint32_t handle = music->handle;
    mixer.musics.push_back(std::move(music));
    return handle;
}

Music* mixer_find(const Mixer& mixer, uint32_t handle) {
    if (handle == 0) return nullptr;
    for (const auto& m : mixer.musics) {
        if (m->handle == handle) return m.get();
    }
    return nullptr;
}

bool mixer_play(Mixer& mixer, uint32_t handle) {
    Music* music = mixer_find(mixer, handle);
    if (music == nullptr) return false;
    if (music->ended) {
        // Played again after its end: from the start, with a fresh timeline.
        openmpt_module_set_position_order_row(music->module, 0, 0);
        music->ended = false;
        music->mark_count = 0;
        music->mark_next = 0;
    }
    music->playing = true;
    return true;
}

void mixer_render(Mixer& mixer, int16_t* out, size_t frames, int64_t now_ns) {
    mixer.anchored = true;
    mixer.anchor_frame = mixer.frames_out;
    mixer.anchor_frames = frames;
    mixer.anchor_ns = now_ns;
    mixer.mix.assign(frames * 2, 0);
    mixer.slice.resize(slice_frames * 2);
    for (const auto& m : mixer.musics) {
        if (m->playing) render_music(mixer, *m, frames);
    }
    for (size_t i = 0; i < frames * 2; ++i) {
        out[i] = static_cast<int16_t>(std::clamp(mixer.mix[i], -32768, 32767));
    }
    mixer.frames_out += frames;
}

uint64_t mixer_heard_frame(const Mixer& mixer, int64_t now_ns) {
    if (!mixer.anchored) return 0;
    // The output consumes the handed-over chunk in real time; past its end
    // the next callback is late, so hold at the end rather than guess.
    int64_t elapsed = std::max<int64_t>(now_ns - mixer.anchor_ns, 0);
    uint64_t advance = static_cast<uint64_t>(elapsed) * static_cast<uint64_t>(mixer.rate) / 1000000000u;
    uint64_t frame = mixer.anchor_frame + std::min(advance, mixer.anchor_frames);
    return frame > mixer.latency_frames ? frame - mixer.latency_frames : 0;
}

uint32_t mixer_position(const Mixer& mixer, uint32_t handle, int64_t now_ns) {
    const Music* music = mixer_find(mixer, handle);
    if (music == nullptr) return no_position;
    uint64_t heard = mixer_heard_frame(mixer, now_ns);
    // Newest first: the latest change at or before the heard frame.
    for (size_t i = 0; i < music->mark_count; ++i) {
        const PositionMark& mark = music->marks[(music->mark_next + mark_capacity - 1 - i) % mark_capacity];
        if (mark.frame <= heard) return mark.position;
    }
    // Not heard yet: the start, or (ring overrun) the oldest change known.
    if (music->mark_count < mark_capacity) return 0;
    return music->marks[music->mark_next].position;
}

double mixer_seek(Mixer& mixer, uint32_t handle, int32_t order, int32_t row) {
    Music* music = mixer_find(mixer, handle);
    if (music == nullptr) return -1;
    openmpt_module_ctl_set_boolean(music->module, "seek.sync_samples", 1);
    const double seconds = openmpt_module_set_position_order_row(music->module, order, row);
    music->ended = false;
    music->mark_count = 0;
    music->mark_next = 0;
    push_mark(*music, 0, current_position(music->module));
    return seconds;
}

void mixer_loop_order(Mixer& mixer, uint32_t handle, int32_t order) {
    if (Music* music = mixer_find(mixer, handle)) music->loop_order = order;
}

void mixer_free(Mixer& mixer) {
    for (auto& m : mixer.musics) openmpt_module_destroy(m->module);
    mixer.musics.clear();
    mixer.anchored = false;
    mixer.frames_out = 0;
}

}  // namespace audio
