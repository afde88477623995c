// Whole files in and out on Windows: a shared read of a disk file only, and
// an exclusive hidden temporary moved over the target.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <random>

#include "platform/os/whole_file.h"
#include "platform/os/wide_text_win32.h"

namespace {

// Takes the error code as an argument, so the caller must fetch GetLastError() before another
// system call can replace it. It returns false so that a bool function can report and leave in one
// statement; a null `error` drops the text.
bool fail(std::string* error, const std::string& what, DWORD code) {
    if (error) *error = what + ": " + system_error_text(code);
    return false;
}

// "256 MiB", or the bytes when the bound is no whole number of MiB.
std::string size_text(uint64_t bytes) {
    // The bound 1 << 30 gives "1024 MiB", while 1500000 leaves a remainder and gives "1500000
    // bytes".
    if (bytes % (uint64_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

// For refusals decided here, where the system has no error code to explain.
bool refuse(std::string* error, const std::string& what) {
    if (error) *error = what;
    return false;
}

bool is_separator(char c) { return c == '\\' || c == '/'; }

// Keeps the folder part of `path`, so the temporary lies beside its target and the final move
// stays a rename in one folder. A drive colon also ends the folder part: "C:a.txt" becomes
// "C:.a.txt." plus six characters. The name is only likely to be free; the caller's CREATE_NEW
// settles it.
std::string hidden_name_beside(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    static const unsigned seed = std::random_device{}();
    size_t cut = path.size();
    while (cut > 0 && !is_separator(path[cut - 1]) && path[cut - 1] != ':') --cut;
    // The counter separates calls within one process, the process id and the random seed separate
    // processes.
    std::minstd_rand next(seed ^ static_cast<unsigned>(GetCurrentProcessId()) * 2654435761u ^
                          counter++ * 40503u);
    // One letter case only, since Windows file names usually ignore case.
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string unique(6, 'x');
    for (char& c : unique) c = letters[next() % (sizeof letters - 1)];
    return path.substr(0, cut) + "." + path.substr(cut) + "." + unique;
}

bool read_all(HANDLE file, uint64_t max_bytes, std::vector<uint8_t>& bytes, std::string* error) {
    uint8_t buffer[65536];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &n, nullptr))
            return fail(error, "cannot be read", GetLastError());
        if (n == 0) return true;
        // Checked again here because the file is shared for writing and may grow after its length
        // was taken. The test comes before the insert, so `bytes` never exceeds the bound; exactly
        // `max_bytes` is still accepted.
        if (bytes.size() + n > max_bytes) return refuse(error, "is larger than " + size_text(max_bytes));
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
}

}  // namespace

namespace {

// The checked handle of a regular file of at most `max_bytes`, its length in
// *length; INVALID_HANDLE_VALUE with the reason.
HANDLE open_checked(const std::string& path, uint64_t max_bytes, uint64_t* length, std::string* error) {
    const std::wstring name = wide_text(path);
    if (name.empty()) {
        fail(error, "cannot be opened", ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    // FILE_FLAG_BACKUP_SEMANTICS opens a folder too, so that it is refused by
    // kind below rather than with "Access is denied".
    HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        fail(error, "cannot be opened", GetLastError());
        return INVALID_HANDLE_VALUE;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    bool ok = false;
    // Asked first, because the attributes and length below have meaning only for a disk file.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        refuse(error, "is a device or a pipe, not a regular file");
    } else if (!GetFileInformationByHandle(file, &info)) {
        fail(error, "cannot be read", GetLastError());
    } else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        refuse(error, "is a folder, not a regular file");
    } else if (((uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow) > max_bytes) {
        refuse(error, "is larger than " + size_text(max_bytes));
    } else {
        *length = (uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
        ok = true;
    }
    // Ownership passes to the caller only on this path; each refusal above falls through to the
    // close.
    if (ok) return file;
    CloseHandle(file);
    return INVALID_HANDLE_VALUE;
}

}  // namespace

int open_regular_file(const std::string& path, uint64_t max_bytes, uint64_t* length, std::string* error) {
    HANDLE file = open_checked(path, max_bytes, length, error);
    if (file == INVALID_HANDLE_VALUE) return -1;
    // On success the descriptor owns the handle, and closing the descriptor closes both. On
    // failure the handle is still ours to close. _O_BINARY keeps line ends and Ctrl-Z bytes
    // untouched.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(file);
        refuse(error, "cannot be opened: no descriptor is free");
    }
    return fd;
}

bool read_file(const std::string& path, uint64_t max_bytes, std::vector<uint8_t>& bytes, std::string* error) {
    bytes.clear();
    uint64_t length = 0;
    HANDLE file = open_checked(path, max_bytes, &length, error);
    if (file == INVALID_HANDLE_VALUE) return false;
    // The length is already within the bound, so this cannot ask for more than `max_bytes`. It is
    // only a hint: read_all goes by what it actually reads.
    bytes.reserve(static_cast<size_t>(length));
    const bool ok = read_all(file, max_bytes, bytes, error);
    CloseHandle(file);
    // A failed read leaves no partial content behind.
    if (!ok) bytes.clear();
    return ok;
}

bool write_file_atomically(const std::string& path, const void* data, size_t size, std::string* error) {
    const std::wstring target = wide_text(path);
    if (target.empty()) return fail(error, "cannot be written", ERROR_INVALID_NAME);
    std::wstring temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = wide_text(hidden_name_beside(path));
        // CREATE_NEW fails if the name exists, so no other file is overwritten, and share mode 0
        // keeps others from opening the temporary until it is closed.
        file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN,
                           nullptr);
        const DWORD e = GetLastError();
        // Only a name already taken is worth another try; a missing folder or denied access would
        // fail the same way each time.
        if (file == INVALID_HANDLE_VALUE && e != ERROR_FILE_EXISTS && e != ERROR_ALREADY_EXISTS)
            return fail(error, "cannot be written", e);
    }
    if (file == INVALID_HANDLE_VALUE) return fail(error, "cannot be written", ERROR_FILE_EXISTS);
    const char* p = static_cast<const char*>(data);
    DWORD code = ERROR_SUCCESS;
    while (size > 0 && code == ERROR_SUCCESS) {
        // WriteFile counts in a DWORD, so large data goes out in pieces of at most 1 GiB: 2.5 GiB
        // takes 1, 1 and 0.5. With size 0 the loop is skipped and an empty file is still put in
        // place.
        const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        DWORD n = 0;
        if (!WriteFile(file, p, chunk, &n, nullptr))
            code = GetLastError();
        else if (n == 0)
            code = ERROR_DISK_FULL;
        // A write may take less than the chunk; the next round goes on from what was really
        // written.
        p += n;
        size -= n;
    }
    // Closed before the move, which the exclusive handle would block. A close error counts as a
    // failed write, but never hides an earlier one.
    if (!CloseHandle(file) && code == ERROR_SUCCESS) code = GetLastError();
    if (code == ERROR_SUCCESS) {
        // The hidden mark belongs to the temporary only.
        SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (MoveFileExW(temporary.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        // Saved before DeleteFileW below can change the last error.
        code = GetLastError();
    }
    DeleteFileW(temporary.c_str());
    return fail(error, "cannot be written", code);
}
