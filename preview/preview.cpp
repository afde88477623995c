// The preview's loop: keys, reloads, the clocks, one frame composed and
// shown with its overlay, once a display refresh.
#include "preview/preview.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "assets/frame_file.h"
#include "assets/frame_size.h"
#include "content/convert/scene_info.h"
#include "frame/frame_core.h"
#include "platform/audio/mixer.h"
#include "platform/console/ptc.h"
#include "preview/faces_drawn.h"
#include "preview/folder_watch.h"
#include "preview/overlay_text.h"
#include "preview/preview_music.h"
#include "preview/song_timeline.h"
#include "render/wrap.h"

namespace {

// Drives one Preview from a single loop: take the waiting keys, reload settled files, step the
// clocks, compose and show. Song time is a base plus the steady clock's advance since it was set,
// so jump, set_paused and a loop's return work by moving base_seconds and base_ns together. Keys
// and reloads change the state first, then step_clocks turns it into the clocks that compose_frame
// draws from. run opens things in the order they depend on each other, and run_preview closes the
// music, font and core after it.
constexpr int rows_per_page = 16;
constexpr uint32_t text_colour = 0xffffff, refused_colour = 0xff7060, quiet_colour = 0xb0b0b0;

// Monotonic, as poll_folder_watch asks, so setting the system's time does not move the song. Only
// differences between readings have a meaning.
int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Flushed line by line, since stdout into a pipe is otherwise held back in blocks and a script
// would see events late.
void event(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::string base_name(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct Preview {
    PreviewOptions options;
    FrameCore core{};
    // Indexed as data_files is; reload_file and overlay_lines walk the two together.
    std::string file_state[std::size(data_files)];  // "" loaded, else the refusal
    std::string song_path;                          // "" none
    std::string song_state;                         // "" loaded, else the refusal
    SongTimeline timeline;
    bool has_song = false;
    // The output's callback keeps this object's address, which the heap holds fixed wherever the
    // Preview itself lives.
    std::unique_ptr<PreviewMusic> music = std::make_unique<PreviewMusic>();
    FrameClocks clocks{};
    bool paused = false;
    double base_seconds = 0;  // the song time at base_ns (playing), or where it stopped (paused)
    int64_t base_ns = 0;
    int32_t tick_offset = 0;  // the , and . steps while paused
    int32_t loop_order = -1;
    // The packed position of the last playing frame or jump, against which step_clocks notices a
    // loop starting over.
    uint32_t last_position = 0;
    bool show_overlay = false;
    Font font;
    bool has_font = false;
    std::vector<uint32_t> frame = std::vector<uint32_t>(frame_pixels);
    double compose_ms = 0;
    uint32_t faces = 0;
    int64_t fps_start_ns = 0;
    int fps_frames = 0;
    double fps = 0;
};

// With base_seconds 12 and base_ns half a second ago this gives 12.5 while playing and 12 while
// paused.
double song_seconds_now(const Preview& p) {
    if (p.paused) return p.base_seconds;
    return p.base_seconds + static_cast<double>(now_ns() - p.base_ns) / 1e9;
}

// The order is the low half of the position and the row the high half: 0x00200003 is order 3, row
// 32.
uint32_t shown_order(const Preview& p) { return p.clocks.music_position & 0xffff; }
uint32_t shown_row(const Preview& p) { return p.clocks.music_position >> 16; }

// The music at order:row and the clocks an uninterrupted run has there.
void jump(Preview& p, int32_t order, int32_t row) {
    double seconds = 0;
    if (p.has_song) {
        seconds = seek_preview_music(*p.music, order, row);
        // A negative answer from the seek counts as the start of the song.
        if (seconds < 0) seconds = 0;
        // A loop in force moves along with the jump: looping order 3 and jumping to order 5 loops
        // order 5 from then on.
        if (p.loop_order >= 0) {
            p.loop_order = order;
            loop_preview_music(*p.music, order);
        }
    } else {
        // Without a song the only place is order 0, row 0, whatever was asked for.
        order = row = 0;
    }
    p.clocks = clocks_at_song_time(p.timeline, seconds, audio::pack_position(order, row));
    p.base_seconds = seconds;
    p.base_ns = now_ns();
    p.tick_offset = 0;
    // Otherwise a jump back inside the looped order would look to step_clocks like the loop's own
    // return, and it would set the time a second time.
    p.last_position = p.clocks.music_position;
    event("at order=" + std::to_string(order) + " row=" + std::to_string(row) +
          " tick=" + std::to_string(p.clocks.tick) + " start=" + std::to_string(p.clocks.music_start_tick));
}

void set_paused(Preview& p, bool paused) {
    if (paused == p.paused) return;
    // Must come before p.paused changes, because song_seconds_now chooses by it. Pausing freezes
    // the running time; resuming keeps the frozen time and restarts base_ns, so five seconds
    // paused at 10 s still resume at 10 s.
    p.base_seconds = song_seconds_now(p);
    p.base_ns = now_ns();
    p.paused = paused;
    // Single ticks stepped while paused are dropped here, so playing goes on from where the music
    // stopped.
    p.tick_offset = 0;
    if (p.has_song) run_preview_music(*p.music, !paused);
    event(std::string(paused ? "paused" : "resumed") + " tick=" + std::to_string(song_tick(p.base_seconds)));
}

// The song in the folder now (the first name it holds), read, measured and
// put in place of the one playing at the same order and row. On a refusal
// the old song plays on.
void load_song(Preview& p, bool starting) {
    p.song_path = find_song_file(p.options.data);
    if (p.song_path.empty()) {
        // At start-up an empty folder is no refusal: the state stays empty and overlay_lines has a
        // line of its own for it.
        p.song_state = p.has_song ? "gone: the last song plays on" : "";
        if (p.has_song) event("refused music: no song in the folder any more; the last one plays on");
        return;
    }
    const std::string name = base_name(p.song_path);
    std::vector<uint8_t> bytes;
    std::string why = read_song_file(p.song_path, bytes);
    // Kept apart from p.timeline until the mixer has taken the song, so a refused song leaves the
    // old one with its own timeline. Each step runs only while why is empty, which makes the first
    // reason the one reported, and the mixer comes last because its load replaces the playing
    // song.
    SongTimeline timeline;
    std::string error;
    if (why.empty() && !read_song_timeline(bytes.data(), bytes.size(), timeline, error))
        why = "not a module the audio library reads (" + error + ")";
    if (why.empty() && !load_preview_song(*p.music, bytes.data(), bytes.size()))
        why = "not a module the audio library reads";
    if (!why.empty()) {
        p.song_state = why;
        event("refused " + name + ": " + why);
        return;
    }
    p.timeline = std::move(timeline);
    p.has_song = true;
    p.song_state.clear();
    // The loop was set on the old song's handle and has to be given to the new one.
    if (p.loop_order >= 0) loop_preview_music(*p.music, p.loop_order);
    // At start-up run does the seeking itself, through jump.
    if (!starting) {
        seek_preview_music(*p.music, static_cast<int32_t>(shown_order(p)),
                           static_cast<int32_t>(shown_row(p)));
        event("reloaded " + name);
    }
}

void reload_file(Preview& p, const std::string& name) {
    for (size_t i = 0; i < std::size(data_files); ++i) {
        if (name != data_file_name(data_files[i])) continue;
        std::string refusal;
        if (reload_data_file(p.core, p.options.data, data_files[i], refusal) == 0) {
            p.file_state[i].clear();
            event("reloaded " + name);
            return;
        }
        // rfind from position 0 tests for a prefix. In "error in file: 7" atoi reads the 7 behind
        // the 15 characters, and that code's meaning is added in brackets.
        const std::string scene_code = "error in file: ";
        if (data_files[i] == DataFile::scene && refusal.rfind(scene_code, 0) == 0)
            refusal += " (" + scene_code_meaning(std::atoi(refusal.c_str() + scene_code.size())) + ")";
        // Stays on the overlay until a later load of the same file succeeds.
        p.file_state[i] = refusal;
        event("refused " + name + ": " + refusal);
        return;
    }
    // One of the song's names: whichever the folder holds first now.
    load_song(p, false);
}

void save_frame(const Preview& p) {
    const FrameClocks& c = p.clocks;
    // Needs 11 bytes: "0x", eight digits and the closing zero.
    char position[16];
    std::snprintf(position, sizeof position, "0x%08x", c.music_position);
    // Tick 500 at order 3, row 32 with start tick 96 gives frame-500-0x00200003-96.png. Saving the
    // same clocks again uses the same name.
    const std::string name = "frame-" + std::to_string(c.tick) + "-" + position + "-" +
                             std::to_string(c.music_start_tick) + ".png";
    std::string error;
    if (!write_frame_file(name, p.frame.data(), frame_width, frame_height, &error)) {
        std::fprintf(stderr, "fixedpoint-tools preview: \"%s\" %s\n", name.c_str(), error.c_str());
        return;
    }
    event("saved " + name);
    // The option is left out for the current folder, where its argument would be empty.
    const std::string data = p.options.data.empty() ? "" : " --data " + p.options.data;
    event("fixedpoint-tools frame" + data + " --tick " + std::to_string(c.tick) + " --position " + position +
          " --start-tick " + std::to_string(c.music_start_tick) + " --out " + name);
}

// False when the key asks to quit.
bool handle_key(Preview& p, ptc::Key key) {
    const auto order = static_cast<int32_t>(shown_order(p));
    int32_t row = static_cast<int32_t>(shown_row(p));
    switch (key) {
        case ptc::Key::quit:
        case ptc::Key::escape:
        case ptc::Key::q:
            return false;
        case ptc::Key::space:
            set_paused(p, !p.paused);
            break;
        case ptc::Key::left:
        case ptc::Key::right:
            // At either end step_order gives back the order it was passed, so the key restarts
            // that order at row 0.
            jump(p, step_order(p.timeline, order, key == ptc::Key::left ? -1 : 1), 0);
            break;
        case ptc::Key::page_up:
        case ptc::Key::page_down: {
            int32_t o = order;
            // Carries over into neighbouring orders: with orders of 64 rows, page down from 2:56
            // reaches row 72, which is 3:8.
            step_rows(p.timeline, o, row, key == ptc::Key::page_up ? -rows_per_page : rows_per_page);
            jump(p, o, row);
            break;
        }
        case ptc::Key::home:
            jump(p, 0, 0);
            break;
        case ptc::Key::comma:
        case ptc::Key::period:
            // Only while paused, since a playing frame takes its tick from the song time and never
            // reads the offset.
            if (p.paused) p.tick_offset = wrap::add(p.tick_offset, key == ptc::Key::comma ? -1 : 1);
            break;
        case ptc::Key::l:
            // Remembered without a song as well; load_song applies it to one that arrives later.
            p.loop_order = p.loop_order >= 0 ? -1 : order;
            if (p.has_song) loop_preview_music(*p.music, p.loop_order);
            break;
        case ptc::Key::s:
            save_frame(p);
            break;
        case ptc::Key::tab:
            p.show_overlay = !p.show_overlay;
            break;
        default:
            break;
    }
    return true;
}

// The song time of order:row's first visit in the pass; -1 when it has none.
double visit_seconds(const SongTimeline& t, uint32_t position) {
    // A row can be played more than once in a pass; the earliest visit wins.
    for (const RowVisit& v : t.rows)
        if (audio::pack_position(v.order, v.row) == position) return v.seconds;
    return -1;
}

void step_clocks(Preview& p) {
    if (p.paused) {
        // The position and start tick stay as they were, so a step moves the tick and layer tick
        // alone: from tick 500 with start 96, a comma gives tick 499 and layer tick 403.
        p.clocks.tick = wrap::add(song_tick(p.base_seconds), p.tick_offset);
        p.clocks.layer_tick = wrap::sub(p.clocks.tick, p.clocks.music_start_tick);
        return;
    }
    const uint32_t position = p.has_song ? preview_music_position(*p.music) : 0;
    // A loop's way back to its order's start: the clocks go back with it.
    if (p.loop_order >= 0 && (position & 0xffff) == static_cast<uint32_t>(p.loop_order) &&
        (p.last_position & 0xffff) == (position & 0xffff) && (position >> 16) < (p.last_position >> 16)) {
        // With order 3 looping, hearing 3:63 and then 3:0 sets the time back to that of 3:0. A row
        // the pass never visits gives -1, and the time simply runs on.
        const double seconds = visit_seconds(p.timeline, position);
        if (seconds >= 0) p.base_seconds = seconds, p.base_ns = now_ns();
    }
    // Only after the comparison above, which needs the previous frame's position.
    p.last_position = position;
    // The same nudge that song_tick adds, so playing and paused frames work from the same time.
    advance_clocks(p.clocks, song_seconds_now(p) + song_time_nudge, position);
}

std::string fixed(double v, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

std::vector<OverlayLine> overlay_lines(const Preview& p) {
    const FrameClocks& c = p.clocks;
    std::vector<OverlayLine> lines;
    lines.push_back({"tick " + std::to_string(c.tick) + "  order:row " + std::to_string(shown_order(p)) +
                         ":" + std::to_string(shown_row(p)) + "  start " + std::to_string(c.music_start_tick),
                     text_colour});
    std::string state = p.paused ? "paused" : "playing";
    if (p.loop_order >= 0) state += ", looping order " + std::to_string(p.loop_order);
    lines.push_back({state, text_colour});
    lines.push_back({fixed(p.fps, 1) + " fps  compose " + fixed(p.compose_ms, 3) + " ms  faces " +
                         std::to_string(p.faces),
                     text_colour});
    for (size_t i = 0; i < std::size(data_files); ++i) {
        const std::string name = data_file_name(data_files[i]);
        if (p.file_state[i].empty())
            lines.push_back({name + "  loaded", quiet_colour});
        else
            lines.push_back({name + "  " + p.file_state[i], refused_colour});
    }
    // When the file is gone but its song plays on, the path is empty and has_song is true; that
    // case falls through to the last branch and shows the "gone" state.
    if (p.song_path.empty() && !p.has_song)
        lines.push_back({"no song in the folder: the music stays at order 0", refused_colour});
    else if (p.song_state.empty())
        lines.push_back({base_name(p.song_path) + "  loaded", quiet_colour});
    else
        lines.push_back({base_name(p.song_path) + "  " + p.song_state, refused_colour});
    return lines;
}

void count_frame(Preview& p) {
    const int64_t now = now_ns();
    if (p.fps_frames == 0) p.fps_start_ns = now;
    ++p.fps_frames;
    if (now - p.fps_start_ns >= 1'000'000'000) {
        // Counts the intervals between frames, one fewer than the frames: 61 frames spanning
        // exactly one second are 60 fps. The next frame then opens a new span.
        p.fps = (p.fps_frames - 1) * 1e9 / static_cast<double>(now - p.fps_start_ns);
        p.fps_frames = 0;
    }
}

// Includes each name a song may have, so that one appearing under another name is noticed too.
std::vector<std::string> watched_names() {
    std::vector<std::string> names;
    for (const DataFile f : data_files) names.push_back(data_file_name(f));
    for (const char* song : song_file_names) names.push_back(song);
    return names;
}

int run(Preview& p) {
    const PreviewOptions& o = p.options;
    ptc::Console console;
    ptc::Format format(32, 0xff0000, 0xff00, 0xff, 0);
    if (open_frame_core(p.core, o.data) != 0) return 1;

    if (!open_preview_music(*p.music)) {
        std::fprintf(stderr, "fixedpoint-tools preview: no audio output could be opened\n");
        return 1;
    }
    // Needs the output open, because loading takes its lock, and must precede the check of the
    // starting place, which reads the timeline.
    load_song(p, true);
    if (o.has_at) {
        // A negative order turns into a huge size_t, which the comparison with the number of
        // orders refuses.
        const size_t order = static_cast<size_t>(o.at_order);
        if (!p.has_song || order >= p.timeline.orders.size() || p.timeline.orders[order].rows <= o.at_row ||
            p.timeline.orders[order].pattern < 0) {
            std::fprintf(stderr, "fixedpoint-tools preview: the song has no order %d row %d\n", o.at_order,
                         o.at_row);
            return 2;
        }
    }
    std::string font_error;
    p.has_font = open_overlay_font(p.font, font_error);
    if (!p.has_font) std::fprintf(stderr, "fixedpoint-tools preview: no overlay: %s\n", font_error.c_str());

    console.option("DirectX");
    console.option("windowed output");
    if (o.window_width > 0) console.window_size(o.window_width, o.window_height);
    console.open("Fixed Point preview", frame_width, frame_height, format, 0);
    // Caught in run_preview, which prints the message and gives exit code 1.
    if (console.format().bits() == 8)
        throw ptc::DynamicError(ptc::Error("the display has 256 colours or fewer"));
    ptc::Surface surface(frame_width, frame_height, format);

    FolderWatch watch;
    // Only the variable's presence is tested, so FP_PREVIEW_POLL set to an empty value forces
    // polling too.
    open_folder_watch(watch, o.data, watched_names(), std::getenv("FP_PREVIEW_POLL") == nullptr, now_ns());
    // Set directly, as set_paused would print an event. The jump then seeks while the output
    // stands still.
    p.paused = true;  // the output opens paused
    jump(p, o.at_order, o.at_row);
    if (!o.paused) {
        p.paused = false;
        // The time starts together with the output, again without a "resumed" line.
        p.base_ns = now_ns();
        if (p.has_song) run_preview_music(*p.music, true);
    }

    bool shown_overlay = false;
    for (;;) {
        bool quit = false;
        // Takes all waiting keys in one frame. A jump updates the clocks at once, so two presses
        // of right move on two orders.
        for (ptc::Key k = console.read_key(); k != ptc::Key::none && !quit; k = console.read_key())
            quit = !handle_key(p, k);
        if (quit) break;
        // Before the clocks and the drawing, so a reloaded file already shows in this frame.
        for (const std::string& name : poll_folder_watch(watch, now_ns())) reload_file(p, name);
        step_clocks(p);

        const int64_t start = now_ns();
        // Drawn into p.frame rather than the surface, because save_frame writes its picture from
        // there later.
        compose_frame(p.core, p.clocks, p.frame.data());
        p.compose_ms = static_cast<double>(now_ns() - start) / 1e6;
        uint32_t* pixels = surface.lock();
        std::copy(p.frame.begin(), p.frame.end(), pixels);
        surface.unlock();
        surface.copy(console);
        if (p.show_overlay && p.has_font) {
            p.faces = faces_drawn(p.core.scene);  // only the overlay shows it
            const OverlayImage image = draw_overlay(p.font, overlay_lines(p));
            console.overlay(image.pixels.data(), image.width, image.height);
            shown_overlay = true;
        } else if (shown_overlay) {
            // Sent once when the overlay is switched off, not in each frame without it.
            console.overlay(nullptr, 0, 0);
            shown_overlay = false;
        }
        console.update();
        count_frame(p);
    }
    close_folder_watch(watch);
    return 0;
}

}  // namespace

int run_preview(const PreviewOptions& options) {
    Preview p;
    p.options = options;
    int code = 1;
    try {
        code = run(p);
    } catch (const ptc::DynamicError& e) {
        std::fprintf(stderr, "fixedpoint-tools preview: %s\n", e.error().message().c_str());
        code = 1;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "fixedpoint-tools preview: out of memory\n");
        code = 1;
    }
    // Reached after early returns from run as well. The music goes first so that the callback has
    // ended before p, which owns its data, is destroyed.
    close_preview_music(*p.music);
    if (p.has_font) close_font(p.font);
    close_frame_core(p.core);
    return code;
}
