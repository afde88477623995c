// The capture's output under a temporary name until it is complete.
#include "capture/capture_output.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/os/files.h"

namespace fs = std::filesystem;

namespace {

// What a file made by open() would get: mkstemp and mkdtemp make them private.
mode_t usual_mode(mode_t full) {
    // The mask can only be read by setting it, and it belongs to the whole process, so the old one
    // goes back at once. With a mask of 022, 0666 becomes 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return full & ~mask;
}

std::string without_trailing_slashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// "clip.mp4" gives ".", "/clip.mp4" gives "/" and "a/clip.mp4" gives "a".
std::string parent_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool begin_output(CaptureOutput& out, const std::string& path, bool folder, std::string* error) {
    out = CaptureOutput{};
    out.final_path = without_trailing_slashes(path);
    out.folder = folder;
    std::error_code ec;
    out.into_existing = folder && fs::is_directory(out.final_path, ec);
    // The temporary name lies in the output's own directory, or inside an existing folder, so that
    // the later rename normally stays on one file system; rename cannot cross between two.
    const std::string place = out.into_existing ? out.final_path : parent_of(out.final_path);
    // For "a/clip.mp4" the pattern is "a/.clip.mp4.XXXXXX"; mkstemp or mkdtemp replaces the six X
    // in place, so afterwards it holds the real name.
    std::string pattern =
        place + "/." + (out.into_existing ? std::string("capture") : name_of(out.final_path)) + ".XXXXXX";
    bool made = false;
    if (folder) {
        made = mkdtemp(pattern.data()) != nullptr && chmod(pattern.c_str(), usual_mode(0777)) == 0;
    } else {
        const int fd = mkstemp(pattern.data());
        made = fd >= 0 && fchmod(fd, usual_mode(0666)) == 0;
        // The empty file stays and holds the name; the encoder is given its path later.
        if (fd >= 0) close(fd);
    }
    if (!made) {
        *error = "\"" + path + "\" cannot be written: " + std::strerror(errno);
        return false;
    }
    // Set only on success; while it is empty, discard_output does nothing.
    out.temp_path = pattern;
    return true;
}

std::string output_file(const CaptureOutput& out, const std::string& name) {
    return out.temp_path + "/" + name;
}

bool commit_output(CaptureOutput& out, std::string* error) {
    std::error_code ec;
    if (!out.folder) {
        // The encoder makes the whole file: an empty or vanished one is a
        // failure however the encoder ended.
        const uintmax_t size = fs::file_size(out.temp_path, ec);
        if (ec || size == 0) {
            *error = "\"" + out.final_path + "\" came out empty: the encoder wrote nothing";
            discard_output(out);
            return false;
        }
    }
    if (out.into_existing) {
        for (const fs::directory_entry& entry : fs::directory_iterator(out.temp_path, ec)) {
            fs::rename(entry.path(), fs::path(out.final_path) / entry.path().filename(), ec);
            if (ec) break;
        }
        // This removes a folder only when it is empty, so it comes after every file has moved out.
        if (!ec) fs::remove(out.temp_path, ec);
    } else {
        fs::rename(out.temp_path, out.final_path, ec);
    }
    if (ec) {
        *error = "\"" + out.final_path + "\" cannot be written: " + ec.message();
        discard_output(out);
        return false;
    }
    // An empty path tells the discard_output call in release that nothing temporary is left.
    out.temp_path.clear();
    return true;
}

void discard_output(CaptureOutput& out) {
    if (out.temp_path.empty()) return;
    std::error_code ec;
    // Works for a single file as well as a folder with its contents; a failure to remove is
    // ignored.
    fs::remove_all(out.temp_path, ec);
    out.temp_path.clear();
}

std::string make_work_folder() {
    std::string pattern = temp_directory() + "/fixedpoint-capture-XXXXXX";
    return mkdtemp(pattern.data()) != nullptr ? pattern : "";
}

void remove_folder(const std::string& path) {
    if (path.empty()) return;
    std::error_code ec;
    fs::remove_all(path, ec);
}
