// The running program's folder, from /proc/self/exe (GetModuleFileName on
// Windows).
#include "platform/os/executable_path.h"

#include <vector>

#if defined(_WIN32)
#include <windows.h>

std::string executable_folder() {
    for (DWORD size = 256; size <= 65536; size *= 2) {
        std::vector<char> buffer(size);
        const DWORD length = GetModuleFileNameA(nullptr, buffer.data(), size);
        if (length == 0) return "";
        if (length < size) {
            const std::string path(buffer.data(), length);
            const size_t slash = path.find_last_of("\\/");
            return slash == std::string::npos ? "" : path.substr(0, slash);
        }
    }
    return "";
}

#else
#include <unistd.h>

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

#endif
