// The subcommand "png": a RAW image back to an indexed PNG, the pixels its
// layer's key refuses as transparent.
#include <cstdio>
#include <string>

#include "content/convert/png_from_raw.h"
#include "platform/os/whole_file.h"
#include "tools/layer_option.h"
#include "tools/subcommands.h"
#include "tools/typed_options.h"

namespace {

// Reads a RAW image, turns it into an indexed picture and writes that as a PNG. The image's shape
// comes from either a layer or a plain width: the declaration keeps the two apart, and the run
// insists on one. The steps share one error string, and each stops the call at its first failure,
// before anything is written.
struct PngArgs {
    PngFromRawOptions options;
    std::string paths[2];
};

void declare_png(CLI::App& sub, PngArgs& args) {
    PngFromRawOptions& o = args.options;
    sub.description(
        "Writes a RAW image as a palette PNG, the entries its layer's key refuses transparent unless "
        "--opaque.");
    sub.footer("Writes OUT.png; with --layer it converts back with raw to the same RAW file byte for byte.");
    add_path_argument(sub, "IN.raw", args.paths[0], "the RAW image to read");
    add_path_argument(sub, "OUT.png", args.paths[1], "the PNG file to write");
    CLI::Option* layer = add_layer_option(
        sub, o.layer, "the layer whose size and key the image has (this or --width is needed)");
    add_number_option(sub, "--width", o.width, 1, 1 << 20, "the image's width in pixels, with no key")
        ->type_name("W")
        ->excludes(layer);
    sub.add_flag("--opaque", o.opaque,
                 "shows the entries the key refuses instead of making them transparent");
}

int run_png(PngArgs& args) {
    PngFromRawOptions& options = args.options;
    std::string* paths = args.paths;
    // Equal when both or neither are given. A layer alone compares true with false and passes, as
    // does a width alone. Both together are already excluded in parsing, so the message speaks of
    // neither.
    if (options.layer.has_value() == (options.width > 0)) {
        std::fprintf(stderr, "fixedpoint-tools png: --layer or --width is needed\n");
        return usage_error;
    }

    std::vector<uint8_t> bytes;
    RawImage image;
    std::string error;
    // Decoding runs only if the read succeeded, and either failure leaves its text in error for
    // the one message.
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
    // An empty encoding is tested first, so it never replaces the output file. The encoder is not
    // handed error, which is why the message supplies its own words for that case.
    if (png.empty() || !write_file_atomically(paths[1], png, &error)) {
        std::fprintf(stderr, "fixedpoint-tools png: \"%s\" %s\n", paths[1].c_str(),
                     png.empty() ? "cannot be encoded" : error.c_str());
        return 1;
    }
    // With --opaque the count is printed as 0, whatever the conversion counted.
    std::printf("%s: %dx%d, %d palette entries transparent%s\n", paths[1].c_str(), result.picture.width,
                result.picture.height, options.opaque ? 0 : result.transparent_entries,
                options.opaque ? " (--opaque)" : "");
    // Only a warning: the PNG is already written and the call still ends with 0.
    if (result.spilled_entries > 0)
        std::printf("warning: %d palette entries hold a byte above 63, shown as 63 (the demo spills it)\n",
                    result.spilled_entries);
    return 0;
}

}  // namespace

SubcommandRun png_command(CLI::App& sub) { return bind_subcommand(sub, declare_png, run_png); }
