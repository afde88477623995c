// Where a capture's output grows until it is complete: a hidden temporary
// file beside OUT, or a hidden temporary folder for a folder OUT, moved to
// OUT's name only when everything is written.
//
// Contract: begin_output makes the temporary file or folder (so an
// unwritable OUT is refused before any work); commit_output renames it into
// place (a file replaces OUT; a new folder is renamed to OUT; into an existing
// folder each file moves in, replacing files of the same name; a file that
// is empty or gone is refused);
// discard_output removes whatever was made. Errors: false with a reason.
// Threads: the caller's.
#pragma once

#include <string>

struct CaptureOutput {
    std::string final_path;
    std::string temp_path;  // the file, or the folder without a trailing '/'
    bool folder = false;
    bool into_existing = false;  // a folder OUT that exists already
};

bool begin_output(CaptureOutput& out, const std::string& path, bool folder, std::string* error);
// A file's name inside the temporary folder.
std::string output_file(const CaptureOutput& out, const std::string& name);
bool commit_output(CaptureOutput& out, std::string* error);
void discard_output(CaptureOutput& out);

// A private folder for the capture's own files (the audio for the encoder,
// its log) under the temporary directory; "" when none can be made.
std::string make_work_folder();
void remove_folder(const std::string& path);
