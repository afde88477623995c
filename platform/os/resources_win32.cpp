// Finds the resources that the executable carries: the module's own resource
// section, compiled from the .rc files that fp_embed_file makes.
#include <windows.h>

#include "platform/os/resources.h"

namespace {

HMODULE program() { return GetModuleHandleW(nullptr); }

HRSRC handle(const ResourceEntry* entry) {
    return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(entry));
}

}  // namespace

const ResourceEntry* find_resource(const char* name, uint32_t type) {
    if (name == nullptr) return nullptr;
    HRSRC found = FindResourceA(program(), name, MAKEINTRESOURCEA(type));
    return reinterpret_cast<const ResourceEntry*>(found);
}

size_t resource_size(const ResourceEntry* entry) {
    return entry ? SizeofResource(program(), handle(entry)) : 0;
}

const void* load_resource(const ResourceEntry* entry) {
    return entry ? LoadResource(program(), handle(entry)) : nullptr;
}

const void* lock_resource(const void* loaded) {
    return loaded ? LockResource(const_cast<HGLOBAL>(loaded)) : nullptr;
}
