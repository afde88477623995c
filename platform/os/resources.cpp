// Finds the resources that the executable carries, by walking the table the
// linker gathered in the section "fp_resources".
#include "platform/os/resources.h"

#include <cstring>

// Layout shared with platform/os/embed.S.in: keep the two in step.
struct ResourceEntry {
    const char* name;
    uint32_t type;
    uint32_t reserved;
    const uint8_t* data;
    uint64_t size;
};

// Defined by the linker when some object has the section; weak so that an
// executable without resources still links (both are then null).
extern "C" {
extern const ResourceEntry __start_fp_resources[] __attribute__((weak));
extern const ResourceEntry __stop_fp_resources[] __attribute__((weak));
}

const ResourceEntry* find_resource(const char* name, uint32_t type) {
    if (name == nullptr || __start_fp_resources == nullptr) return nullptr;
    for (const ResourceEntry* e = __start_fp_resources; e < __stop_fp_resources; ++e) {
        if (e->type == type && std::strcmp(e->name, name) == 0) return e;
    }
    return nullptr;
}

size_t resource_size(const ResourceEntry* entry) { return entry ? static_cast<size_t>(entry->size) : 0; }

const void* load_resource(const ResourceEntry* entry) { return entry ? entry->data : nullptr; }

const void* lock_resource(const void* loaded) { return loaded; }
