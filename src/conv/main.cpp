#include "conv/options.hpp"
#include "conv/run.hpp"
#include "platform/system_platform.hpp"

#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// A text of '\n'-ended lines with the platform's line ends.
std::string native_lines(std::string_view text, std::string_view line_end) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') {
            out += line_end;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    platform::SystemPlatform platform;
    conv::CommandLine cl = conv::parse_command_line(argc - 1, argv + 1);
    // The system's own way of asking for help (/? on Windows) asks too.
    for (int i = 1; i < argc; ++i) {
        if (platform::is_native_help_switch(argv[i])) cl.action = conv::CommandLine::Action::help;
    }
    // Help and version to a reader that leaves early (| head -1) are done;
    // to one that fails, they say so, as the run does.
    auto status_of = [&](platform::WriteResult written) {
        return written == platform::WriteResult::failed ? conv::output_failure(platform)
                                                        : conv::exit_status::all_converted;
    };
    switch (cl.action) {
    case conv::CommandLine::Action::help:
        platform.end_run(status_of(platform.write(
            platform::Stream::output, native_lines(conv::help_text(platform::manuals()), platform.line_end()))));
    case conv::CommandLine::Action::version:
        platform.end_run(status_of(platform.write(
            platform::Stream::output, native_lines(std::string(conv::version_text()) + "\n", platform.line_end()))));
    case conv::CommandLine::Action::usage_error: {
        const std::string message = "kestrin-conv: " + std::string(cl.error) + " : " + std::string(cl.culprit) +
                                    "\nEssayez kestrin-conv --help.\n";
        static_cast<void>(platform.write_all(platform::Stream::error, native_lines(message, platform.line_end())));
        platform.end_run(conv::exit_status::trouble);
    }
    case conv::CommandLine::Action::convert:
        break;
    }
    if (cl.options.jobs == 0) cl.options.jobs = platform::usable_cores();
    // For tests only: pieces of work as small as a few bytes, to cut
    // inputs everywhere; not a user's setting.
    if (const char* chunk = std::getenv("KESTRIN_CONV_TRANCHE")) {
        const std::string_view text(chunk);
        std::size_t bytes = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), bytes);
        if (error == std::errc{} && end == text.data() + text.size()) cl.options.chunk_bytes = bytes;
    }
    platform::widen_output_pipe();
    platform.end_run(conv::run(cl.options, cl.files, platform));
}
