// Printing how tall a 3DR scene shows on screen as the demo loads and turns
// it, for the scene and scene-info subcommands: one line, and a warning when
// the camera's near distance cuts the model. Nothing for bytes the loader
// refuses (the callers report those).
#pragma once

#include <cstdint>
#include <vector>

void print_screen_heights(const std::vector<uint8_t>& bytes);
