// Area-averaging resampler: separable overlap weights, source rows streamed.
#include "content/convert/fit_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

// Resizes RGBA pictures by area averaging, one axis at a time. overlaps turns an axis into lists
// of target pixels and shares; fit_picture applies the column lists within a source row, then uses
// the row lists to spread that row over the target's sums. All three fit modes end in fit_picture:
// crop first cuts out the middle of the source, pad scales to a smaller inner size and copies the
// result onto a transparent canvas. The code relies on sizes of at least 1x1 and on a buffer of
// width * height * 4 bytes.
struct Tap {
    int target;
    double weight;  // the share of the target pixel this source pixel covers
};

// For each source pixel along one axis, the target pixels it overlaps.
std::vector<std::vector<Tap>> overlaps(int source, int target) {
    const double step = static_cast<double>(source) / target;  // source pixels per target pixel
    std::vector<std::vector<Tap>> taps(source);
    for (int s = 0; s < source; ++s) {
        const int first = static_cast<int>(std::floor(s / step));
        for (int t = std::max(first, 0); t < target; ++t) {
            const double low = std::max<double>(s, t * step), high = std::min<double>(s + 1, (t + 1) * step);
            if (high <= low) break;
            // Dividing by step turns an overlap in source pixels into a share of the target pixel.
            // From 3 pixels to 2, step is 1.5: source pixel 1 spans 1 to 2 and gives 0.5 / 1.5 =
            // 1/3 to both targets, while pixel 0 gives 2/3 to target 0, whose shares thus add up
            // to 1.
            taps[s].push_back({t, (high - low) / step});
        }
    }
    return taps;
}

}  // namespace

std::vector<uint8_t> fit_picture(const std::vector<uint8_t>& rgba, int width, int height, int target_width,
                                 int target_height) {
    using Sum = std::array<double, 4>;  // alpha-weighted red, green, blue; alpha
    const auto columns = overlaps(width, target_width);
    const auto rows = overlaps(height, target_height);
    std::vector<Sum> sums(static_cast<size_t>(target_width) * target_height, Sum{});
    std::vector<Sum> row(target_width);
    for (int y = 0; y < height; ++y) {
        // The row buffer is reused, so it must be cleared or the previous source row would be
        // counted again.
        std::fill(row.begin(), row.end(), Sum{});
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            const double alpha = p[3] / 255.0;
            for (const Tap& tap : columns[x]) {
                for (int c = 0; c < 3; ++c) row[tap.target][c] += tap.weight * alpha * p[c];
                row[tap.target][3] += tap.weight * alpha;
            }
        }
        for (const Tap& tap : rows[y])
            for (int x = 0; x < target_width; ++x)
                for (int c = 0; c < 4; ++c)
                    sums[static_cast<size_t>(tap.target) * target_width + x][c] += tap.weight * row[x][c];
    }
    std::vector<uint8_t> out(sums.size() * 4);
    for (size_t i = 0; i < sums.size(); ++i) {
        // The colour sums carry alpha, so dividing by the alpha sum restores the plain colour. An
        // opaque red pixel and a transparent one at half weight each give red 127.5 and alpha 0.5:
        // red comes out as 255, alpha as 128. With an alpha sum of 0 there is no colour to restore
        // and the pixel becomes all zero.
        const double alpha = sums[i][3];
        for (int c = 0; c < 3; ++c)
            out[4 * i + c] =
                alpha > 0.0 ? static_cast<uint8_t>(std::clamp(std::lround(sums[i][c] / alpha), 0L, 255L)) : 0;
        out[4 * i + 3] = static_cast<uint8_t>(std::clamp(std::lround(alpha * 255.0), 0L, 255L));
    }
    return out;
}

// Names must match exactly, case included; on false, mode keeps its old value.
bool parse_fit_mode(const char* text, FitMode& mode) {
    if (text == nullptr) return false;
    for (const auto& [name, m] : {std::pair{"stretch", FitMode::stretch}, std::pair{"crop", FitMode::crop},
                                  std::pair{"pad", FitMode::pad}})
        if (std::strcmp(text, name) == 0) {
            mode = m;
            return true;
        }
    return false;
}

