// What kestrin does with its command line. Without arguments it runs the
// dialogue; --help and --version answer and end; anything else is refused,
// since the positions come on standard input.
#pragma once

#include "platform/platform.hpp"
#include "platform/system_platform.hpp"

#include <span>
#include <string_view>

namespace dialogue {

/// Exit status of a command line that kestrin does not take (EX_USAGE).
inline constexpr int usage_status = 64;

/// What the arguments ask for.
enum class Request {
    dialogue,  ///< no arguments: the dialogue, every byte as ever
    help,      ///< --help, or the system's own help switch (/? on Windows)
    version,   ///< --version
    refused,   ///< anything else
};

/// Reads the arguments (the program name left out). `native_help` tells the
/// system's own help switch.
Request read_command_line(std::span<const std::string_view> arguments, bool (*native_help)(std::string_view));

/// Answers a request other than the dialogue and ends the run: the usage
/// text or the name and version on standard output (status 0, or 1 when it
/// cannot be written), or one line on standard error and status 64. Every
/// line ends in the platform's line end; the usage text names the manual in
/// the form `manuals` gives.
[[noreturn]] void answer(platform::Platform& platform, Request request, platform::Manuals manuals);

}  // namespace dialogue
