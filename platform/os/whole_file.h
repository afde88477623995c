// Whole files in and out, the one way every tool reads what a user names and
// writes what it makes.
//
// read_file: only a regular file is read. The file is opened without
// blocking, so a FIFO that no one writes, a folder or a device is refused at
// once, before a byte is read; a file longer than `max_bytes` (the caller's
// bound for that kind of file) is refused by its length, before any memory is
// taken for it.
// write_file_atomically: the bytes go to a new hidden file beside `path`
// (".NAME.XXXXXX", a unique name created exclusively, so no existing file is
// ever reused or clobbered) that is renamed over `path` only once every byte
// is written and closed. `path` thus holds either its old content or the
// whole new one; on any failure the temporary is removed. A process killed
// during the write leaves at most that hidden file, never a partial `path`.
//
// Errors: false with one line in *error that starts with a verb and ends with
// the system's reason ("cannot be opened: No such file or directory", "is a
// FIFO, not a regular file", "is larger than 256 MiB"); callers put the
// path in front. Threads: no state; any thread.
// Windows (whole_file_win32.cpp): wide-character calls, the system's message
// text, MoveFileEx to replace.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Bounds for the kinds of file the tools read.
constexpr uint64_t max_module_file_bytes = uint64_t{256} << 20;   // IT, XM, MO3
constexpr uint64_t max_picture_file_bytes = uint64_t{256} << 20;  // PNG, RAW
constexpr uint64_t max_model_file_bytes = uint64_t{1} << 30;      // each file of a model

bool read_file(const std::string& path, uint64_t max_bytes, std::vector<uint8_t>& bytes, std::string* error);

// read_file's opening alone, for a reader that reads on its own: the open
// descriptor (blocking again, for reading; the caller closes it) of a regular
// file of at most `max_bytes`, its length in *length; -1 with the reason.
int open_regular_file(const std::string& path, uint64_t max_bytes, uint64_t* length, std::string* error);

bool write_file_atomically(const std::string& path, const void* data, size_t size, std::string* error);

inline bool write_file_atomically(const std::string& path, const std::vector<uint8_t>& bytes,
                                  std::string* error) {
    return write_file_atomically(path, bytes.data(), bytes.size(), error);
}
