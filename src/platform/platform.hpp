// The one seam between the programs and the world: the three standard
// streams, files opened by name, the character-device test, the terminal
// settings, the line end of text and the end of the process. The programs
// run on the system's own (SystemPlatform, one source per system); tests,
// benchmarks and fuzz targets run the same code on memory, where the end of
// a run must not end the process.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <span>
#include <string_view>

namespace platform {

/// The two output streams.
enum class Stream { output, error };

/// What one read of an input (standard input or a named file) gave.
struct InputChunk {
    enum class Kind {
        bytes,   ///< `count` bytes (at least one) were delivered
        end,     ///< end of input: no more bytes, or a broken pipe
        failed,  ///< reading failed for another reason (or the input is unusable)
    };
    Kind kind;
    std::size_t count;
};

/// What writing to an output stream gave.
enum class WriteResult {
    written,      ///< every byte was taken
    reader_gone,  ///< the stream is a pipe (or socket) whose reading end has closed
    failed,       ///< the write failed for another reason (a full device, a closed stream...)
};

/// Why a named file could not be opened.
enum class OpenFailure {
    not_found,       ///< no such file, or a directory on its path missing
    access_refused,  ///< the file or a directory on its path may not be read
    directory,       ///< the name is a directory's
    other,           ///< anything else (too many open files, a device error...)
};

/// A file opened by name for reading, closed when destroyed.
class InputFile {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    InputFile(InputFile&&) = delete;
    InputFile& operator=(InputFile&&) = delete;
    virtual ~InputFile() = default;

    /// Blocks until at least one byte is in `buffer`, or reports the end or
    /// a failure; an interrupted read is waited out, never reported.
    virtual InputChunk read(std::span<char> buffer) = 0;
};

/// What opening a named file gave: the file, or why there is none.
struct OpenedFile {
    std::unique_ptr<InputFile> file;           ///< null when the open failed
    OpenFailure failure = OpenFailure::other;  ///< the reason, when `file` is null
};

class Platform {
public:
    /// `line_end` is the line end of text on this platform (LF, or CR LF);
    /// it must outlive the platform.
    explicit Platform(std::string_view line_end) : line_end_(line_end) {}
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;
    Platform(Platform&&) = delete;
    Platform& operator=(Platform&&) = delete;
    virtual ~Platform() = default;

    /// The line end of text files here: LF, or CR LF (Windows). The dialogue
    /// ends its records in CR LF whatever this says; everything else written
    /// as text ends its lines in this.
    std::string_view line_end() const { return line_end_; }

    /// Blocks until at least one byte of standard input is in `buffer`, or
    /// reports its end or a failure. An interrupted or not-yet-ready read
    /// is waited out, never reported.
    virtual InputChunk read_input(std::span<char> buffer) = 0;

    /// Opens the file called `name` (as the command line gave it) for reading.
    virtual OpenedFile open_input(std::string_view name) = 0;

    /// Writes all of `bytes` to `stream`: one write where the stream takes
    /// it whole, partial writes and interruptions continued. Says whether
    /// the stream took them, or lost its reader, or failed otherwise;
    /// nothing is reported anywhere.
    virtual WriteResult write(Stream stream, std::string_view bytes) = 0;

    /// write, for callers to whom a lost reader is one more failure.
    bool write_all(Stream stream, std::string_view bytes) { return write(stream, bytes) == WriteResult::written; }

    /// Before a large output written in bulk: asks the system to set aside
    /// the disk space of standard output's next `bytes` when it is a
    /// regular file written at its end, so that each write need not find
    /// its blocks (Linux: fallocate, a few MiB ahead, the file's size
    /// unchanged). Advisory: what is written, and what write reports, are
    /// the same with it or without; elsewhere it does nothing.
    virtual void reserve_output(std::size_t bytes) { static_cast<void>(bytes); }

    /// Gives back the space reserve_output set aside beyond the bytes
    /// written; the run calls it when the bulk output ends, and ending the
    /// run does it too.
    virtual void release_output() {}

    /// Whether standard input is a character device (a console, a terminal).
    /// Asked once per run.
    virtual bool input_is_character_device() = 0;

    /// When standard input is a terminal, makes its suspend key an ordinary
    /// byte (so the control-Z the banner speaks of reaches the reader) until
    /// the run ends; the terminal's settings come back on every way out.
    /// Does nothing for other input.
    virtual void release_suspend_key() = 0;

    /// Ends the run with this exit status, after giving the terminal its
    /// settings back. Never returns to the caller.
    [[noreturn]] void end_run(int status) {
        finish_run(status);
        std::abort();  // a platform whose finish_run returns is broken
    }

private:
    /// Ends the process, or unwinds the run (memory platforms); must not return.
    virtual void finish_run(int status) = 0;

    std::string_view line_end_;
};

}  // namespace platform
