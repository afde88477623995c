// Building the view matrix from roll, yaw and pitch.
#include "render/view_matrix.h"

#include "render/fixed_point.h"
#include "render/wrap.h"

ViewMatrix view_matrix(const Camera& camera) {
    const int32_t sr = sine(camera.roll), cr = cosine(camera.roll);
    const int32_t sy = sine(camera.yaw), cy = cosine(camera.yaw);
    const int32_t sp = sine(camera.pitch), cp = cosine(camera.pitch);
    // Nested products are formed inner first; each fixmul floors, and the
    // low bits of the picture depend on that order.
    ViewMatrix v;
    v.m[0][0] = wrap::sub(fixmul(cr, cy), fixmul(sr, fixmul(sy, sp)));
    v.m[0][1] = wrap::neg(wrap::add(fixmul(cr, sy), fixmul(sr, fixmul(cy, sp))));
    v.m[0][2] = fixmul(sr, cp);
    v.m[1][0] = wrap::add(fixmul(sr, cy), fixmul(cr, fixmul(sy, sp)));
    v.m[1][1] = wrap::sub(fixmul(cr, fixmul(cy, sp)), fixmul(sr, sy));
    v.m[1][2] = wrap::neg(fixmul(cr, cp));
    v.m[2][0] = wrap::neg(fixmul(sy, cp));
    v.m[2][1] = wrap::neg(fixmul(cy, cp));
    v.m[2][2] = wrap::neg(sp);
    return v;
}
