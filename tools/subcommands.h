// The subcommands of fixedpoint-tools. Each returns the process exit code:
// 0 on success, usage_error for a wrong call (main then prints the usage line
// from its table; the subcommand may print what was wrong first), 1 for any
// other failure.
#pragma once

constexpr int usage_error = 2;

// content_commands.cpp: the demo's data files.
int run_banana(int argc, char** argv);
int run_title(int argc, char** argv);
int run_scroller(int argc, char** argv);
int run_credits(int argc, char** argv);

// compose_command.cpp: the demo's song.
int run_compose(int argc, char** argv);

// mo3_command.cpp: IT, XM, S3M or MOD to MO3.
int run_mo3(int argc, char** argv);

// frame_command.cpp: one frame of the demo to a file.
int run_frame_tool(int argc, char** argv);

// raw_command.cpp, png_command.cpp, scene_command.cpp, scene_info_command.cpp:
// a demo maker's own pictures and models into the demo's formats and back.
int run_raw(int argc, char** argv);
int run_png(int argc, char** argv);
int run_scene(int argc, char** argv);
int run_scene_info(int argc, char** argv);

// measure_frames_command.cpp, song_times_command.cpp: measuring the demo as an
// audience would: the banana's shading over one pass of the song, and when
// each order of the song starts.
int run_measure_frames(int argc, char** argv);
int run_song_times(int argc, char** argv);

// capture_command.cpp: the demo to a video file or a folder of frames.
int run_capture_command(int argc, char** argv);
