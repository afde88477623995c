// Files for the program's own use: the temporary directory, a new private
// file there, writing, closing and deleting.
//
// Contract: plain POSIX calls; any thread. Errors are results (false, -1),
// with errno left as the failing call set it; nothing prints.
// Windows (files_win32.cpp): no unnamed files (-1 always); %TEMP%
// (GetTempPath), names <prefix><hex>.tmp,
// wide-character calls, errors in GetLastError. Each temporary file is held
// open delete-on-close from its creation, so the system removes it however
// the process ends; delete_file removes it at once, except while a library
// loaded from it is still loaded (then false, and the hold stays).
#pragma once

#include <cstddef>
#include <string>

// $TMPDIR when it is set and not empty, else "/tmp"; without a trailing '/'
// (except for "/" itself).
std::string temp_directory();
// Creates a new file "<directory>/<prefix>XXXXXX" with a unique name chosen by
// the system, atomically (exclusive create) and private to the user (0600).
// Gives the open descriptor and stores the name in `path`, or -1 (and `path`
// empty) when no file could be made.
int create_temp_file(const std::string& directory, const char* prefix, std::string* path);
// Creates a new private file in `directory` that has no name (O_TMPFILE): it
// vanishes with its last descriptor, however the process ends. Gives the
// descriptor (open for reading and writing), or -1 where the file system or
// the system refuses such files (then create_temp_file is the way).
int create_unnamed_temp_file(const std::string& directory);
// A name by which the process itself can open the file behind `fd` again
// ("/proc/self/fd/N"), valid while `fd` is open.
std::string descriptor_path(int fd);
// Writes all `size` bytes (retrying short writes). False on any failure.
bool write_file(int fd, const void* data, size_t size);
// False when the close reports an error (for example a delayed write error).
bool close_file(int fd);
// Removes the file; false when it could not be removed.
bool delete_file(const std::string& path);
