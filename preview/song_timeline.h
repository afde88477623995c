// A song's own timeline as the demo's music plays it: one pass, row by row,
// with the time of every row, when the pass first leaves order 0 (where an
// uninterrupted run of the demo latches its music start) and where playing
// on after the pass continues. The preview sets its clocks after a jump from
// it; song-check reports it.
//
// Contract: read by libopenmpt, the audio library's player, from a module
// image in memory (any format it reads); the image is not kept. Times are
// those libopenmpt's seeking gives (an uninterrupted run's time from the
// start, the song's tempo changes counted).
// Errors: read_song_timeline gives false with libopenmpt's message.
// Threads: any; no shared state. Cost: one pass rendered at a low rate
// (about 0.2 s of a core for a two-minute song) and a seek per row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/clock.h"

struct RowVisit {
    int32_t order, row;
    double seconds;  // when the row starts
};

struct OrderInfo {
    int32_t pattern;       // -1: a skip or end marker, or no such pattern
    int32_t rows;          // the pattern's length (0 for a marker)
    double start_seconds;  // the first row the pass plays of it; -1 when the pass never plays it
};

struct SongTimeline {
    std::vector<OrderInfo> orders;
    std::vector<RowVisit> rows;  // the pass, in the order it plays them
    double pass_seconds = 0;
    double leave_seconds = -1;             // the first row of another order than 0; -1 never
    int32_t loop_order = 0, loop_row = 0;  // where the song goes on after the pass
};

// Reads a song file: a regular file (a FIFO is refused, not waited on) of at
// most 256 MiB, the audio library's bound. "" when read, else why not.
std::string read_song_file(const std::string& path, std::vector<uint8_t>& bytes);

bool read_song_timeline(const void* image, size_t size, SongTimeline& timeline, std::string& error);

// libopenmpt's times are sums of row lengths in doubles, which may fall a
// hair short of the instant (38.4 s as 38.39999...): a nanosecond more keeps
// a row that starts on a tick from truncating to the tick before.
constexpr double song_time_nudge = 1e-9;
// The demo's tick at this song time.
int32_t song_tick(double seconds);

// The clocks an uninterrupted run of the demo has when the music is at the
// song time `seconds` at `position`: tick from the song time, the latch at
// the tick the run left order 0 (0 before that, or when it never does).
FrameClocks clocks_at_song_time(const SongTimeline& timeline, double seconds, uint32_t position);

// The place `rows` rows after (or, negative, before) order:row, walking the
// orders in their sequence; clamped to the song's first and last rows.
// Markers and orders without a pattern are stepped over.
void step_rows(const SongTimeline& timeline, int32_t& order, int32_t& row, int32_t rows);
// The next (+1) or previous (-1) order that has a pattern, at row 0; the same
// order when there is none that way.
int32_t step_order(const SongTimeline& timeline, int32_t order, int direction);
