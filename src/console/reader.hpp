// READ_REAL's free form: one value from standard input per call.
//
// Accepted: decimal numbers with an optional exponent (letter E, D or Q in
// either case, or a bare sign after the digits: 4.5+1 is 45), the words
// inf, infinity and nan with an optional sign, null values (a comma), the
// slash, repeat counts (3*45), pairs ((45, 5) gives 45). Logical values and
// quoted texts are recognised in order to be refused. Only the first value
// of a line counts; the rest of the line is dropped.
//
// Numbers are correctly rounded (nearest, ties to even) whatever their
// length: the first 800 significant digits are kept, with a mark for any
// non-zero digit after them, which decides every halfway case. Exponents
// of any size saturate. Overflow gives status 64 and the signed infinity;
// underflow gives the nearest subnormal or a signed zero, status 0.
//
// Memory is fixed: one input buffer and one digit buffer, whatever the
// length of a line or of a quoted text.
#pragma once

#include "platform/platform.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

namespace console {

/// The statuses of a read. Callers test only the sign; the values are part
/// of the behaviour all the same.
namespace status {
inline constexpr std::int32_t ok = 0;             ///< a value was stored, or none was given
inline constexpr std::int32_t end_of_input = -1;  ///< input ended before a value
inline constexpr std::int32_t read_failed = 39;   ///< reading failed for another reason than its end
inline constexpr std::int32_t malformed = 59;     ///< the text breaks the rules of the free form
inline constexpr std::int32_t no_double = 64;     ///< well-formed text that gives no double
}  // namespace status

class Reader {
public:
    explicit Reader(platform::Platform& platform) : platform_(platform) {}
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    /// Reads one value into `value` and returns its status. Starts on a
    /// fresh line (the rest of the previous call's line is dropped). On a
    /// character device a line that begins with control-Z is end of input.
    /// `value` is written only as the free form says: a number read, the
    /// first number of a pair, the signed infinity of an overflow.
    std::int32_t read_real(double& value, bool character_device);

private:
    struct Token;

    // What the next position of the input holds: a byte of the current
    // line (0..255), or one of these marks.
    static constexpr int end_of_line = -1;
    static constexpr int end_of_data = -2;
    static constexpr int failure = -3;

    int peek();
    void advance();
    int next();
    bool fill(std::size_t count);
    bool refill(std::size_t count);
    int skip_blanks();
    bool drop_line();

    bool plain_number(double& value);
    std::int32_t read_item(double& value, int c, bool in_pair);
    void scan_token(Token& token);
    static bool take(Token& token, int c);
    static bool malformed(Token& token);
    static bool known_word(const Token& token);
    std::int32_t read_quoted(int mark);
    std::int32_t store(double& value, double read, bool in_pair);
    std::int32_t finish_pair();

    platform::Platform& platform_;
    std::array<char, 1 << 16> buffer_;
    std::size_t position_ = 0;
    std::size_t length_ = 0;
    std::size_t width_ = 0;  // bytes the last peek looked at (2 for CR LF)
    int input_over_ = 0;     // end_of_data or failure once the input has no more bytes
    bool at_line_start_ = true;
    bool character_device_ = false;
};

}  // namespace console
