// The platform of the real programs: the process's own standard streams and
// the system's files. One source per system implements it
// (system_platform_posix.cpp: file descriptors, open, fstat, termios,
// sigaction, _exit; system_platform_win32.cpp: standard handles, CreateFile,
// ReadFile, WriteFile, GetFileType, ExitProcess); the build picks the one of
// its target, and nothing else knows which it is.
#pragma once

#include "platform/platform.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

class SystemPlatform final : public Platform {
public:
    /// Makes a closed pipe on an output stream a write that reports its
    /// reader gone, rather than a death by signal (on POSIX, by ignoring
    /// SIGPIPE; Windows fails the write anyway): the caller decides.
    SystemPlatform();

    InputChunk read_input(std::span<char> buffer) override;
    OpenedFile open_input(std::string_view name) override;
    WriteResult write(Stream stream, std::string_view bytes) override;
    bool input_is_character_device() override;
    void release_suspend_key() override;
    void reserve_output(std::size_t bytes) override;
    void release_output() override;

private:
    void finish_run(int status) override;

    // reserve_output's state (on Linux): not yet asked, reserving, or not
    // for this output; and the end of the space set aside.
    enum class Reserve : unsigned char { unknown, on, off };
    [[maybe_unused]] Reserve reserve_ = Reserve::unknown;
    [[maybe_unused]] std::uint64_t reserved_end_ = 0;
};

/// Whether `argument` is this system's own way of asking a command for its
/// usage besides --help (/? on Windows; none elsewhere).
bool is_native_help_switch(std::string_view argument);

/// Asks for a larger buffer on standard output when it is a pipe, so that a
/// program writing a large output and its reader work side by side rather
/// than in turns (Linux: 1 MiB, F_SETPIPE_SZ; elsewhere, or when the system
/// refuses, nothing changes). Bytes and their order are unaffected.
void widen_output_pipe();

/// The processors this process may run on (Linux: its affinity mask,
/// sched_getaffinity; Windows: the process affinity mask; elsewhere, what
/// the system says it has); at least 1.
int usable_cores();

/// How the programs' manuals come with them on this system.
enum class Manuals {
    man_pages,   ///< `man kestrin`, as the Debian package installs them
    html_files,  ///< kestrin.html and kestrin-conv.html beside the programs (the Windows zip)
};

/// This system's form of the manuals, which --help names.
Manuals manuals();

}  // namespace platform
