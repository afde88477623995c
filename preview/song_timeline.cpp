// One pass of a song rendered quietly at a low rate to learn its row order,
// and every row's exact time from libopenmpt's seek.
#include "preview/song_timeline.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <libopenmpt/libopenmpt.hpp>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <memory>

#include "render/wrap.h"

namespace {

// The row order only needs the position after every millisecond: the sound
// itself is thrown away, so a low rate and one channel cost little.
constexpr int32_t scan_rate = 8000;
constexpr size_t scan_frames = 8;
// After the pass, how long to play on looking for where it continues.
constexpr double loop_search_seconds = 60;

constexpr int64_t largest_song_bytes = int64_t{256} << 20;

bool has_pattern(const OrderInfo& o) { return o.pattern >= 0 && o.rows > 0; }

void scan_orders(openmpt::module& song, SongTimeline& t) {
    const int32_t patterns = song.get_num_patterns();
    for (int32_t i = 0; i < song.get_num_orders(); ++i) {
        const int32_t p = song.get_order_pattern(i);
        const bool real = p >= 0 && p < patterns;
        t.orders.push_back(OrderInfo{real ? p : -1, real ? song.get_pattern_num_rows(p) : 0, -1});
    }
}

// The rows in the order one pass plays them.
void scan_rows(openmpt::module& song, SongTimeline& t) {
    std::vector<float> sink(scan_frames);
    int32_t order = song.get_current_order(), row = song.get_current_row();
    t.rows.push_back(RowVisit{order, row, 0});
    const double pass = song.get_duration_seconds();
    while (song.read(scan_rate, scan_frames, sink.data()) == scan_frames) {
        // Past its end the song rings out while showing where it would go on.
        if (song.get_position_seconds() >= pass) break;
        const int32_t o = song.get_current_order(), r = song.get_current_row();
        if (o == order && r == row) continue;
        order = o, row = r;
        t.rows.push_back(RowVisit{o, r, 0});
    }
}

void find_loop(openmpt::module& song, SongTimeline& t) {
    const RowVisit& last = t.rows.back();
    song.set_repeat_count(-1);
    song.set_position_order_row(last.order, last.row);
    std::vector<float> sink(scan_frames);
    for (double played = 0; played < loop_search_seconds; played += double(scan_frames) / scan_rate) {
        song.read(scan_rate, scan_frames, sink.data());
        const int32_t o = song.get_current_order(), r = song.get_current_row();
        if (o != last.order || r != last.row) {
            t.loop_order = o, t.loop_row = r;
            return;
        }
    }
}

}  // namespace

std::string read_song_file(const std::string& path, std::vector<uint8_t>& bytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return "cannot be opened";
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return "is not a regular file";
    if (st.st_size > largest_song_bytes) return "is larger than 256 MiB";
    bytes.resize(static_cast<size_t>(st.st_size));
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return "cannot be read";
        done += static_cast<size_t>(n);
    }
    return "";
}

bool read_song_timeline(const void* image, size_t size, SongTimeline& timeline, std::string& error) {
    timeline = SongTimeline{};
    try {
        openmpt::module song(image, size);
        song.set_repeat_count(0);
        scan_orders(song, timeline);
        scan_rows(song, timeline);
        timeline.pass_seconds = song.get_duration_seconds();
        // Exact times from seeking, and the way on after the pass, on a
        // module of its own (one that has reached its end plays on oddly).
        openmpt::module seeker(image, size);
        for (RowVisit& v : timeline.rows) {
            v.seconds = seeker.set_position_order_row(v.order, v.row);
            const size_t o = static_cast<size_t>(v.order);
            if (o < timeline.orders.size() && timeline.orders[o].start_seconds < 0)
                timeline.orders[o].start_seconds = v.seconds;
            if (timeline.leave_seconds < 0 && v.order != 0) timeline.leave_seconds = v.seconds;
        }
        find_loop(seeker, timeline);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        timeline = SongTimeline{};
        return false;
    }
}

int32_t song_tick(double seconds) { return seconds_to_tick(seconds + song_time_nudge); }

FrameClocks clocks_at_song_time(const SongTimeline& timeline, double seconds, uint32_t position) {
    FrameClocks clocks{};
    clocks.tick = song_tick(seconds);
    clocks.music_position = position;
    if (timeline.leave_seconds >= 0 && seconds >= timeline.leave_seconds) {
        // A run latches in its first frame past order 0; a latch in a frame
        // of tick 0 stores 0 and happens again a frame later.
        clocks.music_start_tick = std::max(1, song_tick(timeline.leave_seconds));
    }
    clocks.layer_tick = wrap::sub(clocks.tick, clocks.music_start_tick);
    return clocks;
}

int32_t step_order(const SongTimeline& timeline, int32_t order, int direction) {
    const int32_t count = static_cast<int32_t>(timeline.orders.size());
    for (int32_t o = order + direction; o >= 0 && o < count; o += direction)
        if (has_pattern(timeline.orders[static_cast<size_t>(o)])) return o;
    return order;
}

void step_rows(const SongTimeline& timeline, int32_t& order, int32_t& row, int32_t rows) {
    const int32_t count = static_cast<int32_t>(timeline.orders.size());
    if (order < 0 || order >= count || !has_pattern(timeline.orders[static_cast<size_t>(order)])) return;
    int64_t r = int64_t{row} + rows;
    for (;;) {
        const int32_t here = timeline.orders[static_cast<size_t>(order)].rows;
        if (r < 0) {
            const int32_t previous = step_order(timeline, order, -1);
            if (previous == order) {
                r = 0;
                break;
            }
            order = previous;
            r += timeline.orders[static_cast<size_t>(order)].rows;
        } else if (r >= here) {
            const int32_t next = step_order(timeline, order, +1);
            if (next == order) {
                r = here - 1;
                break;
            }
            r -= here;
            order = next;
        } else {
            break;
        }
    }
    row = static_cast<int32_t>(r);
}
