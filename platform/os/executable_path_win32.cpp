// The running program's folder on Windows, from GetModuleFileName.
#include "platform/os/executable_path.h"

#include <windows.h>

#include <vector>

// Asks for the program's path with doubling buffers until it fits, then cuts it at the last
// separator.
std::string executable_folder() {
    for (DWORD size = 256; size <= 65536; size *= 2) {
        std::vector<char> buffer(size);
        const DWORD length = GetModuleFileNameA(nullptr, buffer.data(), size);
        if (length == 0) return "";
        // A truncated path returns size itself, so 256 from 256 bytes retries with 512.
        if (length < size) {
            const std::string path(buffer.data(), length);
            const size_t slash = path.find_last_of("\\/");
            return slash == std::string::npos ? "" : path.substr(0, slash);
        }
    }
    return "";
}
