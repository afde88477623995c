// Loading a shared object and fetching its entry points by name.
#include "platform/os/library.h"

#include <dlfcn.h>

namespace {
std::string last_error;

void note_error() {
    const char* e = dlerror();
    last_error = e ? e : "";
}
}  // namespace

void* load_library(const std::string& path) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) note_error();
    return library;
}

void* library_symbol(void* library, const char* name) {
    if (library == nullptr) return nullptr;
    dlerror();
    void* symbol = dlsym(library, name);
    if (symbol == nullptr) note_error();
    return symbol;
}

void free_library(void* library) {
    if (library != nullptr && dlclose(library) != 0) note_error();
}

std::string library_error() { return last_error; }
