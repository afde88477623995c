// The lit triangle rasterizer: one projected triangle, Gouraud-shaded in the
// light's colour, depth-tested against the depth buffer.
//
// Contract:
// - pixels and depth_buffer hold width x height entries in rows of width;
//   corners points to three ProjectedCorner records (render/scene.h: column,
//   row, the depth key, intensity 0..255); light supplies the colour,
//   read once at entry. Nothing is kept between calls.
// - Only clockwise triangles (rows growing downward) with area are drawn. A
//   pixel changes, together with its depth entry, only where its key is
//   greater (unsigned) than the entry. The AVX2 paths read and write back
//   whole runs of eight pixels and entries of a row (small triangles, the
//   ends of long spans), storing the unchanged values again: the buffers
//   must not be written by anyone else during the call.
// - Every write lies at 0 <= column < width and 0 <= row < height, whatever
//   the corners hold; a width or height of 0 or less draws nothing.
// - All arithmetic is 32-bit and wraps, divisions truncate toward zero,
//   signed right shifts floor, and this holds for every input. Corners that
//   do not fit the 16.16 edge format (x outside -32768..32767), or whose
//   facing or side products overflow 32 bits, are drawn as that wrapped
//   arithmetic describes: a deterministic, clipped, but meaningless shape
//   (the scene pipeline's screen tests keep nearly all of them away). A
//   division of INT32_MIN by -1 gives INT32_MIN; no division is by zero.
// - Threads: none of its own; the buffers are the caller's for the call.
// - draw_lit_triangle is the fast form; draw_lit_triangle_reference
//   (render/rasterizer_reference.h) is the plain one, and both give the same
//   pixels and depth entries for every input.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/scene.h"

void draw_lit_triangle(uint32_t* pixels, uint32_t* depth_buffer, const ProjectedCorner* corners,
                       const Light& light, int32_t width, int32_t height);

// The listed faces of a mesh, in list order, each drawn exactly as
// draw_lit_triangle draws the same corners; corners holds the mesh's
// corner_count projected corners and every listed face's indices are below
// corner_count. Where the processor has AVX2, eight faces are set up at once.
void draw_lit_faces(uint32_t* pixels, uint32_t* depth_buffer, const ProjectedCorner* corners,
                    uint32_t corner_count, const Face* faces, const uint32_t* list, size_t count,
                    const Light& light, int32_t width, int32_t height);
