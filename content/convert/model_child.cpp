// The model library in a forked child under limits; its data back through a
// pipe, read against a deadline.
#include "content/convert/model_child.h"
#include "platform/os/sanitizer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>
#include <vector>

namespace {

// The child's exit codes besides 0 (data or a refusal on the pipe).
constexpr int out_of_memory_exit = 3;

// Write end of the pipe. It is set in the forked child just before run_child and stays -1 in the
// parent.
int child_pipe = -1;

// A pipe may take only part of a large message per call, so this loops until everything is handed
// over. An interrupted write is retried; any other failure makes the child exit with 1.
bool write_all(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        const ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// Used as the new-handler and for a caught bad_alloc. _exit skips the exit handlers and stdio
// buffers inherited from the parent.
[[noreturn]] void out_of_memory() { _exit(out_of_memory_exit); }

// The first byte says which: 0 data, 1 a refusal's text.
[[noreturn]] void run_child(const std::string& path, const ModelLimits& limits) {
    // The signal covers only a parent that dies after this call, so the getppid check has to come
    // second to notice one that died between fork and here.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() == 1) _exit(1);  // the parent is already gone
    // The library's own complaints (its assertions) would break the tool's
    // one line: the parent words what happened.
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) dup2(null, STDERR_FILENO);
    if (!address_sanitizer) {
        const rlimit memory{limits.memory_bytes, limits.memory_bytes};
        setrlimit(RLIMIT_AS, &memory);
    }
    // For 20 seconds the soft limit is 22, which raises SIGXCPU, and the hard limit 23, which
    // kills. Both lie above the parent's wall-time wait, so a single busy thread normally meets
    // the parent's deadline first.
    const rlim_t cpu = static_cast<rlim_t>(limits.seconds) + 2;
    const rlimit time{cpu, cpu + 1};
    setrlimit(RLIMIT_CPU, &time);
    // Exiting from the handler means that a failed operator new ends the child at once with its
    // own code, before library code could catch bad_alloc and report something else.
    std::set_new_handler(out_of_memory);
    std::vector<uint8_t> message;
    try {
        ModelData data;
        std::string error;
        if (read_model(path, data, &error)) {
            message.push_back(0);
            const std::vector<uint8_t> bytes = encode_model_data(data);
            message.insert(message.end(), bytes.begin(), bytes.end());
        } else {
            message.push_back(1);
            message.insert(message.end(), error.begin(), error.end());
        }
    } catch (const std::bad_alloc&) {
        out_of_memory();
    } catch (const std::exception& e) {
        // assign drops whatever the message already held, so a half-built data message cannot
        // precede the refusal text.
        message.assign(1, 1);
        const std::string text = std::string("the model library failed: ") + e.what();
        message.insert(message.end(), text.begin(), text.end());
    }
    _exit(write_all(child_pipe, message.data(), message.size()) ? 0 : 1);
}

// Reads the pipe to its end or the deadline; false at the deadline.
bool read_until(int fd, std::chrono::steady_clock::time_point deadline, uint64_t max_bytes,
                std::vector<uint8_t>& out, bool* too_much) {
    uint8_t buffer[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        // Waiting at most 1000 ms per round keeps the value within int; the time left is worked
        // out anew on each turn.
        const int ready = poll(&p, 1, static_cast<int>(std::min<int64_t>(left.count(), 1000)));
        // A poll error counts as the end of the data; the caller then judges by the message and
        // the child's exit status.
        if (ready < 0 && errno != EINTR) return true;
        if (ready <= 0) continue;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return true;
        // Tested before appending, so out never grows beyond max_bytes.
        if (out.size() + static_cast<size_t>(n) > max_bytes) {
            *too_much = true;
            return true;
        }
        out.insert(out.end(), buffer, buffer + n);
    }
}

bool fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

}  // namespace

bool read_model_in_child(const std::string& path, const ModelLimits& limits, ModelData& data,
                         std::string* error) {
    // Cleared first, so a failure before decoding leaves the caller with empty data.
    data = ModelData{};
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return fail(error, std::string("cannot start the model library: ") + std::strerror(errno));
    std::fflush(nullptr);  // nothing buffered is written twice
    const pid_t child = fork();
    if (child < 0) {
        // close may change errno, so the reason fork failed is saved first.
        const int code = errno;
        close(fds[0]);
        close(fds[1]);
        return fail(error, std::string("cannot start the model library: ") + std::strerror(code));
    }
    if (child == 0) {
        // Without its own copy of the read end, the child's write fails once the parent's end is
        // closed, instead of blocking on a full pipe.
        close(fds[0]);
        child_pipe = fds[1];
        run_child(path, limits);
    }
    // The parent must give up its copy of the write end: while it is open the pipe never reports
    // its end, and every read would last until the deadline.
    close(fds[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.seconds);
    std::vector<uint8_t> message;
    bool too_much = false;
    // The pipe is drained before waitpid because a child whose message exceeds the pipe's capacity
    // stays blocked in write until someone reads.
    const bool in_time = read_until(fds[0], deadline, limits.memory_bytes, message, &too_much);
    close(fds[0]);
    // A child still running would keep the waitpid below blocked, so it is killed first.
    if (!in_time || too_much) kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const std::string seconds = std::to_string(limits.seconds) + " s";
    const std::string mib = std::to_string(limits.memory_bytes >> 20) + " MiB";
    // Time and memory are tested before the general signal case, since the parent's own SIGKILL
    // would otherwise be reported as a crash.
    if (!in_time || (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU))
        return fail(error, "the model library took longer than " + seconds + " on this file");
    if (too_much || (WIFEXITED(status) && WEXITSTATUS(status) == out_of_memory_exit))
        return fail(error, "the model library needed more than " + mib + " for this file");
    if (WIFSIGNALED(status))
        return fail(error, "the model library crashed on this file (signal " +
                               std::to_string(WTERMSIG(status)) + ")");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || message.empty())
        return fail(error, "the model library ended without a result (exit " +
                               std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")");
    if (message[0] == 1) return fail(error, std::string(message.begin() + 1, message.end()));
    message.erase(message.begin());
    if (message.empty() || !decode_model_data(message, data))
        return fail(error, "the model library's result is damaged");
    return true;
}
