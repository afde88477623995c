// The frame core: the demo's data (the three layer images, the scene, the
// depth buffer) in one record, opened from a data folder and composed into a
// caller's pixels. Every front end (the demo's loop, the web page, capture,
// the frame tool, the preview, the benchmarks) draws its frames through it.
//
// Contract: pixels are frame_pixels 0x00RRGGBB words, rows of frame_width.
// Opening runs the demo's start-up steps in their order: the images, the sine
// table, the depth buffer, the scene (open_frame_core, or the steps one by
// one for a front end that puts other steps between them).
// Errors: a refused file prints its one line on standard output (the lines
// and exit codes of frame/demo_data.h) and gives that code; 0 when loaded.
// reload_data_file refuses without printing and keeps the data it had.
// Ownership: the core owns what it loaded; close_frame_core frees it all and
// leaves an empty core. No copies: pass the core by reference.
// Threads: one thread at a time, the caller's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "frame/clock.h"
#include "frame/compose_frame.h"
#include "frame/demo_data.h"
#include "frame/layers.h"
#include "render/scene.h"

struct FrameCore {
    LayerImages images;
    Scene scene;
    std::unique_ptr<uint32_t[]> depth_entries;  // frame_pixels of them
    DepthBuffer depth;                          // over depth_entries
};

// The start-up steps, in the demo's order.
int load_frame_images(FrameCore& core, const std::string& folder);
void make_depth_buffer(FrameCore& core);
int load_frame_scene(FrameCore& core, const std::string& folder);

// All of them: images, sine table, depth buffer, scene. On a refusal the core
// is left closed.
int open_frame_core(FrameCore& core, const std::string& folder);
void close_frame_core(FrameCore& core);

// One data file loaded again from folder and put in place of the one the core
// holds. On a refusal the core keeps what it had, refusal holds the line the
// demo would print (without its newline), and the code is returned.
int reload_data_file(FrameCore& core, const std::string& folder, DataFile file, std::string& refusal);

// The frame's first step, before the pixels are locked: the depth buffer
// cleared where the last frame wrote.
void begin_frame(FrameCore& core);
// The rest of the frame into pixels: background, animation, object, layers.
void draw_frame(FrameCore& core, const FrameClocks& clocks, uint32_t* pixels);

// begin_frame and draw_frame: the whole frame for these clocks.
void compose_frame(FrameCore& core, const FrameClocks& clocks, uint32_t* pixels);
