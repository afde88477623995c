// The model library's I/O handler: the model's folder and nothing else, each
// file read through a plain descriptor.
#include "content/convert/model_files.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>
#include <assimp/IOStream.hpp>

#include <cstring>

#include "platform/os/whole_file.h"

namespace {

// Gives the model library read-only access to the model and to files in its folder. The
// constructor records the folder as written and in resolved form; Exists and Open both go through
// open_named, which checks first the name and then the file actually opened. Open wraps the
// descriptor in a FileStream, which owns it and reads with pread at its own offset until Close
// deletes the stream. Only the first refused Open is remembered in first_refusal.
struct FileStream : Assimp::IOStream {
    int fd = -1;
    // Size reported at opening; Read and Seek go by it even if the file changes afterwards.
    size_t length = 0;
    size_t at = 0;

    ~FileStream() override {
        if (fd >= 0) close(fd);
    }
    size_t Read(void* buffer, size_t size, size_t count) override {
        if (size == 0 || count == 0 || at >= length) return 0;
        // Only whole items are read: with 10 bytes left, size 4 and count 5, this gives 2 items.
        // Dividing the remainder also avoids a size * count that could overflow.
        const size_t items = std::min(count, (length - at) / size);
        size_t done = 0;
        auto* out = static_cast<char*>(buffer);
        while (done < items * size) {
            const ssize_t n = pread(fd, out + done, items * size - done, static_cast<off_t>(at + done));
            if (n <= 0) break;  // the file shrank or failed: what was read stands
            done += static_cast<size_t>(n);
        }
        // The position moves by bytes but the result counts whole items: if 6 of 8 bytes arrive at
        // size 4, at advances by 6 and 1 is returned.
        at += done;
        return done / size;
    }
    size_t Write(const void*, size_t, size_t) override { return 0; }
    aiReturn Seek(size_t offset, aiOrigin origin) override {
        size_t target = 0;
        if (origin == aiOrigin_SET)
            target = offset;
        else if (origin == aiOrigin_CUR)
            target = at + offset;
        else if (origin == aiOrigin_END)
            target = length - std::min(offset, length);
        else
            return aiReturn_FAILURE;
        // A target equal to length is allowed, and Read then returns 0. From the end, the offset
        // counts backwards: 3 in a file of 10 gives 7, and more than 10 stops at 0.
        if (target > length) return aiReturn_FAILURE;
        at = target;
        return aiReturn_SUCCESS;
    }
    size_t Tell() const override { return at; }
    size_t FileSize() const override { return length; }
    void Flush() override {}
};

// Compares whole path components, split at either slash: "a/../b" is caught, "a..b" is not.
bool has_parent_step(const std::string& name) {
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

// Returns an empty string when the path cannot be resolved, which open_named treats as a refusal.
std::string real_path(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

// Into a buffer sized first: gcc 12 misreads "\"" + a string as an
// overlapping copy.
std::string quoted(const char* text) {
    std::string q(std::strlen(text) + 2, '"');
    std::memcpy(q.data() + 1, text, q.size() - 2);
    return q;
}

// The closing slash makes the prefix test in open_named end at a folder boundary, so "/m/set/"
// does not match "/m/settings/x". An empty string stays empty and does not turn into the root.
std::string with_slash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

ModelFiles::ModelFiles(const std::string& path) : model_path(path) {
    // An empty path means a model held in memory; open_named then refuses every name.
    if (path.empty()) return;
    const size_t slash = path.find_last_of('/');
    folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    real_folder = with_slash(real_path(folder.empty() ? "." : folder));
}

int ModelFiles::open_named(const std::string& path, uint64_t* length, std::string* why) const {
    if (model_path.empty()) {
        *why = "the model is read from memory: it may name no file";
        return -1;
    }
    // The model's own path is matched as exact text and skips the name and link tests below.
    if (path == model_path) return open_regular_file(path, max_model_file_bytes, length, why);
    // The library joins a named file to the model's folder.
    std::string name = path;
    // With the folder "a/", both "a/skin.png" and "skin.png" end up as "a/skin.png".
    if (!folder.empty() && name.compare(0, folder.size(), folder) == 0) name = name.substr(folder.size());
    if (name.empty() || name[0] == '/' || name[0] == '\\' || has_parent_step(name)) {
        *why = "lies outside the model's folder";
        return -1;
    }
    const int fd = open_regular_file(folder + name, max_model_file_bytes, length, why);
    if (fd < 0) return -1;
    // A symbolic link inside the folder may still lead out of it.
    const std::string opened = real_path("/proc/self/fd/" + std::to_string(fd));
    // The path is resolved from the open descriptor, so the test applies to the very file that
    // will be read. A real_folder that is empty or just "/" refuses everything that gets this far.
    if (real_folder.size() <= 1 || opened.compare(0, real_folder.size(), real_folder) != 0) {
        close(fd);
        *why = "lies outside the model's folder (through a link)";
        return -1;
    }
    return fd;
}

bool ModelFiles::Exists(const char* path) const {
    uint64_t length = 0;
    std::string why;
    // The reason is dropped here, so merely probing for a file does not set first_refusal.
    const int fd = open_named(path, &length, &why);
    if (fd < 0) return false;
    close(fd);
    return true;
}

Assimp::IOStream* ModelFiles::Open(const char* path, const char* mode) {
    std::string why;
    uint64_t length = 0;
    // "r" and "rb" pass; "r+b", "w" and a null mode are refused without touching the file system.
    const bool reading =
        mode != nullptr && mode[0] == 'r' && std::string(mode).find('+') == std::string::npos;
    const int fd = reading ? open_named(path, &length, &why) : -1;
    if (!reading) why = "would be written";
    if (fd < 0) {
        if (first_refusal.empty()) first_refusal = quoted(path) + " " + why;
        return nullptr;
    }
    auto* stream = new FileStream;
    stream->fd = fd;
    stream->length = static_cast<size_t>(length);
    return stream;
}

void ModelFiles::Close(Assimp::IOStream* stream) { delete stream; }
