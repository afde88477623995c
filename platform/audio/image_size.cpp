// Measures an image by the size of the dynamic symbol that holds it.
#include "platform/audio/image_size.h"

#include <dlfcn.h>
#include <link.h>
#include <cstdint>

size_t measure_image(const void* address) {
    Dl_info info{};
    void* entry = nullptr;
    if (dladdr1(address, &info, &entry, RTLD_DL_SYMENT) == 0) return 0;
    const auto* symbol = static_cast<const ElfW(Sym)*>(entry);
    if (symbol == nullptr || info.dli_saddr == nullptr) return 0;
    // dladdr1 gives the nearest symbol below the address: it only holds the
    // address when the address is inside its size.
    auto start = reinterpret_cast<uintptr_t>(info.dli_saddr);
    auto at = reinterpret_cast<uintptr_t>(address);
    if (at < start || at - start >= symbol->st_size) return 0;
    return static_cast<size_t>(symbol->st_size - (at - start));
}
