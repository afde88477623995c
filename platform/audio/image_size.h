// Measuring a module image handed over by address alone: the bytes from that
// address to the end of the exported, sized symbol that holds it.
//
// Contract: any thread; reads only the dynamic symbol tables. Gives 0 when the
// address lies in no exported symbol with a size (a stack or heap address, a
// symbol the executable does not export, data without a .size). On Windows,
// where exports have no size, the module that holds the address exports the
// image's start NAME and its end NAME_end, and the size is the distance.
#pragma once

#include <cstddef>

size_t measure_image(const void* address);
