// How many faces the last frame drew: those of the drawn meshes that face
// the viewer and are not wholly off one side of the frame, counted again
// from the transformed corners the frame left in the scene (the overlay's
// figure for a maker's own model).
//
// Contract: the scene as the last render_scene left it. Pure; any thread.
#pragma once

#include <cstdint>

#include "render/scene.h"

uint32_t faces_drawn(const Scene& scene);
