// The running program's folder, from /proc/self/exe (the Windows form is
// executable_path_win32.cpp).
#include "platform/os/executable_path.h"

#include <unistd.h>

#include <vector>

std::string executable_folder() {
    // readlink neither terminates nor says whether it truncated: grow the
    // buffer until the answer is shorter than it.
    for (size_t size = 256; size <= 65536; size *= 2) {
        std::vector<char> buffer(size);
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length <= 0) return "";
        if (static_cast<size_t>(length) < buffer.size()) {
            std::string path(buffer.data(), static_cast<size_t>(length));
            const size_t slash = path.rfind('/');
            if (slash == std::string::npos) return "";
            return slash == 0 ? "/" : path.substr(0, slash);
        }
    }
    return "";
}
