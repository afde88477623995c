// fixedpoint-tools preview: the demo's frames and music for a data folder in
// a window, with keys to pause, jump and save, reloading files as they are
// saved (preview/preview.h). This file reads the command line only.
#include <csignal>
#include <cstring>
#include <string>

#include "preview/preview.h"
#include "tools/number_argument.h"
#include "tools/subcommands.h"
#include "tools/typed_options.h"

namespace {

constexpr int largest_window = 16384;

struct PreviewArgs {
    PreviewOptions options;
    std::optional<std::string> data;  // else where the demo finds its data
};

// "A:B" split at the separator, both halves parsed; without it, only A.
bool parse_pair(const char* text, char separator, int low, int high, int& a, int& b, bool second_needed) {
    const char* at = std::strchr(text, separator);
    if (at == nullptr) return !second_needed && parse_number(text, low, high, a);
    const std::string first(text, at);
    return parse_number(first.c_str(), low, high, a) && parse_number(at + 1, low, high, b);
}

void declare_preview(CLI::App& sub, PreviewArgs& args) {
    PreviewOptions& o = args.options;
    sub.description(
        "Shows the demo's frames and plays its music for a data folder in a window, with keys to pause, "
        "jump, "
        "step and save frames, reloading the files as they are saved.");
    sub.footer(
        "Writes frame-TICK-POSITION-START.png in the current folder for each press of S, and nothing else; "
        "prints a line on standard output for each event (at, paused, resumed, reloaded, refused, saved). "
        "Keys: Space pause, Left/Right order, Page Up/Down 16 rows, Home the start, ',' '.' a tick while "
        "paused, L loop the order, S save the frame, Tab the overlay, Esc or Q quit.");
    add_data_option(sub, args.data,
                    "the folder of the data files and the song (default: where the demo finds them)");
    add_checked_option(
        sub, "--at", "ORDER[:ROW]",
        [](const std::string& text) {
            int order = 0, row = 0;
            return parse_pair(text.c_str(), ':', 0, 65535, order, row, false)
                       ? std::string()
                       : "'" + text + "' is not ORDER or ORDER:ROW, each a whole number from 0 to 65535";
        },
        [&o](const std::string& text) {
            parse_pair(text.c_str(), ':', 0, 65535, o.at_order, o.at_row, false);
            o.has_at = true;
        },
        "starts at this order and row, with the clocks an uninterrupted run has there (default: the start)");
    sub.add_flag("--paused", o.paused, "starts paused");
    add_checked_option(
        sub, "--window", "WxH",
        [](const std::string& text) {
            int w = 0, h = 0;
            return parse_pair(text.c_str(), 'x', 1, largest_window, w, h, true)
                       ? std::string()
                       : "'" + text + "' is not WIDTHxHEIGHT, each from 1 to " +
                             std::to_string(largest_window);
        },
        [&o](const std::string& text) {
            parse_pair(text.c_str(), 'x', 1, largest_window, o.window_width, o.window_height, true);
        },
        "the window's first size (default: the largest multiple of 320x240 that fits the desktop)");
}

int run_preview_tool(PreviewArgs& args) {
    args.options.data = data_folder(args.data);
    // A reader of the event lines that went away must not end the preview.
    std::signal(SIGPIPE, SIG_IGN);
    return run_preview(args.options);
}

}  // namespace

SubcommandRun preview_command(CLI::App& sub) {
    return bind_subcommand(sub, declare_preview, run_preview_tool);
}
