/*
 * Sets up a program's standard streams, starts it in a child process, and serves its input and
 * output from one poll loop until both captured streams have ended or the deadline passes.
 * Descriptors are prepared before the fork, so a failure there throws in the caller; after it, the
 * child only rearranges descriptors and execs. A descriptor of -1 means absent or finished
 * throughout, and the loop, the child and the clean-up rely on that. Reaping comes last and fills
 * in how the program ended, its processor time and, for a terminal, the suspend character it left.
 */
#include "support/run_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace testing_support {

namespace {

// The message carries errno, so a check must directly follow the call it judges; another call
// between them could overwrite it.
void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string(what) + ": " + std::to_string(errno));
}

// The first prompt shows that the program has taken the terminal over:
// only then may control characters be typed.
constexpr std::string_view first_prompt_end = "phi = ";

// There is no destructor: whoever copies the two ends out must close them. Close-on-exec keeps
// stray copies out of the program, which would otherwise hold the writing end of its own input and
// never see it end; dup2 clears the flag on the copies meant for it.
struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() {
        int fds[2];
        check(pipe2(fds, O_CLOEXEC) == 0, "pipe2");
        read = fds[0];
        write = fds[1];
    }
};

// Resetting to -1 makes a second close harmless and takes the stream out of the poll loop.
void close_fd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// Reads what is there, at most `most` bytes; false at end of stream.
bool drain(int fd, std::string* into, std::size_t most = 65536) {
    char buffer[65536];
    const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, most));
    if (n > 0) {
        if (into != nullptr) into->append(buffer, static_cast<std::size_t>(n));
        return true;
    }
    // An interrupted or empty read leaves the stream open; other errors count as its end, like a
    // read of 0 bytes. `most` must not be 0, since that read would look like an end too.
    return n < 0 && (errno == EINTR || errno == EAGAIN);
}

// A program built for another architecture starts through its emulator.
#ifdef KESTRIN_EMULATOR
const std::vector<const char*> emulator = {KESTRIN_EMULATOR};
#else
const std::vector<const char*> emulator;
#endif

}  // namespace

bool can_run(const RunOptions& /*options*/) { return true; }

// The order decides what runs: execv starts the first word, so with an emulator the path becomes
// the emulator's argument. execv does not search PATH.
std::vector<std::string> command_words(const std::string& path, const std::vector<std::string>& arguments) {
    std::vector<std::string> words(emulator.begin(), emulator.end());
    words.push_back(path);
    words.insert(words.end(), arguments.begin(), arguments.end());
    return words;
}

std::string kestrin_path() { return KESTRIN_BINARY; }

ProgramRun run_kestrin(std::string_view input, RunOptions options) {
    return run_program(kestrin_path(), {}, input, options);
}

