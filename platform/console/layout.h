// Where the 320 x 200 frame goes on the display: the first window size and
// the 4:3 letterbox inside whatever size the output has.
//
// The frame is shown at 4:3, so each of its pixels is 1.2 times as tall as
// it is wide (the renderer's vertical projection assumes that), centred, with
// black bars on the two sides that are too long.
// Contract: pure functions on sizes in pixels; any thread.
#pragma once

struct Rect {
    int x, y, w, h;
};

// The largest whole multiple of 320 x 240 that fits comfortably (within 90%
// each way) in a desktop area of this size; at least 320 x 240.
Rect initial_window_size(int desktop_w, int desktop_h);

// The largest 4:3 rectangle inside an output of this size, centred. Empty
// (w or h 0) for an empty output.
Rect letterbox_4_3(int output_w, int output_h);
