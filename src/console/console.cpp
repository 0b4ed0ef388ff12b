#include "console/console.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace console {

namespace {

constexpr std::string_view line_end = "\r\n";
constexpr char start_blank = ' ';

// The 12-character record field: magnitude digits, a minus sign against
// them when negative, blanks on the left. INT32_MIN fits (11 characters).
std::array<char, record_int_width> record_field(std::int32_t value) {
    std::array<char, record_int_width> field;
    field.fill(' ');
    std::int64_t magnitude = value;
    const bool negative = magnitude < 0;
    if (negative) magnitude = -magnitude;
    std::size_t at = field.size();
    do {
        field[--at] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) field[--at] = '-';
    return field;
}

// The texts of a record are short (64 bytes at most in this program), and
// a call to the library's memcpy costs more than their copy: blocks of 16,
// 8, 4 and 1 bytes, the last block overlapping the one before it.
void copy_short(char* to, const char* from, std::size_t n) {
    if (n >= 16) {
        std::size_t done = 0;
        for (; done + 16 <= n; done += 16) std::memcpy(to + done, from + done, 16);
        if (done < n) std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else {
        for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
    }
}

}  // namespace

void Console::append(std::string_view bytes) {
    if (bytes.size() > line_.size() - line_length_) [[unlikely]] {
        append_in_pieces(bytes);
        return;
    }
    copy_short(line_.data() + line_length_, bytes.data(), bytes.size());
    line_length_ += bytes.size();
}

// Never reached by this program's records; a longer line goes out in
// pieces rather than losing bytes.
void Console::append_in_pieces(std::string_view bytes) {
    while (bytes.size() > line_.size() - line_length_) {
        const std::size_t n = line_.size() - line_length_;
        copy_short(line_.data() + line_length_, bytes.data(), n);
        send(Stream::output, {line_.data(), line_.size()});
        line_length_ = 0;
        bytes.remove_prefix(n);
    }
    copy_short(line_.data() + line_length_, bytes.data(), bytes.size());
    line_length_ += bytes.size();
}

void Console::send(Stream stream, std::string_view bytes) {
    if (platform_.write_all(stream, bytes)) return;
    if (stream == Stream::output) {
        // Nothing more can reach the user; say so where it still can.
        std::array<char, output_failed_message.size() + line_end.size()> message{};
        std::copy(output_failed_message.begin(), output_failed_message.end(), message.begin());
        std::copy(line_end.begin(), line_end.end(), message.begin() + output_failed_message.size());
        platform_.write_all(Stream::error, {message.data(), message.size()});
        platform_.end_run(exit_status::output_failed);
    }
    // A failing standard error has nowhere to be reported.
}

void Console::send_line() {
    std::string_view line{line_.data(), line_length_};
    line_length_ = 0;
    line_open_ = false;
    send(Stream::output, line);
}

void Console::WRITE_RECORD(std::initializer_list<Item> items) {
    bool blank_due = true;
    bool after_integer = false;
    for (const Item& item : items) {
        if (item.is_integer()) {
            const auto field = record_field(item.value());
            append({field.data(), field.size()});
            after_integer = true;
        } else {
            if (blank_due || after_integer) append({&start_blank, 1});
            append(item.text());
            after_integer = false;
        }
        blank_due = false;
    }
    if (items.size() == 0 && !line_open_) append({&start_blank, 1});
    append(line_end);
    send_line();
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

void Console::STOP_RUN(std::string_view message) { stop_run(message, exit_status::done); }

void Console::stop_run(std::string_view message, int status) {
    if (line_open_) send_line();
    // The message and its line end in one write; it is at most one short line.
    std::array<char, 254> text{};
    const std::size_t n = std::min(message.size(), text.size() - line_end.size());
    std::copy_n(message.data(), n, text.data());
    std::copy(line_end.begin(), line_end.end(), text.data() + n);
    send(Stream::error, {text.data(), n + line_end.size()});
    platform_.end_run(status);
}

}  // namespace console
