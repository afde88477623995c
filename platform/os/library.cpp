// Loading a shared object and fetching its entry points by name.
#include "platform/os/library.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {
std::string last_error;

void note_error() {
    const char* e = dlerror();
    last_error = e ? e : "";
}

bool within(uint64_t offset, uint64_t length, uint64_t size) {
    return offset <= size && length <= size - offset;
}

bool read_at(int fd, void* buffer, size_t length, uint64_t offset) {
    return pread(fd, buffer, length, static_cast<off_t>(offset)) == static_cast<ssize_t>(length);
}

// dlopen maps the segments of a cut-short object past the end of its file,
// and the first touch of such a page kills the process (SIGBUS). Refuse an
// object whose headers or loaded segments do not lie wholly inside the file.
bool whole_object_file(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0) return false;
    auto size = static_cast<uint64_t>(st.st_size);
    ElfW(Ehdr) header{};
    if (!read_at(fd, &header, sizeof header, 0)) return false;
    if (header.e_ident[EI_MAG0] != ELFMAG0 || header.e_ident[EI_MAG1] != ELFMAG1 ||
        header.e_ident[EI_MAG2] != ELFMAG2 || header.e_ident[EI_MAG3] != ELFMAG3) {
        return false;
    }
    if (header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0) return false;
    uint64_t table = uint64_t{header.e_phnum} * header.e_phentsize;
    if (!within(header.e_phoff, table, size)) return false;
    if (header.e_shnum != 0 && !within(header.e_shoff, uint64_t{header.e_shnum} * header.e_shentsize, size)) {
        return false;
    }
    std::vector<ElfW(Phdr)> segments(header.e_phnum);
    if (!read_at(fd, segments.data(), table, header.e_phoff)) return false;
    for (const ElfW(Phdr) & s : segments) {
        if (s.p_type == PT_LOAD && !within(s.p_offset, s.p_filesz, size)) return false;
    }
    return true;
}

bool is_whole_object(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool whole = whole_object_file(fd);
    close(fd);
    return whole;
}

}  // namespace

void* load_library(const std::string& path) {
    // dlopen("") would hand back the program itself.
    if (path.empty()) {
        last_error = "no library named";
        return nullptr;
    }
    if (!is_whole_object(path)) {
        last_error = path + ": not a whole shared object";
        return nullptr;
    }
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
