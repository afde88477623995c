// The content subcommands of fixedpoint-tools: banana, title, scroller and
// credits, each writing one data file of the demo.
#include <cstdio>
#include <exception>
#include <string>

#include "content/content.h"
#include "tools/subcommands.h"
#include "tools/typed_options.h"

namespace {

// Declares and runs four subcommands that each make one piece of content and write it to the path
// given. Declaring puts the name into a ContentArgs and ties the options to it; the run reads the
// same struct, so it depends on both declaration and parsing. The three pictures share one
// declaration and one writer, and differ in their name, file and make function. A failure arrives
// as an error text or as an exception, and both become one line on standard error and exit code 1.
struct ContentArgs {
    const char* name = "";  // the subcommand's, for messages
    std::string font_dir = default_font_dir();
    std::string out;
};

void declare_banana(CLI::App& sub, ContentArgs& args) {
    args.name = "banana";
    sub.description("Writes the demo's banana scene.");
    sub.footer("Writes OUT.3dr, the scene the demo loads as banana.3dr.");
    add_path_argument(sub, "OUT.3dr", args.out, "the scene file to write");
}

// The three pictures: [--fonts DIR] OUT.raw.
void declare_picture(CLI::App& sub, ContentArgs& args, const char* picture, const char* file) {
    // Keeps the pointer, not a copy: the callers pass string literals, which outlive the run that
    // prints the name.
    args.name = picture;
    sub.description(std::string("Writes the ") + picture + " picture, set in the DejaVu fonts.");
    sub.footer(std::string("Writes OUT.raw, the picture the demo loads as ") + file + ".");
    // font_dir still holds its initial folder here, before parsing, so that folder is the default
    // the help shows.
    add_path_option(sub, "--fonts", args.font_dir, "DIR", "the folder that holds the DejaVu fonts")
        ->default_str(args.font_dir);
    add_path_argument(sub, "OUT.raw", args.out, "the picture file to write");
}

void declare_title(CLI::App& sub, ContentArgs& args) { declare_picture(sub, args, "title", "titolo.raw"); }
void declare_scroller(CLI::App& sub, ContentArgs& args) {
    declare_picture(sub, args, "scroller", "scroll.raw");
}
void declare_credits(CLI::App& sub, ContentArgs& args) { declare_picture(sub, args, "credits", "creds.raw"); }

template <typename Make>
int write_picture(const ContentArgs& args, Make make) {
    try {
        std::string error;
        // The picture is made while the arguments are evaluated, before the writer is entered, so
        // an exception from make leaves the output file untouched.
        if (write_raw_image_file(args.out.c_str(), make(args.font_dir), &error)) return 0;
        std::fprintf(stderr, "fixedpoint-tools %s: \"%s\" %s\n", args.name, args.out.c_str(), error.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fixedpoint-tools %s: %s\n", args.name, e.what());
    }
    return 1;
}

int run_banana(ContentArgs& args) {
    try {
        std::string error;
        if (write_scene_file(args.out.c_str(), make_banana_scene(), &error)) return 0;
        std::fprintf(stderr, "fixedpoint-tools banana: \"%s\" %s\n", args.out.c_str(), error.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fixedpoint-tools banana: %s\n", e.what());
    }
    return 1;
}

int run_title(ContentArgs& args) { return write_picture(args, make_title_picture); }
int run_scroller(ContentArgs& args) { return write_picture(args, make_scroller_picture); }
int run_credits(ContentArgs& args) { return write_picture(args, make_credits_picture); }

}  // namespace

SubcommandRun banana_command(CLI::App& sub) { return bind_subcommand(sub, declare_banana, run_banana); }
SubcommandRun title_command(CLI::App& sub) { return bind_subcommand(sub, declare_title, run_title); }
SubcommandRun scroller_command(CLI::App& sub) { return bind_subcommand(sub, declare_scroller, run_scroller); }
SubcommandRun credits_command(CLI::App& sub) { return bind_subcommand(sub, declare_credits, run_credits); }
