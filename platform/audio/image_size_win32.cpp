// Measures an image by the exported pair <name> and <name>_end around it:
// PE exports carry no sizes, so the module that holds the address exports
// the image's end as well, and this walks that module's export directory.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/audio/image_size.h"

namespace {

struct Exports {
    const uint8_t* base = nullptr;
    const IMAGE_EXPORT_DIRECTORY* directory = nullptr;
};

Exports exports_of(HMODULE module) {
    Exports e;
    e.base = reinterpret_cast<const uint8_t*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(e.base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE) return {};
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(e.base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE) return {};
    const IMAGE_DATA_DIRECTORY& entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (entry.VirtualAddress == 0 || entry.Size == 0) return {};
    e.directory = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(e.base + entry.VirtualAddress);
    return e;
}

// The address of the export `name`, or 0.
uintptr_t export_address(const Exports& e, const char* name) {
    const auto* names = reinterpret_cast<const DWORD*>(e.base + e.directory->AddressOfNames);
    const auto* ordinals = reinterpret_cast<const WORD*>(e.base + e.directory->AddressOfNameOrdinals);
    const auto* functions = reinterpret_cast<const DWORD*>(e.base + e.directory->AddressOfFunctions);
    for (DWORD i = 0; i < e.directory->NumberOfNames; ++i) {
        if (std::strcmp(reinterpret_cast<const char*>(e.base + names[i]), name) != 0) continue;
        if (ordinals[i] >= e.directory->NumberOfFunctions) return 0;
        return reinterpret_cast<uintptr_t>(e.base + functions[ordinals[i]]);
    }
    return 0;
}

}  // namespace

size_t measure_image(const void* address) {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            static_cast<LPCWSTR>(address), &module)) {
        return 0;  // not inside any module: a stack or heap address
    }
    const Exports e = exports_of(module);
    if (e.directory == nullptr) return 0;
    const auto at = reinterpret_cast<uintptr_t>(address);
    // The innermost pair that holds the address: the highest start at or
    // below it whose end lies above it.
    uintptr_t best_end = 0, best_start = 0;
    const auto* names = reinterpret_cast<const DWORD*>(e.base + e.directory->AddressOfNames);
    for (DWORD i = 0; i < e.directory->NumberOfNames; ++i) {
        const char* name = reinterpret_cast<const char*>(e.base + names[i]);
        const uintptr_t start = export_address(e, name);
        if (start == 0 || start > at || start < best_start) continue;
        const uintptr_t end = export_address(e, (std::string(name) + "_end").c_str());
        if (end <= at) continue;
        best_start = start;
        best_end = end;
    }
    return best_end != 0 ? static_cast<size_t>(best_end - at) : 0;
}
