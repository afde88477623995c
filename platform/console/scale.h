// Nearest-neighbour upscale of the frame into an output image, black outside
// the frame's rectangle: the console's own scaler for the software renderer,
// whose general stretch costs several times as much.
//
// Each output pixel takes the frame pixel under its centre, as a GPU's
// nearest sampling does, so both paths show the same picture.
// Contract: frame is frame_w x frame_h pixels, rows frame_w apart; out is
// out_w x out_h pixels, rows out_pitch pixels apart; dest may reach outside
// the output (clipped) or be empty (all black). Pure; any thread.
#pragma once

#include <cstdint>

#include "platform/console/layout.h"

void scale_nearest(const uint32_t* frame, int frame_w, int frame_h, uint32_t* out, int out_w, int out_h,
                   int out_pitch, const Rect& dest);
