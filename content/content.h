// The demo's own content: the banana model and the three layer pictures
// (this header). Beside them in this folder: the song (content/song/: score,
// instruments, arranger) and the converters of a maker's own pictures and
// models into the demo's formats and back (content/convert/).
//
// Contract: each generator is a pure function of its inputs (the font folder
// for the pictures) and returns the same bytes on every run on a machine.
// The texts and model parameters live in one source file each:
// banana_model.cpp, title_picture.cpp, scroller_picture.cpp,
// credits_picture.cpp.
// Errors: the picture generators throw std::runtime_error when the font
// cannot be opened or a text does not fit its picture.
// Threads: no shared state.
#pragma once

#include <string>

#include "assets/raw_image_writer.h"
#include "assets/scene_writer.h"

// Folder of the DejaVu fonts the pictures are typeset in.
std::string default_font_dir();

// "FIXED POINT" in three animation frames of 256 x 50, stacked (256 x 150).
RawImage make_title_picture(const std::string& font_dir);

// The scroll text: one strip of 2500 x 30.
RawImage make_scroller_picture(const std::string& font_dir);

// The credits card: 256 x 110.
RawImage make_credits_picture(const std::string& font_dir);

// The banana: closed meshes with unit vertex normals, already centred and
// at half-extent 512 in integer coordinates, so loading at size 512 keeps
// every coordinate as written.
SceneFile make_banana_scene();
