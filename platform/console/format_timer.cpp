// Pixel formats and the timer: plain values, no display needed.
#include <chrono>

#include "platform/console/ptc.h"

namespace ptc {

// Stores the depth and masks unchecked; the console describes an undrawable display as 8 bits with
// zero masks.
Format::Format(int bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a)
    : bits_(bits), r_(r), g_(g), b_(b), a_(a) {}
int Format::bits() const { return bits_; }
uint32_t Format::r() const { return r_; }
uint32_t Format::g() const { return g_; }
uint32_t Format::b() const { return b_; }
uint32_t Format::a() const { return a_; }

namespace {

// Steady clock readings never go backwards, so the unsigned subtraction in time() cannot wrap.
uint64_t now_ns() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

}  // namespace

Timer::Timer() : start_ns_(0), running_(false) {}

// Calling this again moves the origin, so time() counts from zero once more.
void Timer::start() {
    start_ns_ = now_ns();
    running_ = true;
}

double Timer::time() const {
    if (!running_) return 0.0;
    // Subtracts whole nanoseconds before converting, which keeps precision: 1500000000 ns gives
    // 1.5.
    return static_cast<double>(now_ns() - start_ns_) * 1e-9;
}

}  // namespace ptc
