// The palette quantiser: median cut and k-means on a 64 x 64 histogram, then
// a nearest-colour remap with optional Floyd-Steinberg diffusion.
#include "content/convert/quantise.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int grid = 64;
constexpr int kmeans_rounds = 10;

using Histogram = std::vector<uint32_t>;  // grid x grid counts, index u * grid + v

// Counts the opaque pixels per grid colour, so median cut and k-means work on 4,096 cells whatever
// the picture's size. A sample of (10.5, 63.4) rounds to (11, 63) and lands in cell 11 * 64 + 63 =
// 767.
Histogram make_histogram(const QuantiserInput& input) {
    Histogram histogram(grid * grid, 0);
    for (size_t i = 0; i < input.samples.size(); ++i) {
        if (!input.opaque[i]) continue;
        // The clamp keeps the index inside the histogram even for a sample outside 0..63.
        const int u = std::clamp(static_cast<int>(std::lround(input.samples[i][0])), 0, grid - 1);
        const int v = std::clamp(static_cast<int>(std::lround(input.samples[i][1])), 0, grid - 1);
        ++histogram[u * grid + v];
    }
    return histogram;
}

// A box of the grid, inclusive bounds shrunk to its occupied cells, with
// integer moments so that every decision is exact.
struct Box {
    int low[2], high[2];
    // Pixel count, sum and sum of squares per axis: enough to get a box's mean and squared error
    // without going over its cells again.
    int64_t weight = 0, sum[2] = {0, 0}, square_sum[2] = {0, 0};
};

// Squared distance of the box's pixels from their mean along one axis, as the sum of squares less
// sum * sum / weight. Pixels at 10 and 14 give 296 - 24 * 24 / 2 = 8, which is 2 * 2 twice. The
// weight must not be 0; box_error checks that before calling.
double axis_error(const Box& box, int axis) {
    const double sum = static_cast<double>(box.sum[axis]);
    return static_cast<double>(box.square_sum[axis]) - sum * sum / static_cast<double>(box.weight);
}

double box_error(const Box& box) { return box.weight == 0 ? 0.0 : axis_error(box, 0) + axis_error(box, 1); }

// Recounts the moments of the cells inside box's bounds and shrinks them.
Box measure(const Histogram& histogram, int u0, int u1, int v0, int v1) {
    // Starts with low above high, so the first occupied cell sets both bounds. If no cell is
    // occupied, the box keeps weight 0 and these reversed bounds.
    Box box{{grid, grid}, {-1, -1}};
    for (int u = u0; u <= u1; ++u)
        for (int v = v0; v <= v1; ++v) {
            const int64_t n = histogram[u * grid + v];
            if (n == 0) continue;
            box.low[0] = std::min(box.low[0], u);
            box.high[0] = std::max(box.high[0], u);
            box.low[1] = std::min(box.low[1], v);
            box.high[1] = std::max(box.high[1], v);
            box.weight += n;
            box.sum[0] += n * u;
            box.sum[1] += n * v;
            box.square_sum[0] += n * u * u;
            box.square_sum[1] += n * v * v;
        }
    return box;
}

// Splits at the weighted median of the axis with the larger spread; both
// halves keep at least one occupied cell.
std::pair<Box, Box> split(const Histogram& histogram, const Box& box) {
    // Equal errors choose axis 0. The box must have some error: then the chosen axis spans at
    // least two coordinates and there is room for a cut.
    const int axis = axis_error(box, 1) > axis_error(box, 0) ? 1 : 0;
    std::vector<int64_t> marginal(grid, 0);
    for (int u = box.low[0]; u <= box.high[0]; ++u)
        for (int v = box.low[1]; v <= box.high[1]; ++v)
            marginal[axis == 0 ? u : v] += histogram[u * grid + v];
    // Walks up until the running count reaches half the weight; cut is the last coordinate of the
    // first half.
    int cut = box.low[axis];
    for (int64_t running = 0; cut < box.high[axis]; ++cut) {
        running += marginal[cut];
        if (2 * running >= box.weight) break;
    }
    // Leaves the top coordinate to the second half. With 1 pixel at 10 and 3 at 20, the walk runs
    // to 20 without stopping earlier, and the cut becomes 19. As the bounds are shrunk to occupied
    // cells, low lies in the first half and high in the second, so neither is empty.
    cut = std::min(cut, box.high[axis] - 1);
    int lo[2] = {box.low[0], box.low[1]}, hi[2] = {box.high[0], box.high[1]};
    hi[axis] = cut;
    const Box first = measure(histogram, lo[0], hi[0], lo[1], hi[1]);
    lo[axis] = cut + 1;
    hi[axis] = box.high[axis];
    return {first, measure(histogram, lo[0], hi[0], lo[1], hi[1])};
}

