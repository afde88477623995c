// Reading and writing whole files with stdio; writes go through a temporary
// file and a rename.
#include "content/convert/file_bytes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Loads a whole file into a vector in 64 KiB pieces, and stores a vector by filling a sibling
// ".part" file that takes the target's name as the last step. Both directions report failure
// through fail, which turns the current errno into text and returns false.
bool fail(std::string* error, const char* what) {
    if (error) *error = std::string(what) + ": " + std::strerror(errno);
    return false;
}

}  // namespace

bool read_file_bytes(const std::string& path, std::vector<uint8_t>& bytes, std::string* error) {
    bytes.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return fail(error, "cannot be opened");
    uint8_t buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        bytes.clear();
        return fail(error, "cannot be read");
    }
    return true;
}

bool write_file_bytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    const std::string temporary = path + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) return fail(error, "cannot be written");
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose may overwrite errno, so the value left by a short fwrite is kept for the message.
    const int saved = errno;
    const bool closed = std::fclose(file) == 0;
    // The order matters: rename runs only after a complete write and a successful close, so until
    // then the old target stays untouched.
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        if (!written) errno = saved;
        const bool reported = fail(error, "cannot be written");
        // Removed after the message is composed, since remove can change errno too.
        std::remove(temporary.c_str());
        return reported;
    }
    return true;
}
