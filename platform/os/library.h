// Shared objects loaded at run time: load, fetch an entry point, free.
//
// Contract: thin layer over dlopen/dlsym/dlclose (RTLD_NOW | RTLD_LOCAL: every
// symbol is bound at load, nothing leaks into the global namespace). Any
// thread. Errors are null results; library_error() says why.
// Windows (library_win32.cpp): LoadLibraryExW, the library's own imports
// searched for beside the program and in the system folders only; a name
// without an extension loads as named (not as <name>.dll).
#pragma once

#include <string>

// The library's handle, or null when it cannot be loaded: an empty path, a
// file that is not a whole ELF object (cut short, say: checked before dlopen,
// which would crash on it), or whatever dlopen refuses.
void* load_library(const std::string& path);
// The address of the exported `name`, or null.
void* library_symbol(void* library, const char* name);
// Unloads; null is ignored.
void free_library(void* library);
// The reason of the last failure of these calls, or "".
std::string library_error();
