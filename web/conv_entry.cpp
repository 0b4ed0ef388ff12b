// The web page's file conversion: kestrin-conv's own run on streams that
// the page's JavaScript supplies (web/tools/convert_api.js), beside the npm
// package's entry points (js/kestrin_wasm.cpp) in the page's module. The npm
// package itself links the library alone.
#include "conv/options.hpp"
#include "conv/run.hpp"
#include "platform/platform.hpp"

#include <emscripten/em_js.h>
#include <emscripten/em_macros.h>

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>

// The JavaScript side of a conversion run (web/tools/convert_api.js sets Module.kestrinIo
// for the length of one call): the next bytes of input into the heap, and
// the bytes each stream writes out of it.
EM_JS(int, kestrin_io_read, (char* into, int capacity), { return Module.kestrinIo.read(into, capacity); });
EM_JS(void, kestrin_io_write, (int stream, const char* bytes, int count),
      { Module.kestrinIo.write(stream, bytes, count); });

namespace {

// kestrin-conv's run on streams that the JavaScript caller supplies: the
// text to convert as standard input, standard output and standard error
// handed back as they are written, LF line ends. Never a terminal, no
// named file; a run never ends the process.
class JsPlatform final : public platform::Platform {
public:
    JsPlatform() : Platform("\n") {}

    platform::InputChunk read_input(std::span<char> buffer) override {
        const auto capacity = static_cast<int>(std::min<std::size_t>(buffer.size(), 1 << 20));
        const int n = kestrin_io_read(buffer.data(), capacity);
        if (n > 0) return {platform::InputChunk::Kind::bytes, static_cast<std::size_t>(n)};
        return {n == 0 ? platform::InputChunk::Kind::end : platform::InputChunk::Kind::failed, 0};
    }
    platform::OpenedFile open_input(std::string_view /*name*/) override {
        return {nullptr, platform::OpenFailure::not_found};
    }
    platform::WriteResult write(platform::Stream stream, std::string_view bytes) override {
        kestrin_io_write(stream == platform::Stream::output ? 1 : 2, bytes.data(), static_cast<int>(bytes.size()));
        return platform::WriteResult::written;
    }
    bool input_is_character_device() override { return false; }
    void release_suspend_key() override {}

private:
    void finish_run(int /*status*/) override {}
};

// What kestrin-conv's command line gave, kept for kestrin_usage_*.
conv::CommandLine last_command_line;

}  // namespace

extern "C" {

/// kestrin-conv on `argc` arguments (its options; no file) and the input
/// that Module.kestrinIo.read gives: its exit status 0..2, or -1 for a
/// usage error, -2 for --help or --version, -3 for a file named (then
/// kestrin_usage_error and kestrin_usage_culprit say what).
EMSCRIPTEN_KEEPALIVE int kestrin_convert(int argc, const char* const* argv) {
    last_command_line = conv::parse_command_line(argc, argv);
    switch (last_command_line.action) {
    case conv::CommandLine::Action::usage_error:
        return -1;
    case conv::CommandLine::Action::help:
    case conv::CommandLine::Action::version:
        return -2;
    case conv::CommandLine::Action::convert:
        break;
    }
    if (!last_command_line.files.empty()) return -3;
    JsPlatform platform;
    return conv::run(last_command_line.options, {}, platform);
}

/// What kestrin-conv's command line says of `argc` arguments, without
/// converting anything: kestrin_usage_error and kestrin_usage_culprit then
/// tell (an empty error for arguments it takes).
EMSCRIPTEN_KEEPALIVE void kestrin_check_options(int argc, const char* const* argv) {
    last_command_line = conv::parse_command_line(argc, argv);
}

EMSCRIPTEN_KEEPALIVE const char* kestrin_usage_error() { return last_command_line.error.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t kestrin_usage_error_length() { return last_command_line.error.size(); }
EMSCRIPTEN_KEEPALIVE const char* kestrin_usage_culprit() {
    return last_command_line.files.empty() ? last_command_line.culprit.data() : last_command_line.files[0].data();
}
EMSCRIPTEN_KEEPALIVE std::size_t kestrin_usage_culprit_length() {
    return last_command_line.files.empty() ? last_command_line.culprit.size() : last_command_line.files[0].size();
}

}  // extern "C"
