// The subcommand "raw": PNG pictures to a RAW image for one of the layers,
// with the palette's fit (PSNR) reported.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "content/convert/file_bytes.h"
#include "content/convert/raw_from_png.h"
#include "tools/subcommands.h"

namespace {

void print_psnr(const char* label, double psnr) {
    if (std::isinf(psnr))
        std::printf("%sexact\n", label);
    else
        std::printf("%s%.1f dB\n", label, psnr);
}

}  // namespace

int run_raw(int argc, char** argv) {
    RawFromPngOptions options;
    bool has_layer = false;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool has_value = i + 1 < argc;
        if (a == "--layer" && has_value) {
            if (!parse_layer_name(argv[++i], options.layer)) return usage_error;
            has_layer = true;
        } else if (a == "--frames" && has_value) {
            const std::string v = argv[++i];
            if (v != "1" && v != "3") return usage_error;
            options.frames = v == "1" ? 1 : 3;
        } else if (a == "--projection" && has_value) {
            if (!parse_projection(argv[++i], options.projection)) return usage_error;
        } else if (a == "--fit" && has_value) {
            if (!parse_fit_mode(argv[++i], options.fit_mode)) return usage_error;
            options.fit = true;
        } else if (a == "--dither") {
            options.dither = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return usage_error;
        } else {
            paths.push_back(a);
        }
    }
    if (!has_layer || paths.size() < 2) return usage_error;
    const std::string out = paths.back();
    paths.pop_back();

    std::vector<NamedPicture> pictures;
    std::string error;
    for (const std::string& path : paths) {
        NamedPicture named{path, {}};
        if (!read_png_file(path, named.picture, &error)) {
            std::fprintf(stderr, "fixedpoint-tools raw: \"%s\": %s\n", path.c_str(), error.c_str());
            return 1;
        }
        pictures.push_back(std::move(named));
    }
    RawConversion result;
    if (!raw_from_pngs(pictures, options, result, &error)) {
        std::fprintf(stderr, "fixedpoint-tools raw: %s\n", error.c_str());
        return 1;
    }
    if (!write_file_bytes(out, encode_raw_image(result.image), &error)) {
        std::fprintf(stderr, "fixedpoint-tools raw: \"%s\" %s\n", out.c_str(), error.c_str());
        return 1;
    }
    const LayerShape shape = layer_shape(options.layer);
    // A stretch that changes the shape by more than 2x distorts the picture.
    if (result.aspect_change > 2.0)
        std::fprintf(stderr,
                     "fixedpoint-tools raw: warning: stretching changes the picture's shape %.1fx; "
                     "--fit crop or --fit pad keeps it\n",
                     result.aspect_change);
    std::printf("%s: %s layer, %zu pixels%s; %d colours%s, %zu transparent pixels\n", out.c_str(), shape.name,
                result.image.indices.size(), result.fitted ? " (scaled to fit)" : "", result.colours,
                result.palette_kept ? " (the picture's own palette)" : "", result.transparent_pixels);
    print_psnr("PSNR against the original picture (what the eye sees): ", result.psnr_original);
    print_psnr("PSNR against the projected input (the palette's fit): ", result.psnr);
    return 0;
}
