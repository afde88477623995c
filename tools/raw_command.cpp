// The subcommand "raw": PNG pictures to a RAW image for one of the layers,
// with the palette's fit (PSNR) reported.
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "content/convert/raw_from_png.h"
#include "platform/os/whole_file.h"
#include "tools/layer_option.h"
#include "tools/subcommands.h"
#include "tools/typed_options.h"

namespace {

struct RawArgs {
    RawFromPngOptions options;
    std::optional<LayerName> layer;
    std::vector<std::string> paths;  // the pictures, then OUT
};

void declare_raw(CLI::App& sub, RawArgs& args) {
    RawFromPngOptions& o = args.options;
    sub.description(
        "Converts PNG pictures into a layer's RAW image in colours its key draws (--fit scales them by area "
        "averaging) and prints the PSNR.");
    sub.footer(
        "Writes OUT.raw, the layer's picture: the title 256x150 (three 256x50 frames), the scroller 2500x30, "
        "the credits 256x110.");
    sub.add_option("IN.png", args.paths,
                   "one PNG picture, or the title's three frames, then the RAW file to write")
        ->required()
        ->expected(2, 4)
        ->option_text("IN.png [IN2.png IN3.png] OUT.raw")
        ->type_name("IN.png [IN2.png IN3.png] OUT.raw");
    add_layer_option(sub, args.layer, "the layer the picture is for")->required();
    add_choice_option(sub, "--frames", o.frames, {{"1", 1}, {"3", 3}},
                      "the title's frames: 3 from a 256x150 picture or three PNGs, 1 from one 256x50 picture "
                      "shown in all three (default: 3)");
    sub.add_flag("--fit", o.fit, "scales a picture of another size to the layer's by area averaging");
    sub.add_flag("--dither", o.dither, "Floyd-Steinberg error diffusion, within each title frame");
    add_choice_option(sub, "--projection", o.projection,
                      {{"luminance", Projection::keep_luminance}, {"drop", Projection::drop_keyed}},
                      "how the channel the key refuses is taken out: its share of the brightness spread over "
                      "the other two, or dropped");
}

int run_raw(RawArgs& args) {
    RawFromPngOptions& options = args.options;
    options.layer = *args.layer;
    std::vector<std::string> paths = args.paths;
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
    if (!write_file_atomically(out, encode_raw_image(result.image), &error)) {
        std::fprintf(stderr, "fixedpoint-tools raw: \"%s\" %s\n", out.c_str(), error.c_str());
        return 1;
    }
    const LayerShape shape = layer_shape(options.layer);
    std::printf("%s: %s layer, %zu pixels%s; %d colours%s, %zu transparent pixels\n", out.c_str(), shape.name,
                result.image.indices.size(), result.fitted ? " (scaled to fit)" : "", result.colours,
                result.palette_kept ? " (the picture's own palette)" : "", result.transparent_pixels);
    if (std::isinf(result.psnr))
        std::printf("PSNR against the projected input: exact\n");
    else
        std::printf("PSNR against the projected input: %.1f dB\n", result.psnr);
    return 0;
}

}  // namespace

SubcommandRun raw_command(CLI::App& sub) { return bind_subcommand(sub, declare_raw, run_raw); }
