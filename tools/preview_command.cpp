// fixedpoint-tools preview: the demo's frames and music for a data folder in
// a window, with keys to pause, jump and save, reloading files as they are
// saved (preview/preview.h). This file reads the command line only.
#include <csignal>
#include <cstring>
#include <string>

#include "frame/demo_data.h"
#include "platform/os/executable_path.h"
#include "preview/preview.h"
#include "tools/number_argument.h"
#include "tools/subcommands.h"

namespace {

constexpr int largest_window = 16384;

struct PreviewArgs {
    PreviewOptions options;
    bool has_data = false;
};

// "A:B" split at the separator, both halves parsed; without it, only A.
bool parse_pair(const char* text, char separator, int low, int high, int& a, int& b, bool second_needed) {
    const char* at = std::strchr(text, separator);
    if (at == nullptr) return !second_needed && parse_number(text, low, high, a);
    const std::string first(text, at);
    return parse_number(first.c_str(), low, high, a) && parse_number(at + 1, low, high, b);
}

bool parse_preview_args(int argc, char** argv, PreviewArgs& args) {
    PreviewOptions& o = args.options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--paused") {
            o.paused = true;
            continue;
        }
        const char* value = i + 1 < argc ? argv[++i] : nullptr;
        if (value == nullptr) return false;
        if (option == "--data") {
            o.data = value;
            args.has_data = true;
        } else if (option == "--at") {
            if (!parse_pair(value, ':', 0, 65535, o.at_order, o.at_row, false)) return false;
            o.has_at = true;
        } else if (option == "--window") {
            if (!parse_pair(value, 'x', 1, largest_window, o.window_width, o.window_height, true))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int run_preview_command(int argc, char** argv) {
    PreviewArgs args;
    if (!parse_preview_args(argc, argv, args)) return usage_error;
    // Without --data, the demo's own choice: here, or the installed data.
    if (!args.has_data) args.options.data = demo_data_folder(executable_folder());
    // A reader of the event lines that went away must not end the preview.
    std::signal(SIGPIPE, SIG_IGN);
    return run_preview(args.options);
}
