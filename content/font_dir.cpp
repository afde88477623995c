// Where the build found the fonts the pictures are typeset in.
#include "content/content.h"

#ifndef FP_FONT_DIR
#define FP_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

std::string default_font_dir() { return FP_FONT_DIR; }
