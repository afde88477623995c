// Whether this build runs under AddressSanitizer, which reserves terabytes of
// address space at start: code that limits a process's address space (the
// model library's child) leaves the limit out there.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
constexpr bool address_sanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool address_sanitizer = true;
#else
constexpr bool address_sanitizer = false;
#endif
#else
constexpr bool address_sanitizer = false;
#endif