double aspect_change(int width, int height, int target_width, int target_height) {
    const double change =
        (static_cast<double>(target_width) * height) / (static_cast<double>(width) * target_height);
    // Inverting values below 1 makes squeezing and widening comparable: 200x100 to 100x100 gives
    // 0.5 and is reported as 2.
    return change >= 1.0 ? change : 1.0 / change;
}

namespace {

// The picture's middle part of the target's shape (at least one pixel).
std::vector<uint8_t> crop_middle(const std::vector<uint8_t>& rgba, int width, int height, int target_width,
                                 int target_height, int& crop_width, int& crop_height) {
    // Wider than the target: keep the full height, cut the sides.
    const bool wider = int64_t{width} * target_height > int64_t{height} * target_width;
    // Fitting 400x100 to 100x50 keeps the height and cuts the width to 100 * 100 / 50 = 200. The
    // choice of side ensures that the rounded size never exceeds the source, so left and top
    // cannot be negative. An extreme shape could round to 0, hence the minimum of 1.
    crop_width =
        wider ? std::max(1, static_cast<int>(std::lround(double(height) * target_width / target_height)))
              : width;
    crop_height =
        wider ? height
              : std::max(1, static_cast<int>(std::lround(double(width) * target_height / target_width)));
    const int left = (width - crop_width) / 2, top = (height - crop_height) / 2;
    std::vector<uint8_t> out(static_cast<size_t>(crop_width) * crop_height * 4);
    for (int y = 0; y < crop_height; ++y)
        std::memcpy(&out[static_cast<size_t>(y) * crop_width * 4],
                    &rgba[(static_cast<size_t>(top + y) * width + left) * 4],
                    static_cast<size_t>(crop_width) * 4);
    return out;
}

// The whole picture scaled into the target, centred, transparent around it.
std::vector<uint8_t> pad_around(const std::vector<uint8_t>& rgba, int width, int height, int target_width,
                                int target_height) {
    const bool wider = int64_t{width} * target_height > int64_t{height} * target_width;
    // A 400x100 picture padded into 100x50 takes the full width and 100 * 100 / 400 = 25 rows. top
    // is then 12, and the odd row left over goes below. The lower clamp keeps very thin pictures
    // at one pixel, because fit_picture divides by the target size.
    const int w = wider ? target_width
                        : std::clamp(static_cast<int>(std::lround(double(width) * target_height / height)), 1,
                                     target_width);
    const int h = wider ? std::clamp(static_cast<int>(std::lround(double(height) * target_width / width)), 1,
                                     target_height)
                        : target_height;
    const std::vector<uint8_t> inner = fit_picture(rgba, width, height, w, h);
    std::vector<uint8_t> out(static_cast<size_t>(target_width) * target_height * 4, 0);
    const int left = (target_width - w) / 2, top = (target_height - h) / 2;
    for (int y = 0; y < h; ++y)
        std::memcpy(&out[(static_cast<size_t>(top + y) * target_width + left) * 4],
                    &inner[static_cast<size_t>(y) * w * 4], static_cast<size_t>(w) * 4);
    return out;
}

}  // namespace

std::vector<uint8_t> fit_picture_as(FitMode mode, const std::vector<uint8_t>& rgba, int width, int height,
                                    int target_width, int target_height) {
    switch (mode) {
        case FitMode::crop: {
            int w = 0, h = 0;
            const auto middle = crop_middle(rgba, width, height, target_width, target_height, w, h);
            return fit_picture(middle, w, h, target_width, target_height);
        }
        case FitMode::pad:
            return pad_around(rgba, width, height, target_width, target_height);
        case FitMode::stretch:
            break;
    }
    return fit_picture(rgba, width, height, target_width, target_height);
}
