// Temporary directory, private temporary files, write, close and delete, on
// Windows. Each temporary file is held from its creation by a handle opened
// delete-on-close: however the process ends, even killed, the system closes
// that handle and the file goes with it. delete_file removes it at once.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <climits>
#include <map>
#include <mutex>

#include "platform/os/files.h"
#include "platform/os/wide_text_win32.h"

namespace {

// The delete-on-close handles of the temporary files made here, by path.
std::mutex holds_lock;
std::map<std::string, HANDLE> holds;

bool is_separator(char c) { return c == '\\' || c == '/'; }

// A new, empty file held delete-on-close, or INVALID_HANDLE_VALUE. The hold
// reads and deletes only, and shares everything: the writer, the library
// loader and DeleteFile can all still open the file.
HANDLE create_held_file(const std::wstring& name) {
    return CreateFileW(name.c_str(), GENERIC_READ | DELETE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

}  // namespace

std::string temp_directory() {
    DWORD n = GetTempPathW(0, nullptr);
    std::wstring buffer(n + 1, L'\0');
    n = n > 0 ? GetTempPathW(n + 1, buffer.data()) : 0;
    buffer.resize(n < buffer.size() ? n : 0);
    std::string dir = utf8_text(buffer);
    if (dir.empty()) return ".";
    // "C:\" keeps its separator: without it the name means the drive's current folder.
    while (dir.size() > 1 && is_separator(dir.back()) && !(dir.size() == 3 && dir[1] == ':')) dir.pop_back();
    return dir;
}

int create_temp_file(const std::string& directory, const char* prefix, std::string* path) {
    path->clear();
    const std::wstring dir = wide_text(directory.empty() ? "." : directory);
    const std::wstring pre = wide_text(prefix);
    // GetTempFileName's names (<prefix><hex>.tmp) with its numbers, made here
    // so that creating the file and holding it are one step.
    const unsigned start = static_cast<unsigned>(GetTickCount64() ^ GetCurrentProcessId());
    for (unsigned i = 0; i < 0xFFFF; ++i) {
        const unsigned unique = (start + i) % 0xFFFF + 1;
        wchar_t name[MAX_PATH];
        if (GetTempFileNameW(dir.c_str(), pre.c_str(), unique, name) == 0) return -1;
        HANDLE hold = create_held_file(name);
        if (hold == INVALID_HANDLE_VALUE) {
            const DWORD e = GetLastError();
            // Taken, or a file that is being deleted: try the next number.
            if (e == ERROR_FILE_EXISTS || e == ERROR_ALREADY_EXISTS || e == ERROR_ACCESS_DENIED) continue;
            return -1;
        }
        HANDLE writer = CreateFileW(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_TEMPORARY, nullptr);
        int fd = writer == INVALID_HANDLE_VALUE
                     ? -1
                     : _open_osfhandle(reinterpret_cast<intptr_t>(writer), _O_WRONLY | _O_BINARY);
        if (fd < 0) {
            if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
            CloseHandle(hold);  // removes the file
            return -1;
        }
        path->assign(utf8_text(name));
        std::lock_guard<std::mutex> lock(holds_lock);
        holds[*path] = hold;
        return fd;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return -1;
}

// Windows has no unnamed files: the named file's delete-on-close hold does
// their work.
int create_unnamed_temp_file(const std::string&) { return -1; }

std::string descriptor_path(int) { return ""; }

bool write_file(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const unsigned chunk = size > INT_MAX ? INT_MAX : static_cast<unsigned>(size);
        int n = _write(fd, p, chunk);
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool close_file(int fd) { return _close(fd) == 0; }

bool delete_file(const std::string& path) {
    const std::wstring name = wide_text(path);
    // With the hold open this marks the file for deletion; it goes when the
    // hold is closed. A library still loaded from it refuses (access denied):
    // the hold then stays, and the system removes the file when the process
    // ends.
    const bool deleted = !name.empty() && DeleteFileW(name.c_str()) != 0;
    std::lock_guard<std::mutex> lock(holds_lock);
    auto held = holds.find(path);
    if (deleted && held != holds.end()) {
        CloseHandle(held->second);
        holds.erase(held);
    }
    return deleted;
}
