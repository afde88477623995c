// Reading a module file on Windows (no FIFO to wait on there): checked to be
// a regular file, read with the C library's 64-bit calls.
#include "platform/audio/module_file.h"

#include <sys/stat.h>

#include <cstdio>

int read_module_file(const char* path, uint64_t offset, uint64_t length, std::vector<unsigned char>& out) {
    FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return AUDIO_ERROR_FILE;
    struct Closer {
        FILE* f;
        ~Closer() { std::fclose(f); }
    } closer{f};
    struct _stat64 st {};
    if (_fstat64(_fileno(f), &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG || st.st_size < 0)
        return AUDIO_ERROR_FILE;
    uint64_t size = 0;
    if (const int error = part_to_read(static_cast<uint64_t>(st.st_size), offset, length, size)) return error;
    if (_fseeki64(f, static_cast<long long>(offset), SEEK_SET) != 0) return AUDIO_ERROR_FILE;
    out.resize(size);
    return std::fread(out.data(), 1, size, f) == size ? AUDIO_OK : AUDIO_ERROR_FILE;
}
