// The subcommands of fixedpoint-tools. Each command file declares its
// subcommand on CLI11 in one function beside the one that runs it:
//     void declare_frame(CLI::App& sub, FrameToolArgs& args);   // options, arguments, help texts
//     int run_frame(FrameToolArgs& args);                        // after a parse that passed
// and its NAME_command binds the two over one FrameToolArgs. The command
// line (tools/command_line.h) lists every NAME_command under its name.
//
// A run returns the process exit code: 0 on success, usage_error for a wrong
// call that only shows in the values taken together (the command line then
// prints the usage line; the run prints what was wrong first), 1 for any
// other failure. The help texts: the subcommand's description is one
// sentence for the lists; its footer says what it writes.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <memory>

constexpr int usage_error = 2;

// What runs a declared subcommand once its parse has passed.
using SubcommandRun = std::function<int()>;

template <typename Args>
SubcommandRun bind_subcommand(CLI::App& sub, void (*declare)(CLI::App&, Args&), int (*run)(Args&)) {
    auto args = std::make_shared<Args>();
    declare(sub, *args);
    return [args, run] { return run(*args); };
}

// content_commands.cpp: the demo's data files.
SubcommandRun banana_command(CLI::App& sub);
SubcommandRun title_command(CLI::App& sub);
SubcommandRun scroller_command(CLI::App& sub);
SubcommandRun credits_command(CLI::App& sub);

// compose_command.cpp: the demo's song.
SubcommandRun compose_command(CLI::App& sub);

// mo3_command.cpp: IT, XM, S3M or MOD to MO3.
SubcommandRun mo3_command(CLI::App& sub);

// frame_command.cpp: one frame of the demo to a file.
SubcommandRun frame_command(CLI::App& sub);

// raw_command.cpp, png_command.cpp, scene_command.cpp, scene_info_command.cpp:
// a demo maker's own pictures and models into the demo's formats and back.
SubcommandRun raw_command(CLI::App& sub);
SubcommandRun png_command(CLI::App& sub);
SubcommandRun scene_command(CLI::App& sub);
SubcommandRun scene_info_command(CLI::App& sub);

// measure_frames_command.cpp, song_times_command.cpp: measuring the demo as an
// audience would: the banana's shading over one pass of the song, and when
// each order of the song starts.
SubcommandRun measure_frames_command(CLI::App& sub);
SubcommandRun song_times_command(CLI::App& sub);

// capture_command.cpp: the demo to a video file or a folder of frames.
SubcommandRun capture_command(CLI::App& sub);

// preview_command.cpp: the live preview of a data folder.
SubcommandRun preview_command(CLI::App& sub);

// song_check_command.cpp: what a song will do to the picture.
SubcommandRun song_check_command(CLI::App& sub);
