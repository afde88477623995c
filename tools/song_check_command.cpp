// fixedpoint-tools song-check FILE: what a song will do to the demo's
// picture, read with the audio library's own player (libopenmpt): one pass's
// length, each order's start and pattern length and light, the latch, the
// row bit's share, where the song goes on after the pass, and a warning line
// for each thing a maker would not want.
#include <cstdio>
#include <string>
#include <vector>

#include "frame/animation.h"
#include "frame/clock.h"
#include "platform/audio/mixer.h"
#include "preview/song_timeline.h"
#include "tools/subcommands.h"
#include "tools/typed_options.h"

namespace {

// A pass longer than this wants a warning: capture and the preview still
// work, but nobody watches that long.
constexpr double long_pass_seconds = 600;
// The first order byte that no longer colours the light or moves the camera.
constexpr uint32_t first_unfollowed_order = 9;

// Reads a module into one SongTimeline and prints its orders, latch, row bit, loop and warnings
// from it; the printing functions only read the timeline. Negative values serve as marks there: a
// negative leave_seconds means order 0 is never left, a negative start_seconds an order that is
// not played, a negative pattern a marker. Warnings leave the exit code at 0; a file that cannot
// be read as a module gives 1.
std::string clock_text(double seconds) {
    char text[32];
    const int minutes = static_cast<int>(seconds / 60);
    // The width of 6 counts the point and three decimals, which leaves two padded digits for the
    // seconds: 75.5 becomes minute 1 and 15.500, printed as 1:15.500, and 9.25 becomes 0:09.250.
    std::snprintf(text, sizeof text, "%d:%06.3f", minutes, seconds - 60.0 * minutes);
    return text;
}

// Asks light_colour for the order's first row and for the position (0, 0) as the default to
// compare with. An order whose own colour equals the default is therefore called default light
// too.
std::string light_text(int32_t order) {
    const LightColour c = light_colour(audio::pack_position(order, 0), 1);
    const LightColour none = light_colour(0, 0);
    if (music_order_byte(static_cast<uint32_t>(order)) >= first_unfollowed_order) return "default light";
    if (c.red == none.red && c.green == none.green && c.blue == none.blue) return "default light";
    return "light " + std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
}

// The seconds each row of the pass lasts.
double row_length(const SongTimeline& t, size_t i) {
    // A row lasts until the next visited row starts, and the last one until the pass ends: starts
    // at 0 and 0.12 in a pass of 0.24 seconds give 0.12 each.
    const double end = i + 1 < t.rows.size() ? t.rows[i + 1].seconds : t.pass_seconds;
    // A following start that is not later counts as zero, so no row can take time off the sums.
    return end > t.rows[i].seconds ? end - t.rows[i].seconds : 0;
}

void print_orders(const SongTimeline& t) {
    std::printf("order pattern rows start      light\n");
    for (size_t o = 0; o < t.orders.size(); ++o) {
        const OrderInfo& info = t.orders[o];
        // Markers have no pattern to show, but the loop still counts them, so the printed numbers
        // stay the song's own order numbers.
        if (info.pattern < 0) {
            std::printf("%5zu       -    - (marker)\n", o);
            continue;
        }
        const std::string start = info.start_seconds >= 0 ? clock_text(info.start_seconds) : "not played";
        std::string light = light_text(static_cast<int32_t>(o));
        // light_text gives the colour order 0 has after the latch, while before it the default
        // light holds, so this order needs both.
        if (o == 0) light = "default light before the latch, " + light + " after it";
        std::printf("%5zu %7d %4d %-10s %s\n", o, info.pattern, info.rows, start.c_str(), light.c_str());
    }
}

void print_row_bit(const SongTimeline& t) {
    // set gathers the time of the rows that have the bit; camera gathers the part of it that comes
    // after the latch in orders still followed. In a pass of 100 seconds, 50 with the bit and 30
    // of those counted for the camera print 50.0% and 30.0%.
    double set = 0, camera = 0;
    for (size_t i = 0; i < t.rows.size(); ++i) {
        const RowVisit& v = t.rows[i];
        const uint32_t position = audio::pack_position(v.order, v.row);
        if (!music_row_bit(position)) continue;
        set += row_length(t, i);
        // The sign is tested first because any row would start later than a negative leave time. A
        // row starting exactly at the latch counts as latched.
        const bool latched = t.leave_seconds >= 0 && v.seconds >= t.leave_seconds;
        if (latched && music_order_byte(position) < first_unfollowed_order) camera += row_length(t, i);
    }
    // An empty pass is divided by 1, so the shares print as 0.0% and not as the result of a
    // division by zero.
    const double pass = t.pass_seconds > 0 ? t.pass_seconds : 1;
    std::printf("row bit (rows 4-7 of every 8): set %.1f%% of the pass; moves the camera %.1f%% of it\n",
                100 * set / pass, 100 * camera / pass);
}

void print_warnings(const SongTimeline& t) {
    if (t.leave_seconds < 0)
        std::printf("warning: the song never leaves order 0: the scroller and the title never start\n");
    std::string high;
    for (size_t o = 0; o < t.orders.size(); ++o) {
        // Orders that are never played are passed over, so a high order the pass does not reach
        // gives no warning.
        if (t.orders[o].start_seconds < 0 ||
            music_order_byte(static_cast<uint32_t>(o)) < first_unfollowed_order)
            continue;
        high += (high.empty() ? "" : ", ") + std::to_string(o);
    }
    if (!high.empty())
        std::printf("warning: orders 9 and above (%s) get the default light and move no camera\n",
                    high.c_str());
    // A song that never leaves order 0 has its own warning above, so the latch is tested here to
    // keep the two apart.
    if (t.leave_seconds >= 0 && t.loop_order == 0)
        std::printf(
            "warning: the song loops back to order 0: the latch is not reset and order 0's colour "
            "returns\n");
    if (t.pass_seconds > long_pass_seconds)
        std::printf("warning: one pass lasts %s, longer than ten minutes\n",
                    clock_text(t.pass_seconds).c_str());
}

struct SongCheckArgs {
    std::string song;
};

void declare_song_check(CLI::App& sub, SongCheckArgs& args) {
    sub.description(
        "Says what a song will do to the picture: its pass, orders, latch, light colours, row bit and loop, "
        "with a warning for each thing that keeps the picture from following it.");
    sub.footer(
        "Writes no file; prints the song's figures and one line for each warning, and ends with exit code 0 "
        "with or without warnings, 1 when the file cannot be read as a module.");
    add_path_argument(sub, "FILE", args.song, "the module (any format libopenmpt plays)");
}

int run_song_check(SongCheckArgs& args) {
    const std::string& path = args.song;
    std::vector<uint8_t> bytes;
    SongTimeline t;
    std::string error = read_song_file(path, bytes);
    // The order of the tests matters: the timeline is read only if the file was, and the last
    // error.empty() runs after read_song_timeline may have set its own text. The general wording
    // fills in only where that text is missing.
    if (error.empty() && !read_song_timeline(bytes.data(), bytes.size(), t, error) && error.empty())
        error = "not a module";
    if (!error.empty()) {
        std::fprintf(stderr, "fixedpoint-tools song-check: cannot read \"%s\": %s\n", path.c_str(),
                     error.c_str());
        return 1;
    }
    std::printf("one pass: %s (%.3f s), %zu orders\n", clock_text(t.pass_seconds).c_str(), t.pass_seconds,
                t.orders.size());
    print_orders(t);
    if (t.leave_seconds >= 0)
        std::printf(
            "latch: the music leaves order 0 at %s (tick %d): the scroller and the title start there\n",
            clock_text(t.leave_seconds).c_str(), clocks_at_song_time(t, t.leave_seconds, 1).music_start_tick);
    else
        std::printf("latch: never (the music stays in order 0)\n");
    print_row_bit(t);
    std::printf("loop: after the pass the song goes on at order %d row %d\n", t.loop_order, t.loop_row);
    print_warnings(t);
    return 0;
}

}  // namespace

SubcommandRun song_check_command(CLI::App& sub) {
    return bind_subcommand(sub, declare_song_check, run_song_check);
}
