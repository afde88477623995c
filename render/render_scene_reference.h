// The plain form of the scene pipeline, formula by formula and corner by
// corner (every face projects its three copies again): the oracle the fast
// form (render/render_scene.h, same contract) is held to. It hands triangles to
// draw_lit_triangle_reference.
#pragma once

#include <cstdint>

#include "render/scene.h"

// The projected state of one corner from its transformed state: depth >> 15
// back to the integer depth, then column and row about the viewport centre;
// key and intensity carried over.
ProjectedCorner project_corner(const Scene& scene, const ViewVertex& transformed);

void render_scene_reference(Scene& scene, uint32_t* pixels, uint32_t* depth_buffer);