ProgramRun run_program(const std::string& path, const std::vector<std::string>& arguments, std::string_view input,
                       RunOptions options) {
    // The program may end before it has read all we send.
    static_cast<void>(std::signal(SIGPIPE, SIG_IGN));
    ProgramRun run;

    int child_in = -1;
    int feed = -1;  // our end of the input, for a pipe or a terminal
    int slave = -1;
    std::string slave_name;
    switch (options.input) {
    case Input::pipe: {
        Pipe p;
        child_in = p.read;
        feed = p.write;
        // Ours never blocks, so that a long input cannot stall the run
        // while the program waits for us to take its output.
        check(fcntl(feed, F_SETFL, O_NONBLOCK) == 0, "fcntl");
        // The flag belongs to this end's open file description, so it survives fork, dup2 and
        // exec, and leaves our writing end alone.
        if (options.nonblocking_input) check(fcntl(child_in, F_SETFL, O_NONBLOCK) == 0, "fcntl");
        break;
    }
    case Input::file: {
        char name[] = "/tmp/kestrin-input-XXXXXX";
        child_in = mkstemp(name);
        check(child_in >= 0, "mkstemp");
        // The unlinked file lives on until its last descriptor closes, so nothing has to be
        // deleted after the run.
        unlink(name);
        for (std::string_view rest = input; !rest.empty();) {
            const ssize_t n = write(child_in, rest.data(), rest.size());
            check(n > 0, "write input file");
            rest.remove_prefix(static_cast<std::size_t>(n));
        }
        // The program shares this descriptor's offset; without the rewind it would start at the
        // end and find no input.
        check(lseek(child_in, 0, SEEK_SET) == 0, "lseek");
        break;
    }
    case Input::terminal: {
        feed = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        // The slave can be opened only after the grant and the unlock.
        check(feed >= 0 && grantpt(feed) == 0 && unlockpt(feed) == 0, "posix_openpt");
        slave_name = ptsname(feed);
        // Kept open here to read the terminal's settings after the run.
        slave = open(slave_name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        check(slave >= 0, "open pty");
        break;
    }
    case Input::closed:
        break;
    case Input::directory:
        child_in = open("/tmp", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        check(child_in >= 0, "open directory");
        break;
    }

    // Made whatever the error option is. If the program does not get the writing end, the exec
    // closes the last copy and the loop sees an immediate end.
    Pipe err;
    int child_out = -1;
    int out_read = -1;
    switch (options.output) {
    case Output::pipe: {
        Pipe p;
        child_out = p.write;
        out_read = p.read;
        break;
    }
    case Output::full_device:
        child_out = open("/dev/full", O_WRONLY | O_CLOEXEC);
        check(child_out >= 0, "open /dev/full");
        break;
    case Output::closed:
        break;
    case Output::reader_gone: {
        Pipe p;
        child_out = p.write;
        // With no reader left, writes fail with EPIPE. An ignored SIGPIPE stays ignored across
        // exec, so the program is not killed by it unless it changes that itself.
        close(p.read);
        break;
    }
    }

    int child_err = -1;
    if (options.error == Output::full_device) {
        child_err = open("/dev/full", O_WRONLY | O_CLOEXEC);
        check(child_err >= 0, "open /dev/full");
    }

    // Built before the fork: the child only execs.
    const std::vector<std::string> words = command_words(path, arguments);
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    // These pointers reach into `words`, which must stay unchanged until the exec.
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);

    const pid_t pid = fork();
    check(pid >= 0, "fork");
    if (pid == 0) {
        // Only a session leader without a controlling terminal can take one with TIOCSCTTY, so
        // this comes first.
        setsid();
        if (options.input == Input::terminal) {
            child_in = open(slave_name.c_str(), O_RDWR);
            // _exit skips the exit handlers and buffered output copied from the parent. Status 126
            // means the terminal could not be set up, 127 that the exec failed.
            if (child_in < 0 || ioctl(child_in, TIOCSCTTY, 0) != 0) _exit(126);
        }
        if (child_in >= 0) {
            dup2(child_in, STDIN_FILENO);
        } else {
            close(STDIN_FILENO);
        }
        if (child_out >= 0) {
            dup2(child_out, STDOUT_FILENO);
        } else {
            close(STDOUT_FILENO);
        }
        switch (options.error) {
        case Output::pipe:
            dup2(err.write, STDERR_FILENO);
            break;
        case Output::full_device:
            dup2(child_err, STDERR_FILENO);
            break;
        case Output::closed:
        case Output::reader_gone:
            close(STDERR_FILENO);
            break;
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (options.input != Input::terminal) close_fd(child_in);
    // Our copies of the writing ends must go, or the reads below would never reach end of stream.
    close_fd(child_out);
    close_fd(child_err);
    close_fd(err.write);

    std::string_view pending = input;
    bool typing = options.input != Input::terminal;
    // The loop closes the feed only after a write, so an empty input has to be ended here.
    if (feed >= 0 && options.input == Input::pipe && pending.empty()) close_fd(feed);
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + options.timeout;
    const auto delayed_until = start + options.input_delay;
    const std::size_t undelayed =
        options.input == Input::pipe ? std::min(options.delay_after, input.size()) : input.size();

    while (out_read >= 0 || err.read >= 0) {
        const auto now = std::chrono::steady_clock::now();
        // With 10 bytes, `delay_after` 4 and a delay of 50 ms, the first write is capped at 4
        // bytes, the input is then held until 50 ms after the start, and the other 6 follow. With
        // no delay this is never true.
        const bool held = input.size() - pending.size() >= undelayed && now < delayed_until;
        std::vector<pollfd> fds;
        if (out_read >= 0) fds.push_back({out_read, POLLIN, 0});
        if (err.read >= 0) fds.push_back({err.read, POLLIN, 0});
        if (feed >= 0) {
            // POLLOUT is asked for only when there is something to send; an idle writable pipe
            // would wake poll at once on every pass.
            const bool sending = typing && !held && !pending.empty();
            fds.push_back({feed, static_cast<short>(POLLIN | (sending ? POLLOUT : 0)), 0});
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        if (left.count() <= 0) {
            kill(pid, SIGKILL);
            run.timed_out = true;
            break;
        }
        long long wait = std::min<long long>(left.count(), 100);
        if (held) {
            const auto until = std::chrono::duration_cast<std::chrono::milliseconds>(delayed_until - now);
            // The cast rounds down, so 0.4 ms left would give a wait of 0 and a busy loop; the
            // extra millisecond prevents that.
            wait = std::min<long long>(wait, until.count() + 1);
        }
        if (poll(fds.data(), fds.size(), static_cast<int>(wait)) < 0 && errno != EINTR) break;
        // The list is a snapshot. A stream closed during this pass is -1 by then and matches no
        // entry.
        for (const pollfd& p : fds) {
            if (p.revents == 0) continue;
            if (p.fd == out_read) {
                // The inner min keeps the unsigned subtraction from wrapping. With a limit of 100
                // and 60 bytes taken, room is 40; with a limit of 0 the pipe closes at the first
                // event.
                const std::size_t room = options.output_taken - std::min(options.output_taken, run.out.size());
                if (room == 0 || !drain(out_read, &run.out, room)) close_fd(out_read);
                // The reader goes away as soon as it has had its fill.
                if (out_read >= 0 && run.out.size() >= options.output_taken) close_fd(out_read);
            }
            if (p.fd == err.read && !drain(err.read, &run.err)) close_fd(err.read);
            if (p.fd == feed) {
                if ((p.revents & POLLOUT) != 0) {
                    const std::size_t sent = input.size() - pending.size();
                    const std::size_t most = sent < undelayed ? undelayed - sent : pending.size();
                    const ssize_t n = write(feed, pending.data(), most);
                    if (n > 0) pending.remove_prefix(static_cast<std::size_t>(n));
                    // A real error, such as EPIPE after the program closed its input, drops the
                    // rest so that the feed can be closed.
                    if (n < 0 && errno != EINTR && errno != EAGAIN) pending = {};
                    if (pending.empty() && options.input == Input::pipe) close_fd(feed);
                }
                // A terminal echoes what is typed: read and forget it.
                if (feed >= 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0 && options.input == Input::terminal) {
                    if (!drain(feed, nullptr)) close_fd(feed);
                } else if (feed >= 0 && (p.revents & (POLLHUP | POLLERR)) != 0) {
                    // Left open, a pipe without a reader would report its error on every poll.
                    close_fd(feed);
                }
            }
        }
        // The whole output is searched because the prompt may arrive split over two reads.
        if (!typing && run.out.find(first_prompt_end) != std::string::npos) typing = true;
    }

    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    // The parts need no carry: 0.7 s user and 0.6 s system add up to 1300000 microseconds.
    run.cpu_time = std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    if (WIFEXITED(status)) {
        run.exited = true;
        run.exit_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.signal = WTERMSIG(status);
    }
    if (slave >= 0) {
        termios settings{};
        // Read before the master end closes, since that hangs the terminal up.
        if (tcgetattr(slave, &settings) == 0) run.suspend_char_after = settings.c_cc[VSUSP];
    }
    close_fd(slave);
    close_fd(feed);
    close_fd(out_read);
    close_fd(err.read);
    close_fd(child_in);
    return run;
}

}  // namespace testing_support
