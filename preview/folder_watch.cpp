// The folder watch: inotify events or polled file states mark a name as
// changed; a name that has held still long enough is handed out.
#include "preview/folder_watch.h"

#include <sys/stat.h>
#ifdef __linux__
#include <sys/inotify.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>

namespace {

std::string path_of(const FolderWatch& watch, const std::string& name) {
    if (watch.folder.empty()) return name;
    return watch.folder.back() == '/' ? watch.folder + name : watch.folder + "/" + name;
}

// What the file looks like now; true when that differs from what was seen.
bool restat(const FolderWatch& watch, WatchedFile& f) {
    struct stat st {};
    const bool exists = stat(path_of(watch, f.name).c_str(), &st) == 0;
    const int64_t size = exists ? static_cast<int64_t>(st.st_size) : 0;
    const int64_t modified = exists ? int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec : 0;
    const uint64_t inode = exists ? static_cast<uint64_t>(st.st_ino) : 0;
    const bool changed =
        exists != f.exists || size != f.size || modified != f.modified_ns || inode != f.inode;
    f.exists = exists, f.size = size, f.modified_ns = modified, f.inode = inode;
    return changed;
}

void mark(WatchedFile& f, int64_t now_ns) {
    f.pending = true;
    f.changed_ns = now_ns;
}

#ifdef __linux__
// Every event waiting on the descriptor, without blocking.
void read_events(FolderWatch& watch, int64_t now_ns) {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = read(watch.inotify_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            for (WatchedFile& f : watch.files) {
                // A lost queue (overflow) may hide any change: look at all.
                if ((e->mask & IN_Q_OVERFLOW) || (e->len > 0 && f.name == e->name)) mark(f, now_ns);
            }
        }
    }
}

int start_inotify(const std::string& folder) {
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) return -1;
    const uint32_t events =
        IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_CREATE | IN_ATTRIB;
    if (inotify_add_watch(fd, folder.empty() ? "." : folder.c_str(), events) < 0) {
        close(fd);
        return -1;
    }
    return fd;
}
#endif

}  // namespace

void open_folder_watch(FolderWatch& watch, const std::string& folder, const std::vector<std::string>& names,
                       bool use_inotify, int64_t now_ns) {
    close_folder_watch(watch);
    watch.folder = folder;
    watch.last_poll_ns = now_ns;
    for (const std::string& name : names) {
        WatchedFile f;
        f.name = name;
        restat(watch, f);
        watch.files.push_back(f);
    }
#ifdef __linux__
    if (use_inotify) watch.inotify_fd = start_inotify(folder);
#else
    (void)use_inotify;
#endif
}

std::vector<std::string> poll_folder_watch(FolderWatch& watch, int64_t now_ns) {
#ifdef __linux__
    if (watch.inotify_fd >= 0) read_events(watch, now_ns);
#endif
    const bool poll_all = watch.inotify_fd < 0 && now_ns - watch.last_poll_ns >= watch_poll_interval_ns;
    if (poll_all) watch.last_poll_ns = now_ns;
    std::vector<std::string> settled;
    for (WatchedFile& f : watch.files) {
        // Pending names are looked at every call: a writer that never closes
        // (or writes without events) shows in its size and time.
        if ((poll_all || f.pending) && restat(watch, f)) mark(f, now_ns);
        if (f.pending && now_ns - f.changed_ns >= watch_settle_ns) {
            f.pending = false;
            settled.push_back(f.name);
        }
    }
    return settled;
}

void close_folder_watch(FolderWatch& watch) {
#ifdef __linux__
    if (watch.inotify_fd >= 0) close(watch.inotify_fd);
#endif
    watch = FolderWatch{};
}
