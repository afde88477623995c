// A new private folder under the system's temporary folder, for one test's
// files. The caller removes it (std::filesystem::remove_all).
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

// A folder named `prefix`_ and six unique characters; an empty path when none
// could be made.
inline std::filesystem::path make_temp_folder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
#ifdef _WIN32
    // No mkdtemp there: a fresh name, then the folder.
    std::error_code error;
    if (_mktemp(pattern.data()) == nullptr || !std::filesystem::create_directory(pattern, error)) return {};
    return pattern;
#else
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
#endif
}
