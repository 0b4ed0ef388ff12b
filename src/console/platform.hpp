// The one seam between the console and the world: the three streams, the
// character-device test, the terminal settings and the end of the process.
// The program runs on file descriptors (SystemPlatform); tests, benchmarks
// and fuzz targets run the same console and dialogue on memory
// (MemoryPlatform), where the end of a run must not end the process.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <span>
#include <string_view>

namespace console {

/// The two output streams.
enum class Stream { output, error };

/// What one read of standard input gave.
struct InputChunk {
    enum class Kind {
        bytes,   ///< `count` bytes (at least one) were delivered
        end,     ///< end of input: no more bytes, or a broken pipe
        failed,  ///< reading failed for another reason (or standard input is unusable)
    };
    Kind kind;
    std::size_t count;
};

class Platform {
public:
    virtual ~Platform() = default;

    /// Blocks until at least one byte of standard input is in `buffer`, or
    /// reports its end or a failure. An interrupted or not-yet-ready read
    /// is waited out, never reported.
    virtual InputChunk read_input(std::span<char> buffer) = 0;

    /// Writes all of `bytes` to `stream`: one write where the stream takes
    /// it whole, partial writes and interruptions continued. False when the
    /// stream fails; nothing is reported anywhere.
    virtual bool write_all(Stream stream, std::string_view bytes) = 0;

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
};

}  // namespace console