// Splits the box with the largest squared error until there are count boxes or nothing is left to
// split. With no opaque pixel it returns no boxes, which spares make_palette a division by zero
// weight.
std::vector<Box> median_cut(const Histogram& histogram, int count) {
    std::vector<Box> boxes{measure(histogram, 0, grid - 1, 0, grid - 1)};
    if (boxes[0].weight == 0) return {};
    while (static_cast<int>(boxes.size()) < count) {
        size_t widest = 0;
        // The strict comparison keeps the earliest box on a tie, so the order of splits is
        // repeatable.
        for (size_t i = 1; i < boxes.size(); ++i)
            if (box_error(boxes[i]) > box_error(boxes[widest])) widest = i;
        if (box_error(boxes[widest]) <= 0.0) break;  // every box holds one colour
        auto [first, second] = split(histogram, boxes[widest]);
        // The first half takes the old slot and the second goes to the end. This order carries
        // over to the centres and the final palette.
        boxes[widest] = first;
        boxes.push_back(second);
    }
    return boxes;
}

using Centre = std::array<double, 2>;

// Serves both the real-valued centres in refine and the rounded colours in remap. The strict
// comparison gives ties to the lower index: (15, 10) is equally far from (10, 10) and (20, 10),
// and the first one listed wins. An empty list yields 0, which is not a valid index, so remap
// checks for that first.
template <typename Colour>
size_t nearest(const std::vector<Colour>& centres, double u, double v) {
    size_t best = 0;
    double best_distance = INFINITY;
    for (size_t i = 0; i < centres.size(); ++i) {
        const double du = u - centres[i][0], dv = v - centres[i][1];
        const double distance = du * du + dv * dv;
        if (distance < best_distance) {
            best_distance = distance;
            best = i;
        }
    }
    return best;
}

// Lloyd's rounds over the histogram's cells, weighted by their counts.
void refine(const Histogram& histogram, std::vector<Centre>& centres) {
    // No cell has an owner at first, so the first round always counts as moved if any cell is
    // occupied.
    std::vector<int> owner(grid * grid, -1);
    for (int round = 0; round < kmeans_rounds; ++round) {
        std::vector<std::array<int64_t, 3>> sums(centres.size(), {0, 0, 0});
        bool moved = false;
        for (int cell = 0; cell < grid * grid; ++cell) {
            const int64_t n = histogram[cell];
            if (n == 0) continue;
            const int u = cell / grid, v = cell % grid;
            const int k = static_cast<int>(nearest(centres, u, v));
            moved = moved || k != owner[cell];
            owner[cell] = k;
            sums[k][0] += n * u;
            sums[k][1] += n * v;
            sums[k][2] += n;
        }
        // With the same owners the sums are the same too, so the centres already sit at their
        // means and further rounds would change nothing.
        if (!moved) break;
        for (size_t k = 0; k < centres.size(); ++k) {
            // A centre that lost all its cells stays where it is; its mean would be a division by
            // zero.
            if (sums[k][2] == 0) continue;
            centres[k] = {static_cast<double>(sums[k][0]) / static_cast<double>(sums[k][2]),
                          static_cast<double>(sums[k][1]) / static_cast<double>(sums[k][2])};
        }
    }
}

