// Resources: blocks of bytes compiled into the executable, found by name and
// type.
//
// An executable carries a resource by linking an object made by
// fp_embed_file(... RESOURCE name TYPE type) (platform/os/CMakeLists.txt):
// the bytes go to .rodata as a sized global symbol, and one ResourceEntry that
// points at them goes to the section "fp_resources". The linker gathers those
// entries between __start_fp_resources and __stop_fp_resources; an executable
// without any resource has no such section and finds nothing.
//
// Contract: lookups are pure reads of constant data, safe from any thread.
// The bytes live as long as the process; nothing is allocated or freed.
// Errors: a missing resource is a null entry; the other calls accept null and
// give 0 / null.
#pragma once

#include <cstddef>
#include <cstdint>

// The type of an application-defined block of raw bytes.
constexpr uint32_t resource_type_rcdata = 10;

// One resource, opaque: on Linux an entry of the table (resources.cpp), on
// Windows the module's own resource (FindResource's handle, behind this
// name), compiled in from a resource script; names there are not
// case-sensitive.
struct ResourceEntry;

// The entry for `name` (exact, case-sensitive) of `type`, or null.
const ResourceEntry* find_resource(const char* name, uint32_t type);
// Its size in bytes; 0 for null.
size_t resource_size(const ResourceEntry* entry);
// A handle to its bytes (the bytes are always present: this cannot fail for a
// found resource); null for null.
const void* load_resource(const ResourceEntry* entry);
// The pointer to the bytes behind a loaded handle; null for null.
const void* lock_resource(const void* loaded);
