#include "platform/system_platform.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <limits>
#include <string>

namespace platform {

namespace {

constexpr int input_fd = STDIN_FILENO;

int fd_of(Stream stream) { return stream == Stream::output ? STDOUT_FILENO : STDERR_FILENO; }

// The terminal's settings as found, while the suspend key is released.
// Signal handlers read them, hence the plain globals.
termios saved_terminal{};
volatile sig_atomic_t terminal_changed = 0;

void restore_terminal() {
    if (terminal_changed) {
        tcsetattr(input_fd, TCSANOW, &saved_terminal);
        terminal_changed = 0;
    }
}

// The signals that end the process by default: give the terminal back,
// then let the signal end the process as it would have, so that the exit
// status still reports it.
constexpr int ending_signals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

extern "C" void restore_and_reraise(int signal_number) {
    restore_terminal();
    // SA_RESETHAND has put back the default action; the signal stays
    // blocked until this handler returns, and then takes effect.
    static_cast<void>(raise(signal_number));
}

// Waits until `fd` is ready for `events`; false when it cannot be waited on.
bool wait_for(int fd, short events) {
    pollfd p{fd, events, 0};
    while (poll(&p, 1, -1) < 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

// A descriptor read to its end; EPIPE is an end, as for a pipe.
InputChunk read_fd(int fd, std::span<char> buffer) {
    for (;;) {
        const ssize_t n = read(fd, buffer.data(), buffer.size());
        if (n > 0) return {InputChunk::Kind::bytes, static_cast<std::size_t>(n)};
        if (n == 0) return {InputChunk::Kind::end, 0};
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // Non-blocking input with nothing yet: a slow stream, not a failure.
            if (wait_for(fd, POLLIN)) continue;
            return {InputChunk::Kind::failed, 0};
        }
        if (errno == EPIPE) return {InputChunk::Kind::end, 0};
        return {InputChunk::Kind::failed, 0};
    }
}

class PosixFile final : public InputFile {
public:
    explicit PosixFile(int fd) : fd_(fd) {}
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;
    PosixFile(PosixFile&&) = delete;
    PosixFile& operator=(PosixFile&&) = delete;
    ~PosixFile() override { static_cast<void>(close(fd_)); }

    InputChunk read(std::span<char> buffer) override { return read_fd(fd_, buffer); }

private:
    int fd_;
};

OpenFailure failure_of(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return OpenFailure::not_found;
    case EACCES:
    case EPERM:
        return OpenFailure::access_refused;
    case EISDIR:
        return OpenFailure::directory;
    default:
        return OpenFailure::other;
    }
}

}  // namespace

SystemPlatform::SystemPlatform() : Platform("\n") {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

InputChunk SystemPlatform::read_input(std::span<char> buffer) { return read_fd(input_fd, buffer); }

OpenedFile SystemPlatform::open_input(std::string_view name) {
    const std::string path(name);
    int fd = -1;
    do {
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return {nullptr, failure_of(errno)};
    // A directory opens here, and would only fail at its first read.
    struct stat status {};
    if (fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        static_cast<void>(close(fd));
        return {nullptr, OpenFailure::directory};
    }
    return {std::make_unique<PosixFile>(fd), OpenFailure::other};
}

WriteResult SystemPlatform::write(Stream stream, std::string_view bytes) {
    const int fd = fd_of(stream);
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait_for(fd, POLLOUT)) continue;
        // SIGPIPE is ignored (see the constructor), so a pipe without a
        // reader gives EPIPE here; a caller that left SIGPIPE at its
        // default never comes back from the write.
        return n < 0 && errno == EPIPE ? WriteResult::reader_gone : WriteResult::failed;
    }
    return WriteResult::written;
}

// 8 MiB ahead of the bytes written: each write then finds its blocks,
// and a run killed before it gives the rest back leaves at most that
// much reserved past the file's end, freed when the file is truncated or
// removed.
void SystemPlatform::reserve_output(std::size_t bytes) {
#ifdef __linux__
    constexpr std::uint64_t reserve_step = std::uint64_t{8} << 20;
    if (reserve_ == Reserve::off) return;
    const off_t at = lseek(STDOUT_FILENO, 0, SEEK_CUR);
    if (at < 0) {
        reserve_ = Reserve::off;
        return;
    }
    const auto offset = static_cast<std::uint64_t>(at);
    if (reserve_ == Reserve::unknown) {
        // Only a regular file written at its end: space set aside inside
        // a file would change nothing, and giving it back truncates to the
        // file's size.
        struct stat status {};
        if (fstat(STDOUT_FILENO, &status) != 0 || !S_ISREG(status.st_mode) ||
            offset != static_cast<std::uint64_t>(status.st_size)) {
            reserve_ = Reserve::off;
            return;
        }
        reserve_ = Reserve::on;
        reserved_end_ = offset;
    }
    if (offset + bytes <= reserved_end_) return;
    const std::uint64_t from = std::max(offset, reserved_end_);
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
    if (offset > largest - reserve_step || bytes > largest - reserve_step - offset) {
        reserve_ = Reserve::off;
        return;
    }
    const std::uint64_t end = offset + bytes + reserve_step;
    if (fallocate(STDOUT_FILENO, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(from), static_cast<off_t>(end - from)) != 0) {
        // No space (write then says so as it would have), or a file
        // system without it: the writes go on unreserved.
        release_output();
        reserve_ = Reserve::off;
        return;
    }
    reserved_end_ = end;
#else
    static_cast<void>(bytes);
#endif
}

void SystemPlatform::release_output() {
#ifdef __linux__
    if (reserve_ != Reserve::on) return;
    reserve_ = Reserve::unknown;
    struct stat status {};
    if (fstat(STDOUT_FILENO, &status) != 0 || static_cast<std::uint64_t>(status.st_size) >= reserved_end_) return;
    // Truncating to its own size frees the blocks past the end on ext4;
    // tmpfs keeps its pages until they are punched out.
    static_cast<void>(ftruncate(STDOUT_FILENO, status.st_size));
    static_cast<void>(fallocate(STDOUT_FILENO, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, status.st_size,
                                static_cast<off_t>(reserved_end_) - status.st_size));
#endif
}

bool SystemPlatform::input_is_character_device() {
    struct stat status {};
    return fstat(input_fd, &status) == 0 && S_ISCHR(status.st_mode);
}

void SystemPlatform::release_suspend_key() {
    termios settings{};
    if (tcgetattr(input_fd, &settings) != 0) return;  // a character device, but no terminal
    saved_terminal = settings;

    struct sigaction handler {};
    handler.sa_handler = restore_and_reraise;
    handler.sa_flags = SA_RESETHAND;
    sigemptyset(&handler.sa_mask);
    for (int signal_number : ending_signals) {
        struct sigaction previous {};
        sigaction(signal_number, nullptr, &previous);
        // A signal the caller chose to ignore stays ignored.
        if (previous.sa_handler != SIG_IGN) sigaction(signal_number, &handler, nullptr);
    }

    settings.c_cc[VSUSP] = _POSIX_VDISABLE;
#ifdef VDSUSP
    settings.c_cc[VDSUSP] = _POSIX_VDISABLE;
#endif
    terminal_changed = 1;
    if (tcsetattr(input_fd, TCSANOW, &settings) != 0) terminal_changed = 0;
}

void SystemPlatform::finish_run(int status) {
    release_output();
    restore_terminal();
    _exit(status);
}

bool is_native_help_switch(std::string_view /*argument*/) { return false; }

Manuals manuals() { return Manuals::man_pages; }

int usable_cores() {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
#endif
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 && online < 1 << 16 ? static_cast<int>(online) : 1;
}

void widen_output_pipe() {
#ifdef F_SETPIPE_SZ
    struct stat status {};
    if (fstat(STDOUT_FILENO, &status) == 0 && S_ISFIFO(status.st_mode)) {
        // Beyond the system's pipe-max-size the call fails: the pipe stays as it was.
        static_cast<void>(fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20));
    }
#endif
}

}  // namespace platform