uint8_t to_grid(double value) {
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, long{grid - 1}));
}

}  // namespace

// Takes the box means as starting centres, lets refine move them, then rounds them to the grid.
// The result is empty when no pixel is opaque.
std::vector<GridColour> make_palette(const QuantiserInput& input, int max_colours) {
    const Histogram histogram = make_histogram(input);
    std::vector<Centre> centres;
    for (const Box& box : median_cut(histogram, std::clamp(max_colours, 1, 256)))
        centres.push_back({static_cast<double>(box.sum[0]) / static_cast<double>(box.weight),
                           static_cast<double>(box.sum[1]) / static_cast<double>(box.weight)});
    refine(histogram, centres);
    std::vector<GridColour> palette;
    for (const Centre& c : centres) {
        const GridColour colour{to_grid(c[0]), to_grid(c[1])};
        // Distinct centres can round to the same colour: (10.2, 5) and (9.8, 5) both become (10,
        // 5). The later one is dropped, so the palette can be shorter than the list of centres.
        if (std::find(palette.begin(), palette.end(), colour) == palette.end()) palette.push_back(colour);
    }
    return palette;
}

std::vector<uint8_t> remap(const QuantiserInput& input, const std::vector<GridColour>& palette, bool dither,
                           int band_height) {
    const int width = input.width, height = input.height;
    // Starting from 0 gives skipped pixels their index, and is also the whole answer when the
    // palette is empty.
    std::vector<uint8_t> indices(static_cast<size_t>(width) * height, 0);
    if (palette.empty()) return indices;
    // Diffused error of this row and the next, two channels each.
    std::vector<std::array<float, 2>> here(width), below(width);
    const auto is_opaque = [&](int x, int y) {
        return input.opaque[static_cast<size_t>(y) * width + x] != 0;
    };
    for (int y = 0; y < height; ++y) {
        // The last row of a band passes no error down. With band_height 100, row 99 ends a band
        // because 100 % 100 is 0. A band_height of 0 treats the picture as one band.
        const bool band_ends = band_height > 0 && (y + 1) % band_height == 0;
        // After the swap below holds the errors of the row just finished, so it must be cleared
        // before it collects new ones.
        std::fill(below.begin(), below.end(), std::array<float, 2>{0.0f, 0.0f});
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            if (!input.opaque[i]) continue;
            float value[2];
            // Clamping the sum to the grid's range stops error from piling up where no palette
            // colour can make up for it.
            for (int c = 0; c < 2; ++c)
                value[c] =
                    dither ? std::clamp(input.samples[i][c] + here[x][c], 0.0f, 63.0f) : input.samples[i][c];
            const size_t k = nearest(palette, value[0], value[1]);
            indices[i] = static_cast<uint8_t>(k);
            if (!dither) continue;
            // An error of -4 sends -1.75 to the right, then -0.75, -1.25 and -0.25 to the three
            // pixels below. Shares that would fall outside the picture or on a transparent pixel
            // are dropped, not given to the other neighbours.
            for (int c = 0; c < 2; ++c) {
                const float e = value[c] - static_cast<float>(palette[k][c]);
                if (x + 1 < width && is_opaque(x + 1, y)) here[x + 1][c] += e * (7.0f / 16.0f);
                // Placed after the share to the right, so the last row of a band still diffuses
                // along itself.
                if (y + 1 >= height || band_ends) continue;
                if (x > 0 && is_opaque(x - 1, y + 1)) below[x - 1][c] += e * (3.0f / 16.0f);
                if (is_opaque(x, y + 1)) below[x][c] += e * (5.0f / 16.0f);
                if (x + 1 < width && is_opaque(x + 1, y + 1)) below[x + 1][c] += e * (1.0f / 16.0f);
            }
        }
        // What was collected for the next row becomes the current row's error.
        std::swap(here, below);
    }
    return indices;
}
