// The model library's only way to files: an I/O handler that opens the model
// and the files it names (glTF buffers, OBJ materials), and nothing else.
//
// Rules: reading only; the model file itself as named; any other file only
// by a relative name inside the model's own folder: no absolute path, no ".."
// component, and after opening, the opened file's real path must lie inside
// the folder's real path (so a symbolic link cannot lead out). Only regular
// files, opened without blocking (a FIFO or a device is refused at once),
// each at most max_model_file_bytes long. Without a model path (the library
// reading from memory) every file is refused.
//
// The first refusal is kept for the message: a library that fails on a file
// it could not open says "cannot read it", which alone does not tell why.
// Threads: one handler per import; not shared.
#pragma once

#include <assimp/IOSystem.hpp>

#include <cstdint>
#include <string>

struct ModelFiles : Assimp::IOSystem {
    // `model_path` empty: every file is refused.
    explicit ModelFiles(const std::string& model_path);

    bool Exists(const char* path) const override;
    char getOsSeparator() const override { return '/'; }
    Assimp::IOStream* Open(const char* path, const char* mode = "rb") override;
    void Close(Assimp::IOStream* stream) override;

    // The file's descriptor and length, or -1 with the reason in *why.
    int open_named(const std::string& path, uint64_t* length, std::string* why) const;

    std::string model_path;
    std::string folder;       // as given, with a trailing '/' ("" for the current folder)
    std::string real_folder;  // resolved, with a trailing '/'
    // Why the first refused file was refused ("" when none was): the name as
    // the library asked for it, and the reason.
    std::string first_refusal;
};
