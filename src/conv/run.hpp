// The run of kestrin-conv: the input files (or standard input) read line by
// line in constant memory, each line converted, the output buffered.
#pragma once

#include "conv/options.hpp"
#include "platform/platform.hpp"

#include <string_view>
#include <vector>

namespace conv {

/// Exit statuses.
namespace exit_status {
inline constexpr int all_converted = 0;
inline constexpr int some_failed = 1;
inline constexpr int trouble = 2;  ///< usage, a file that cannot be read, output that cannot be written
}  // namespace exit_status

/// Converts every line of `files` ("-" is standard input; none means
/// standard input) to standard output, with a message on standard error for
/// every line that does not convert and for every file that cannot be
/// read (a message that standard error does not take is lost, and changes
/// nothing else). Output is flushed before every read of input (so a terminal sees
/// each answer before the program waits) and at the end. Returns the exit
/// status. When the reader of standard output has gone (a closed pipe) the
/// run ends at once, quietly, with the status earned so far; any other
/// failure of output ends it at once with status 2 and a message.
int run(const Options& options, const std::vector<std::string_view>& files, platform::Platform& platform);

/// Says on standard error, as the run does, that standard output could not
/// be written; the status to end with (2).
int output_failure(platform::Platform& platform);

}  // namespace conv
