// Temporary directory, private temporary files (named or not), write, close
// and delete.
#include "platform/os/files.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <vector>

std::string temp_directory() {
    const char* env = std::getenv("TMPDIR");
    std::string dir = (env != nullptr && env[0] != '\0') ? env : "/tmp";
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

int create_temp_file(const std::string& directory, const char* prefix, std::string* path) {
    std::string pattern = directory;
    if (pattern.empty() || pattern.back() != '/') pattern += '/';
    pattern += prefix;
    pattern += "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemp creates with O_EXCL and mode 0600: no other user can open the
    // file, and no existing file or symlink is ever reused.
    int fd = mkstemp(name.data());
    path->assign(fd >= 0 ? name.data() : "");
    return fd;
}

int create_unnamed_temp_file(const std::string& directory) {
#ifdef O_TMPFILE
    // O_EXCL: the file can never be given a name (linkat) later.
    return open(directory.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
#else
    (void)directory;
    errno = EOPNOTSUPP;
    return -1;
#endif
}

std::string descriptor_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

bool write_file(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool close_file(int fd) { return close(fd) == 0; }

bool delete_file(const std::string& path) { return unlink(path.c_str()) == 0; }
