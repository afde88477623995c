// The one call from the surface into the console that shows it, apart from
// the console's state, so that each form of the console (SDL window, web
// canvas) defines its own Console::Impl behind the same surface.
//
// Contract: pixels are height rows of width 0x00RRGGBB pixels, pitch bytes
// apart; they become the frame the next update shows. Throws DynamicError
// when the console cannot take them (not open, another size).
// Threads: the thread that opened the console.
#pragma once

#include <cstdint>

#include "platform/console/ptc.h"

namespace ptc {

void console_show_pixels(Console::Impl& console, const uint32_t* pixels, int width, int height, int pitch);

}  // namespace ptc
