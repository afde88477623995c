// Measuring an open file by seeking to its end and back.
#include "assets/file_length.h"

int32_t file_length(std::FILE* stream) {
    if (std::fseek(stream, 0, SEEK_END) != 0) return -1;
    const long end = std::ftell(stream);
    if (std::fseek(stream, 0, SEEK_SET) != 0) return -1;
    if (end < 0 || end > INT32_MAX) return -1;
    return static_cast<int32_t>(end);
}
