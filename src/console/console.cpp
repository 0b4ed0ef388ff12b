#include "console/console.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

namespace console {

namespace {

constexpr std::string_view line_end = "\r\n";

}  // namespace

// Never reached by this program's records; a longer line goes out in
// pieces rather than losing bytes.
void Console::append_in_pieces(std::string_view bytes) {
    while (bytes.size() > line_.size() - line_length_) {
        const std::size_t n = line_.size() - line_length_;
        std::copy_n(bytes.data(), n, line_.data() + line_length_);
        send(platform::Stream::output, {line_.data(), line_.size()});
        line_length_ = 0;
        bytes.remove_prefix(n);
    }
    std::copy_n(bytes.data(), bytes.size(), line_.data() + line_length_);
    line_length_ += bytes.size();
}

void Console::send(platform::Stream stream, std::string_view bytes) {
    if (platform_.write_all(stream, bytes)) return;
    if (stream == platform::Stream::output) {
        // Nothing more can reach the user; say so where it still can.
        std::array<char, output_failed_message.size() + line_end.size()> message{};
        std::copy(output_failed_message.begin(), output_failed_message.end(), message.begin());
        std::copy(line_end.begin(), line_end.end(), message.begin() + output_failed_message.size());
        platform_.write_all(platform::Stream::error, {message.data(), message.size()});
        platform_.end_run(exit_status::output_failed);
    }
    // A failing standard error has nowhere to be reported.
}

void Console::send_line() {
    std::string_view line{line_.data(), line_length_};
    line_length_ = 0;
    line_open_ = false;
    send(platform::Stream::output, line);
}

// The record field is the integer field of the reference texts with no
// zero padding: digits, a minus sign against them, blanks on the left.
void Console::append_integer(std::int32_t value) {
    std::array<char, record_int_width> field{};
    kestrin::grid::PUT_INT_FIELD(field, 1, static_cast<int>(field.size()), 1, value);
    append({field.data(), field.size()});
}

void Console::WRITE_PROMPT(std::string_view text) {
    append(text);
    line_open_ = true;
}

void Console::FLUSH_PROMPT() {
    if (input_device_ == Device::untested) {
        input_device_ = platform_.input_is_character_device() ? Device::character : Device::other;
        if (input_device_ == Device::character) platform_.release_suspend_key();
    }
    if (input_device_ == Device::character && line_open_) send_line();
}

std::int32_t Console::READ_REAL(double& value) {
    FLUSH_PROMPT();
    return reader_.read_real(value, input_device_ == Device::character);
}

void Console::STOP_RUN(std::string_view message) { end_run_with(message, exit_status::done); }

void Console::end_run_with(std::string_view message, int status) {
    if (line_open_) send_line();
    // The message and its line end in one write; it is at most one short line.
    std::array<char, 254> text{};
    const std::size_t n = std::min(message.size(), text.size() - line_end.size());
    std::copy_n(message.data(), n, text.data());
    std::copy(line_end.begin(), line_end.end(), text.data() + n);
    send(platform::Stream::error, {text.data(), n + line_end.size()});
    platform_.end_run(status);
}

}  // namespace console
