// The off-screen surface: plain memory, usable without an open console.
#include <cstring>

#include "platform/console/ptc.h"
#include "platform/console/show_pixels.h"

namespace ptc {

// Keeps a block of 32-bit pixels that a caller fills between lock and unlock, then hands to a
// console with copy. The locked flag enforces that order: lock and unlock must alternate, and copy
// throws while it is set.
Surface::Surface(int width, int height, const Format& format)
    : width_(width), height_(height), pixels_(), locked_(false) {
    // The upper limit also bounds pitch(): 16384 pixels make rows of 65536 bytes.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        throw DynamicError(Error("invalid surface size"));
    if (format.bits() != 32) throw DynamicError(Error("the surface needs a 32-bit format"));
    // make_unique zeroes the array, so a new surface is black without clear().
    pixels_ = std::make_unique<uint32_t[]>(static_cast<size_t>(width) * static_cast<size_t>(height));
}

Surface::~Surface() = default;

uint32_t* Surface::lock() {
    if (locked_) throw DynamicError(Error("surface is already locked"));
    locked_ = true;
    return pixels_.get();
}

void Surface::unlock() {
    if (!locked_) throw DynamicError(Error("surface is not locked"));
    locked_ = false;
}

// Works whether or not the surface is locked.
void Surface::clear() {
    std::memset(pixels_.get(), 0,
                sizeof(uint32_t) * static_cast<size_t>(width_) * static_cast<size_t>(height_));
}

void Surface::copy(Console& console) {
    if (locked_) throw DynamicError(Error("cannot copy a locked surface"));
    console_show_pixels(*console.impl_, pixels_.get(), width_, height_, pitch());
}

int Surface::width() const { return width_; }
int Surface::height() const { return height_; }
int Surface::pitch() const { return width_ * static_cast<int>(sizeof(uint32_t)); }

}  // namespace ptc
