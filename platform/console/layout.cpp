// The window's first size and the 4:3 letterbox of the frame.
#include "platform/console/layout.h"

#include <algorithm>

Rect initial_window_size(int desktop_w, int desktop_h) {
    // 90% of the desktop leaves room for panels and window borders.
    const int k = std::max(1, std::min(desktop_w * 9 / 10 / 320, desktop_h * 9 / 10 / 240));
    return {0, 0, 320 * k, 240 * k};
}

Rect letterbox_4_3(int output_w, int output_h) {
    if (output_w <= 0 || output_h <= 0) return {0, 0, 0, 0};
    // Width limited by the height (4/3 of it) or by the output's own width.
    int w = std::min(output_w, output_h * 4 / 3);
    int h = w * 3 / 4;
    if (h > output_h) h = output_h;
    return {(output_w - w) / 2, (output_h - h) / 2, w, h};
}
