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

// Turns one to three PNG pictures into one layer's indexed image and writes it as a RAW file.
// declare_raw binds the options and paths to one RawArgs before the parse; run_raw then reads,
// converts, writes and reports, and returns 1 at the first step that fails. The figures are
// therefore printed only once the file is written. Errors and the shape warning go to standard
// error, the figures to standard output.
void print_psnr(const char* label, double psnr) {
    // Identical pictures have a mean squared error of zero, which makes the PSNR infinite, so that
    // case is worded and not printed as a number.
    if (std::isinf(psnr))
        std::printf("%sexact\n", label);
    else
        std::printf("%s%.1f dB\n", label, psnr);
}

// The option callbacks keep references into this object, so it has to stay at one address from the
// declaration to the run; bind_subcommand holds it in a shared_ptr for that.
struct RawArgs {
    RawFromPngOptions options;
    // Empty until the layer option is parsed. That option is required, which is why run_raw
    // dereferences this without a test.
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
    // One list takes every path because the number of pictures varies: "a.png b.png c.png out.raw"
    // gives four strings, of which run_raw takes the last as the output.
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
    add_checked_option(
        sub, "--fit", "stretch|crop|pad",
        [](const std::string& text) {
            // The check parses into a throwaway value, so a wrong word yields the error text and
            // leaves the options as they were.
            FitMode unused{};
            return parse_fit_mode(text.c_str(), unused) ? std::string()
                                                        : choice_error(text, {"stretch", "crop", "pad"});
        },
        [&o](const std::string& text) {
            // The result can be ignored because the check above runs the same parser on the text.
            // Naming a mode is also what switches fitting on.
            parse_fit_mode(text.c_str(), o.fit_mode);
            o.fit = true;
        },
        "fits a picture of another size to the layer's by area averaging: stretched to it, cropped to its "
        "shape, or padded with the transparent entry (a stretch that changes the shape more than 2x is "
        "warned "
        "of)");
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
    // A copy, not a reference: pop_back destroys the last string, and the name is needed until the
    // end.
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
    // Comes after every picture has been read and converted, so a bad input ends the run before
    // OUT is touched.
    if (!write_file_atomically(out, encode_raw_image(result.image), &error)) {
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

}  // namespace

SubcommandRun raw_command(CLI::App& sub) { return bind_subcommand(sub, declare_raw, run_raw); }
