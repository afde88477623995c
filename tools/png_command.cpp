// The subcommand "png": a RAW image back to an indexed PNG, the pixels its
// layer's key refuses as transparent.
#include <cstdio>
#include <string>

#include "content/convert/png_from_raw.h"
#include "platform/os/whole_file.h"
#include "tools/number_argument.h"
#include "tools/subcommands.h"

int run_png(int argc, char** argv) {
    PngFromRawOptions options;
    std::string paths[2];
    int path_count = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool has_value = i + 1 < argc;
        if (a == "--layer" && has_value) {
            LayerName layer;
            if (!parse_layer_name(argv[++i], layer)) return usage_error;
            options.layer = layer;
        } else if (a == "--width" && has_value) {
            if (!parse_number(argv[++i], 1, 1 << 20, options.width)) return usage_error;
        } else if (a == "--opaque") {
            options.opaque = true;
        } else if ((a.size() > 1 && a[0] == '-') || path_count == 2) {
            return usage_error;
        } else {
            paths[path_count++] = a;
        }
    }
    if (path_count != 2 || options.layer.has_value() == (options.width > 0)) return usage_error;

    std::vector<uint8_t> bytes;
    RawImage image;
    std::string error;
    if (!read_file(paths[0], max_picture_file_bytes, bytes, &error) ||
        !decode_raw_image(bytes, image, &error)) {
        std::fprintf(stderr, "fixedpoint-tools png: \"%s\" %s\n", paths[0].c_str(), error.c_str());
        return 1;
    }
    PngFromRawResult result;
    if (!png_from_raw(image, options, result, &error)) {
        std::fprintf(stderr, "fixedpoint-tools png: \"%s\" %s\n", paths[0].c_str(), error.c_str());
        return 1;
    }
    const std::vector<uint8_t> png = encode_indexed_png(result.picture);
    if (png.empty() || !write_file_atomically(paths[1], png, &error)) {
        std::fprintf(stderr, "fixedpoint-tools png: \"%s\" %s\n", paths[1].c_str(),
                     png.empty() ? "cannot be encoded" : error.c_str());
        return 1;
    }
    std::printf("%s: %dx%d, %d palette entries transparent%s\n", paths[1].c_str(), result.picture.width,
                result.picture.height, options.opaque ? 0 : result.transparent_entries,
                options.opaque ? " (--opaque)" : "");
    if (result.spilled_entries > 0)
        std::printf("warning: %d palette entries hold a byte above 63, shown as 63 (the demo spills it)\n",
                    result.spilled_entries);
    return 0;
}
