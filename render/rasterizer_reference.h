// The plain form of the lit triangle rasterizer, step by step as the drawing
// rules read: the oracle the fast form (render/rasterizer.h, same contract) is
// held to. Slow on purpose: every division is made where the rules make it.
#pragma once

#include <cstdint>

#include "render/scene.h"

void draw_lit_triangle_reference(uint32_t* pixels, uint32_t* depth_buffer, const ProjectedCorner* corners,
                                 const Light& light, int32_t width, int32_t height);
