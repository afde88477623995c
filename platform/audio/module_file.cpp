// Reading a module file on Linux: opened without blocking, checked to be a
// regular file, read with pread.
#include "platform/audio/module_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

// Size and type come from the open descriptor rather than the path, so the file checked is the one
// read. On a failed read, `out` is already resized and partly filled.
int read_module_file(const char* path, uint64_t offset, uint64_t length, std::vector<unsigned char>& out) {
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return AUDIO_ERROR_FILE;
    // Closes on every return, and when `resize` throws.
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return AUDIO_ERROR_FILE;
    uint64_t size = 0;
    // Bounds the size before anything is allocated: 100 bytes from offset 40 with length 0 gives
    // 60.
    if (const int error = part_to_read(static_cast<uint64_t>(st.st_size), offset, length, size)) return error;
    out.resize(size);
    for (uint64_t done = 0; done < size;) {
        const ssize_t n = pread(fd, out.data() + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file shrank after `fstat`; looping on would never end.
        if (n <= 0) return AUDIO_ERROR_FILE;
        done += static_cast<uint64_t>(n);
    }
    return AUDIO_OK;
}
