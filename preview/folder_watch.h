// Watching a data folder for changes to a set of file names: inotify on the
// folder where the system has it (a watch on each file would end when an
// editor or mv replaces it), else polling each name's size, modification
// time and inode every 250 ms. A changed name is handed out once it has held
// still (same size, time and inode, no further event) for 200 ms, so a file
// still being written is never read half done; a name that went away is
// handed out the same way.
//
// Contract: names are plain file names inside the folder ("" is the current
// folder). poll_folder_watch never blocks; call it once a frame with the
// monotonic clock in ns. Threads: the caller's. Errors: none; without
// inotify (or when it cannot be set up) the watch polls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int64_t watch_settle_ns = 200'000'000;
constexpr int64_t watch_poll_interval_ns = 250'000'000;

struct WatchedFile {
    std::string name;
    bool exists = false;
    int64_t size = 0, modified_ns = 0;
    uint64_t inode = 0;
    bool pending = false;    // changed, not yet handed out
    int64_t changed_ns = 0;  // the latest change seen
};

struct FolderWatch {
    std::string folder;
    int inotify_fd = -1;  // -1: polling
    int64_t last_poll_ns = 0;
    std::vector<WatchedFile> files;
};

// use_inotify false forces polling (the fallback, also for tests).
void open_folder_watch(FolderWatch& watch, const std::string& folder, const std::vector<std::string>& names,
                       bool use_inotify, int64_t now_ns);
// The names whose change has settled since the last call.
std::vector<std::string> poll_folder_watch(FolderWatch& watch, int64_t now_ns);
void close_folder_watch(FolderWatch& watch);
