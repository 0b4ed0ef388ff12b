// Runs a built program as a user or a script would, with standard input a
// pipe, a regular file or a pseudo-terminal, and captures the exact bytes of
// its standard output and standard error and how it ended.
#pragma once

#include <chrono>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

enum class Input {
    pipe,       ///< a pipe, written and then closed
    file,       ///< a regular file holding the input
    terminal,   ///< a pseudo-terminal; the input is typed once the first prompt is out
    closed,     ///< file descriptor 0 closed
    directory,  ///< a directory opened for reading
};

enum class Output {
    pipe,         ///< captured
    full_device,  ///< /dev/full: every write fails
    closed,       ///< file descriptor 1 closed
    reader_gone,  ///< a pipe whose reading end is closed before the program starts
};

struct RunOptions {
    Input input = Input::pipe;
    Output output = Output::pipe;
    /// Standard error: captured (pipe), or /dev/full, or closed.
    Output error = Output::pipe;
    std::chrono::milliseconds timeout{10000};
    /// For Input::pipe: the program's end of the pipe is non-blocking, so
    /// that its reads find no data yet rather than wait.
    bool nonblocking_input = false;
    /// For Input::pipe: only the first `delay_after` bytes of the input are
    /// written at once, the rest once `input_delay` has passed since the start.
    std::chrono::milliseconds input_delay{0};
    std::size_t delay_after = 0;
    /// For Output::pipe: the reader of standard output goes away (closes its
    /// end) once it has taken this many bytes.
    std::size_t output_taken = std::numeric_limits<std::size_t>::max();
};

struct ProgramRun {
    std::string out;
    std::string err;
    bool exited = false;  ///< ended by exit (else by a signal, or killed at the timeout)
    int exit_status = -1;
    int signal = 0;
    bool timed_out = false;
    /// For Input::terminal: the terminal's suspend character after the run.
    int suspend_char_after = -1;
    /// Processor time the program used, user and system.
    std::chrono::microseconds cpu_time{0};
};

/// Whether this system's runner can set the program's streams up as
/// `options` asks (all of them everywhere but Windows, which has no
/// pseudo-terminal and no /dev/full, and captures standard error always).
bool can_run(const RunOptions& options);

/// The path of the built kestrin.
std::string kestrin_path();

/// The words that start the program at `path` with `arguments` on this
/// system: the emulator first when the program is built for another
/// architecture.
std::vector<std::string> command_words(const std::string& path, const std::vector<std::string>& arguments);

/// Runs the program at `path` with `arguments` on `input` and waits for it
/// to end (killing it after the timeout).
ProgramRun run_program(const std::string& path, const std::vector<std::string>& arguments, std::string_view input,
                       RunOptions options = {});

/// Runs kestrin, without arguments, on `input`.
ProgramRun run_kestrin(std::string_view input, RunOptions options = {});

}  // namespace testing_support
