// Loading a DLL and fetching its entry points by name.
#include <windows.h>

#include "platform/os/library.h"
#include "platform/os/wide_text_win32.h"

namespace {

std::string last_error;

void note_error(const std::string& what) { last_error = what + ": " + system_error_text(GetLastError()); }

// "" for an empty or invalid name.
std::wstring full_path(const std::wstring& name) {
    if (name.empty()) return {};
    std::wstring full(GetFullPathNameW(name.c_str(), 0, nullptr, nullptr), L'\0');
    if (full.empty()) return {};
    full.resize(GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr));
    return full;
}

}  // namespace

void* load_library(const std::string& path) {
    if (path.empty()) {
        last_error = "no library named";
        return nullptr;
    }
    // The search flags below take only a full path.
    std::wstring name = full_path(wide_text(path));
    if (name.empty()) {
        last_error = path + ": not a valid name";
        return nullptr;
    }
    // LoadLibrary takes a name without an extension for "<name>.dll"; a
    // trailing dot makes it load the file as named.
    const size_t base = name.find_last_of(L"\\/");
    if (name.find(L'.', base == std::wstring::npos ? 0 : base + 1) == std::wstring::npos) name += L'.';
    // The library's own imports are searched for beside the program and in
    // the system folders only: never in the temporary folder or the current one.
    HMODULE module = LoadLibraryExW(name.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (module == nullptr) note_error(path);
    return reinterpret_cast<void*>(module);
}

void* library_symbol(void* library, const char* name) {
    if (library == nullptr) return nullptr;
    FARPROC symbol = GetProcAddress(static_cast<HMODULE>(library), name);
    if (symbol == nullptr) note_error(name);
    return reinterpret_cast<void*>(symbol);
}

void free_library(void* library) {
    if (library != nullptr && !FreeLibrary(static_cast<HMODULE>(library))) note_error("FreeLibrary");
}

std::string library_error() { return last_error; }
