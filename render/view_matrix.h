// The view matrix of a camera: nine unnormalised elements built from the
// sine table with nested, flooring fixmul products.
//
// Contract: needs a filled sine table; pure, no state. Row r (view x, view y,
// view z) times the offsets (dx, dy, dz) from the camera target gives the
// view coordinate r. Magnitudes: about 131064 for two-factor terms, 262120
// for three-factor terms and 65534 for the lone -sin(pitch).
#pragma once

#include <cstdint>

#include "render/scene.h"

struct ViewMatrix {
    int32_t m[3][3];
};

ViewMatrix view_matrix(const Camera& camera);
