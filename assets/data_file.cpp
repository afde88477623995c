// Opening a data file without waiting on it, refusing what is not a file.
#include "assets/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef O_NONBLOCK
#include <unistd.h>
#endif

std::FILE* open_data_file(const char* path, bool* not_regular) {
    *not_regular = false;
#ifdef O_NONBLOCK
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *not_regular = true;
        close(fd);
        return nullptr;
    }
    // Reads of a regular file never wait anyway; block as usual from here.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* stream = fdopen(fd, "rb");
    if (stream == nullptr) close(fd);
    return stream;
#else
    // No FIFOs to wait on: open, then refuse a folder or a device.
    std::FILE* stream = std::fopen(path, "rb");
    if (stream == nullptr) return nullptr;
    struct stat st {};
    if (fstat(fileno(stream), &st) != 0 || !S_ISREG(st.st_mode)) {
        *not_regular = true;
        std::fclose(stream);
        return nullptr;
    }
    return stream;
#endif
}
