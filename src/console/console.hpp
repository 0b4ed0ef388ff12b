// The console of the dialogue: the only writer of the program (records,
// prompts, the closing message) and the door to its only reader.
//
// Every finished line goes out at once, in one write. A prompt leaves the
// line open so that the answer follows it; before each read the open prompt
// is sent on its own when standard input is a character device, and kept
// open (to be continued by the next output) when it is a file or a pipe.
// A write to standard output that fails ends the run: a diagnostic on
// standard error and exit status `exit_status::output_failed`.
#pragma once

#include "console/reader.hpp"
#include "grid/int_field.hpp"
#include "platform/platform.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

namespace console {

/// Exit statuses of a run.
namespace exit_status {
inline constexpr int done = 0;           ///< ended by a closing message
inline constexpr int output_failed = 1;  ///< standard output could not be written
inline constexpr int input_failed = 2;   ///< standard input could not be read
}  // namespace exit_status

/// The messages of a run that ends on a failing stream (one line each on
/// standard error, like the closing messages).
inline constexpr std::string_view output_failed_message = " Ecriture impossible sur la sortie standard ";
inline constexpr std::string_view input_failed_message = " Lecture impossible sur l'entree standard ";

/// Width of the field an integer item takes in a record.
inline constexpr std::size_t record_int_width = 12;

/// One item of a record: a text written byte for byte, or a 32-bit integer
/// laid out right-aligned in its 12-character field.
class Item {
public:
    constexpr Item(std::string_view text) : text_(text) {}
    constexpr Item(const char* text) : text_(text) {}
    constexpr Item(std::int32_t value) : value_(value), is_integer_(true) {}

    constexpr bool is_integer() const { return is_integer_; }
    constexpr std::string_view text() const { return text_; }
    constexpr std::int32_t value() const { return value_; }

private:
    std::string_view text_;
    std::int32_t value_ = 0;
    bool is_integer_ = false;
};

class Console {
public:
    explicit Console(platform::Platform& platform) : platform_(platform), reader_(platform) {}
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    /// Writes one record: the start blank, the items side by side, CR LF,
    /// sent in one write. On an open prompt line the record continues it
    /// (an empty record then only ends the line).
    void WRITE_RECORD(std::initializer_list<Item> items = {});

    /// Puts `text` on the output line and leaves the line open; sends nothing.
    void WRITE_PROMPT(std::string_view text);

    /// Sends an open prompt line, without a line end, when standard input
    /// is a character device (tested once, at the first call; a terminal
    /// gets its suspend key released then, before anything is sent).
    void FLUSH_PROMPT();

    /// Reads one value from standard input (after FLUSH_PROMPT) by the free
    /// form of the reader; returns its status.
    std::int32_t READ_REAL(double& value);

    /// Ends the run: an open line is sent as it is, `message` and CR LF go
    /// to standard error, exit status 0.
    [[noreturn]] void STOP_RUN(std::string_view message);

    /// STOP_RUN with another exit status, for a run that ends on a failure.
    [[noreturn]] void end_run_with(std::string_view message, int status);

private:
    void append(std::string_view bytes);
    void append_integer(std::int32_t value);
    [[gnu::noinline]] void append_in_pieces(std::string_view bytes);
    void send_line();
    void send(platform::Stream stream, std::string_view bytes);

    platform::Platform& platform_;
    Reader reader_;
    // Two prompts and a record fit with room to spare; a longer line is
    // sent in pieces rather than cut.
    std::array<char, 256> line_{};
    std::size_t line_length_ = 0;
    bool line_open_ = false;
    enum class Device { untested, character, other } input_device_ = Device::untested;
};

// Inline, with append, so that a record's texts, whose lengths are mostly
// known where it is written, are copied without a loop over them.
inline void Console::WRITE_RECORD(std::initializer_list<Item> items) {
    constexpr std::string_view start_blank = " ";
    bool blank_due = true;
    for (const Item& item : items) {
        if (item.is_integer()) {
            append_integer(item.value());
            blank_due = true;  // the start blank is spent; a text after an integer is set apart by one
        } else {
            if (blank_due) append(start_blank);
            append(item.text());
            blank_due = false;
        }
    }
    if (items.size() == 0 && !line_open_) append(start_blank);
    append("\r\n");
    send_line();
}

inline void Console::append(std::string_view bytes) {
    if (bytes.size() > line_.size() - line_length_) [[unlikely]] {
        append_in_pieces(bytes);
        return;
    }
    std::copy_n(bytes.data(), bytes.size(), line_.data() + line_length_);
    line_length_ += bytes.size();
}

}  // namespace console
