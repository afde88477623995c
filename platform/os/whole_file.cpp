// Whole files in and out: a non-blocking open that refuses what is not a
// regular file, and an exclusive hidden temporary renamed into place.
#include "platform/os/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

bool fail(std::string* error, const std::string& what, int code) {
    if (error) *error = what + ": " + std::strerror(code);
    return false;
}

// "256 MiB", or the bytes when the bound is no whole number of MiB.
std::string size_text(uint64_t bytes) {
    if (bytes % (uint64_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

bool refuse(std::string* error, const std::string& what) {
    if (error) *error = what;
    return false;
}

const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder";
    if (S_ISFIFO(mode)) return "is a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device";
    if (S_ISSOCK(mode)) return "is a socket";
    return "is a special file";
}

bool read_all(int fd, uint64_t max_bytes, std::vector<uint8_t>& bytes, std::string* error) {
    uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(error, "cannot be read", errno);
        if (n == 0) return true;
        // The file may grow while it is read: the bound holds for what is read.
        if (bytes.size() + static_cast<size_t>(n) > max_bytes)
            return refuse(error, "is larger than " + size_text(max_bytes));
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
}

// ".NAME.XXXXXX" beside `path`, XXXXXX fresh for every call.
std::string hidden_name_beside(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    static const unsigned seed = std::random_device{}();
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::minstd_rand next(seed ^ static_cast<unsigned>(getpid()) * 2654435761u ^ counter++ * 40503u);
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string unique(6, 'x');
    for (char& c : unique) c = letters[next() % (sizeof letters - 1)];
    return folder + "." + name + "." + unique;
}

bool write_all(int fd, const uint8_t* p, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

int open_regular_file(const std::string& path, uint64_t max_bytes, uint64_t* length, std::string* error) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer for ever.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        fail(error, "cannot be opened", errno);
        return -1;
    }
    struct stat st {};
    bool ok = false;
    if (fstat(fd, &st) != 0) {
        fail(error, "cannot be read", errno);
    } else if (!S_ISREG(st.st_mode)) {
        refuse(error, std::string(kind_of(st.st_mode)) + ", not a regular file");
    } else if (static_cast<uint64_t>(st.st_size) > max_bytes) {
        refuse(error, "is larger than " + size_text(max_bytes));
    } else {
        // Reads of a regular file never wait anyway; block as usual from here.
        const int flags = fcntl(fd, F_GETFL);
        if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        *length = static_cast<uint64_t>(st.st_size);
        ok = true;
    }
    if (ok) return fd;
    close(fd);
    return -1;
}

bool read_file(const std::string& path, uint64_t max_bytes, std::vector<uint8_t>& bytes, std::string* error) {
    bytes.clear();
    uint64_t length = 0;
    const int fd = open_regular_file(path, max_bytes, &length, error);
    if (fd < 0) return false;
    bytes.reserve(static_cast<size_t>(length));
    const bool ok = read_all(fd, max_bytes, bytes, error);
    close(fd);
    if (!ok) bytes.clear();
    return ok;
}

bool write_file_atomically(const std::string& path, const void* data, size_t size, std::string* error) {
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = hidden_name_beside(path);
        // 0666 and the user's umask: the same mode a plain create would give.
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return fail(error, "cannot be written", errno);
    }
    if (fd < 0) return fail(error, "cannot be written", EEXIST);
    const bool written = write_all(fd, static_cast<const uint8_t*>(data), size);
    int code = errno;
    const bool closed = close(fd) == 0;
    if (written && !closed) code = errno;
    if (written && closed && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    if (written && closed) code = errno;
    unlink(temporary.c_str());
    return fail(error, "cannot be written", code);
}
