#include "console/reader.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <system_error>

namespace console {

namespace {

constexpr int control_z = 0x1A;

// Significant digits kept of a number. A value halfway between two doubles
// has at most 767 of them, so 800 digits and a mark for anything non-zero
// after them round every decimal exactly as its whole text would.
constexpr std::size_t kept_digits = 800;

// Beyond these decimal exponents every value overflows or underflows, and
// saturating there keeps any exponent text from overflowing an integer.
constexpr std::int64_t exponent_limit = std::int64_t{1} << 40;
constexpr std::int64_t overflow_exponent = 400;
constexpr std::int64_t underflow_exponent = -400;

// The longest accepted word, "infinity".
constexpr std::size_t longest_word = 8;

constexpr bool is_blank(int c) { return c == ' ' || c == '\t'; }
constexpr bool is_digit(int c) { return c >= '0' && c <= '9'; }
constexpr bool is_sign(int c) { return c == '+' || c == '-'; }
constexpr bool is_logical(int c) { return c == 'T' || c == 't' || c == 'F' || c == 'f'; }
constexpr bool is_quote(int c) { return c == '\'' || c == '"'; }
constexpr bool is_exponent_letter(int c) {
    return c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q';
}
constexpr bool is_word_letter(int c) { return c == 'I' || c == 'i' || c == 'N' || c == 'n'; }
// What ends a number token or a word (and is not part of it).
constexpr bool ends_token(int c) { return c < 0 || is_blank(c) || c == ',' || c == '/' || c == ')'; }
// Blanks skipped before a value; a CR that does not end the line counts.
constexpr bool is_skipped(int c) { return is_blank(c) || c == '\r' || c == '\n'; }

constexpr std::int64_t saturate(std::int64_t x) { return std::clamp(x, -exponent_limit, exponent_limit); }

}  // namespace

// One number token as it streams past: the checks of its characters and
// what is needed of it for the value, never the token itself.
struct Reader::Token {
    enum class Outcome { number, repeat, word, malformed };
    Outcome outcome = Outcome::number;
    bool form_ok = true;  // false: the characters pass but do not make a number

    // character rules
    bool digit_wanted = true;
    bool after_sign = false;
    bool period_seen = false;
    bool letter_seen = false;
    std::size_t length = 0;

    // the number's form
    enum class Phase { mantissa, exponent } phase = Phase::mantissa;
    bool negative = false;
    bool mantissa_digit_seen = false;
    bool only_digits = true;  // a repeat count must be a whole number
    std::size_t digit_count = 0;
    bool dropped_non_zero = false;
    std::int64_t point_exponent = 0;  // value = 0.digits x 10^(point_exponent + exponent)
    bool exponent_negative = false;
    bool exponent_sign_allowed = true;
    std::int64_t exponent = 0;
    std::array<char, kept_digits> digits;

    // a word
    std::array<char, longest_word> word;
    std::size_t word_length = 0;
    bool word_too_long = false;
};

// ---- the byte stream, line by line ----------------------------------------

// Asked before every byte: the bytes are nearly always there already, and
// only the refill is worth a call.
inline bool Reader::fill(std::size_t count) {
    if (length_ - position_ >= count) [[likely]]
        return true;
    return refill(count);
}

bool Reader::refill(std::size_t count) {
    while (length_ - position_ < count) {
        if (input_over_ != 0) return false;
        if (position_ > 0) {
            std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(position_),
                      buffer_.begin() + static_cast<std::ptrdiff_t>(length_), buffer_.begin());
            length_ -= position_;
            position_ = 0;
        }
        const platform::InputChunk chunk = platform_.read_input(std::span<char>(buffer_).subspan(length_));
        if (chunk.kind == platform::InputChunk::Kind::bytes) {
            length_ += chunk.count;
        } else {
            input_over_ = chunk.kind == platform::InputChunk::Kind::end ? end_of_data : failure;
        }
    }
    return true;
}

int Reader::peek() {
    width_ = 0;
    if (!fill(1)) {
        if (input_over_ == failure) return failure;
        // The last line counts as a line even without its line feed.
        return at_line_start_ ? end_of_data : end_of_line;
    }
    const int c = static_cast<unsigned char>(buffer_[position_]);
    width_ = 1;
    if (c == '\n') return end_of_line;
    if (c == '\r') {
        if (fill(2)) {
            if (buffer_[position_ + 1] == '\n') {
                width_ = 2;
                return end_of_line;
            }
        } else if (input_over_ == failure) {
            width_ = 0;
            return failure;  // a line feed may have been on its way
        }
    }
    if (c == control_z && at_line_start_ && character_device_) {
        // The console's end of input, as the banner tells.
        width_ = 0;
        input_over_ = end_of_data;
        position_ = length_;
        return end_of_data;
    }
    return c;
}

void Reader::advance() {
    if (width_ == 0) {
        at_line_start_ = true;  // a last line without its line feed ends here
        return;
    }
    at_line_start_ = width_ == 2 || buffer_[position_] == '\n';
    position_ += width_;
}

int Reader::next() {
    const int c = peek();
    if (c != end_of_data && c != failure) advance();
    return c;
}

int Reader::skip_blanks() {
    int c = peek();
    while (is_skipped(c) || c == end_of_line) {
        advance();
        c = peek();
    }
    return c;
}

bool Reader::drop_line() {
    while (!at_line_start_) {
        if (next() == failure) return false;
    }
    return true;
}

// ---- values ------------------------------------------------------------------

std::int32_t Reader::read_real(double& value, bool character_device) {
    character_device_ = character_device;
    if (!drop_line()) return status::read_failed;
    const int c = skip_blanks();
    if (c == end_of_data) return status::end_of_input;
    if (c == failure) return status::read_failed;
    if (plain_number(value)) return status::ok;
    // Taking the first character puts the line behind us, whatever the
    // result: the next call starts on the next line.
    advance();
    return read_item(value, c, false);
}

// The common answer, a plain decimal number ("45.123456", "-7", "1.5e3")
// that stands whole in the buffer with what ends it: converted straight
// from the buffer, to the same double the general path gives. Anything
// else (other forms, a value out of range, a token cut by the buffer's
// end) is left to the general path.
bool Reader::plain_number(double& value) {
    const char* const begin = buffer_.data() + position_;
    const char* const end = buffer_.data() + length_;
    const char* p = begin;
    const auto digits = [&p, end]() {
        const char* const first = p;
        while (p != end && is_digit(*p)) ++p;
        return p != first;
    };
    if (p != end && is_sign(*p)) ++p;
    const char* const number = *begin == '+' ? begin + 1 : begin;  // the converter takes no '+'
    bool mantissa = digits();
    if (p != end && *p == '.') {
        ++p;
        mantissa = digits() || mantissa;
    }
    if (!mantissa) return false;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p != end && is_sign(*p)) ++p;
        if (!digits()) return false;
    }
    if (p == end) return false;
    const int after = static_cast<unsigned char>(*p);
    const bool ended = is_blank(after) || after == ',' || after == '/' || after == ')' || after == '\n' ||
                       (after == '\r' && p + 1 != end && p[1] == '\n');
    if (!ended) return false;
    double converted = 0.0;
    const auto result = std::from_chars(number, p, converted);
    if (result.ec != std::errc{} || result.ptr != p) return false;
    value = converted;
    position_ = static_cast<std::size_t>(p - buffer_.data());
    at_line_start_ = false;
    return true;
}

// The value whose first character `c` has just been taken from the input.
std::int32_t Reader::read_item(double& value, int c, bool in_pair) {
    for (;;) {
        if (c == ',' || c == '/') return status::ok;  // a null value, the end of the values
        if (is_logical(c)) return status::no_double;
        if (is_quote(c)) return read_quoted(c);
        if (c == ')') return status::malformed;
        if (c == '(') {
            if (in_pair) return status::malformed;
            const int first = skip_blanks();
            if (first == end_of_data) return status::end_of_input;
            if (first == failure) return status::read_failed;
            advance();
            return read_item(value, first, true);
        }
        if (c == '.' && is_logical(peek())) return status::no_double;  // .TRUE., .f

        Token token;
        if (take(token, c)) scan_token(token);
        if (peek() == failure) return status::read_failed;  // the token may be cut short
        switch (token.outcome) {
        case Token::Outcome::malformed:
            return status::malformed;
        case Token::Outcome::repeat: {
            if (!token.only_digits) return status::no_double;
            c = peek();
            if (is_blank(c) || c == ',' || c < 0) return status::ok;  // a repeated null value
            advance();
            continue;  // the value follows the asterisk
        }
        case Token::Outcome::word: {
            if (!known_word(token)) return status::no_double;
            const double sign = token.negative ? -1.0 : 1.0;
            return store(value,
                         token.word[0] == 'n' ? std::copysign(std::numeric_limits<double>::quiet_NaN(), sign)
                                              : sign * std::numeric_limits<double>::infinity(),
                         in_pair);
        }
        case Token::Outcome::number:
            break;
        }
        if (!token.form_ok || !token.mantissa_digit_seen) return status::no_double;

        const double sign = token.negative ? -1.0 : 1.0;
        if (token.digit_count == 0) return store(value, std::copysign(0.0, sign), in_pair);
        const std::int64_t exponent =
            saturate(token.point_exponent + (token.exponent_negative ? -token.exponent : token.exponent));
        bool overflow = exponent > overflow_exponent;
        double converted = 0.0;
        if (!overflow && exponent >= underflow_exponent) {
            // "0.<digits>e<exponent>", the one form the standard converter
            // needs to round the whole token correctly.
            std::array<char, kept_digits + 32> text;
            char* out = text.data();
            *out++ = '0';
            *out++ = '.';
            out = std::copy_n(token.digits.data(), token.digit_count, out);
            if (token.dropped_non_zero) *out++ = '1';
            *out++ = 'e';
            out = std::to_chars(out, text.data() + text.size(), exponent).ptr;
            const auto result = std::from_chars(text.data(), out, converted);
            if (result.ec == std::errc::result_out_of_range) {
                overflow = exponent > 0;
                converted = 0.0;
            }
        }
        if (overflow) {
            value = sign * std::numeric_limits<double>::infinity();
            return status::no_double;
        }
        return store(value, std::copysign(converted, sign), in_pair);
    }
}

// Stores a value read; in a pair the rest of the pair must follow. A read
// that fails there leaves the variable as it was, as every 39 does.
std::int32_t Reader::store(double& value, double read, bool in_pair) {
    if (!in_pair) {
        value = read;
        return status::ok;
    }
    const double kept = value;
    value = read;
    const std::int32_t result = finish_pair();
    if (result == status::read_failed) value = kept;
    return result;
}

bool Reader::known_word(const Token& t) {
    const std::string_view word(t.word.data(), t.word_length);
    return !t.word_too_long && (word == "inf" || word == "infinity" || word == "nan");
}

// Takes the rest of a number token from the input, up to the character
// that ends it (an asterisk, which belongs to it, is taken).
void Reader::scan_token(Token& t) {
    for (;;) {
        const int c = peek();
        if (t.outcome == Token::Outcome::word ? ends_token(c) : (ends_token(c) || c == '*')) {
            if (c == '*') advance();
            t.outcome = t.outcome == Token::Outcome::word ? t.outcome
                        : t.digit_wanted                  ? Token::Outcome::malformed
                        : c == '*'                        ? Token::Outcome::repeat
                                                          : Token::Outcome::number;
            return;
        }
        advance();
        if (!take(t, c)) return;
    }
}

// Judges one character of a number token and keeps what the value needs of
// it; false when the token is malformed.
bool Reader::take(Token& t, int c) {
    const std::size_t position = t.length++;
    if (t.outcome == Token::Outcome::word) {
        if (t.word_length == longest_word) {
            t.word_too_long = true;
        } else {
            t.word[t.word_length++] = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
        return true;
    }
    const bool sign_before = t.after_sign;
    t.after_sign = false;
    if (is_digit(c)) {
        t.digit_wanted = false;
        if (t.phase == Token::Phase::exponent) {
            t.exponent = saturate(t.exponent * 10 + (c - '0'));
            t.exponent_sign_allowed = false;
            return true;
        }
        t.mantissa_digit_seen = true;
        if (c != '0' || t.digit_count > 0) {
            if (t.digit_count < kept_digits) {
                t.digits[t.digit_count++] = static_cast<char>(c);
            } else if (c != '0') {
                t.dropped_non_zero = true;
            }
        }
        // Digits before the period move the point right; zeros after it and
        // before the first significant digit move it left.
        if (!t.period_seen && t.digit_count > 0) {
            t.point_exponent = saturate(t.point_exponent + 1);
        } else if (t.period_seen && t.digit_count == 0) {
            t.point_exponent = saturate(t.point_exponent - 1);
        }
        return true;
    }
    if (c == '.') {
        if (t.period_seen) return malformed(t);
        t.period_seen = true;
        t.only_digits = false;
        if (t.phase == Token::Phase::exponent) t.form_ok = false;  // 15e2.5
        return true;
    }
    if (is_exponent_letter(c)) {
        if (t.letter_seen || t.digit_wanted) return malformed(t);
        t.letter_seen = true;
        t.only_digits = false;
        if (t.phase == Token::Phase::exponent) t.form_ok = false;  // a letter after a sign exponent
        t.phase = Token::Phase::exponent;
        return true;
    }
    if (is_sign(c)) {
        if (sign_before) return malformed(t);
        t.after_sign = true;
        t.digit_wanted = true;
        t.only_digits = false;
        if (position == 0) {
            t.negative = c == '-';
        } else if (t.phase == Token::Phase::mantissa) {
            t.phase = Token::Phase::exponent;  // 4.5+1 is 45
            t.exponent_negative = c == '-';
            t.exponent_sign_allowed = false;
        } else if (t.exponent_sign_allowed) {
            t.exponent_negative = c == '-';
            t.exponent_sign_allowed = false;
        } else {
            t.form_ok = false;  // a sign after the exponent's digits
        }
        return true;
    }
    if (is_word_letter(c) && (position == 0 || (position == 1 && sign_before))) {
        t.outcome = Token::Outcome::word;
        t.word[t.word_length++] = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return true;
    }
    return malformed(t);
}

bool Reader::malformed(Token& t) {
    t.outcome = Token::Outcome::malformed;
    return false;
}

// A quoted text, its opening mark taken: never a value. The mark written
// twice stands for itself; a text goes on across line ends.
std::int32_t Reader::read_quoted(int mark) {
    for (;;) {
        const int c = next();
        if (c == end_of_data) return status::malformed;
        if (c == failure) return status::read_failed;
        if (c == mark) {
            const int after = peek();
            if (after == failure) return status::read_failed;  // it may have been the mark again
            if (after != mark) return status::no_double;
            advance();
        }
    }
}

// The rest of a pair after its first number: a comma, a second number
// (checked, then dropped) and the closing parenthesis, with blanks and line
// ends allowed between them.
std::int32_t Reader::finish_pair() {
    // The status when the input gives out before the next piece. (Kept
    // apart from the character: 39 is also an apostrophe.)
    auto gone = [](int c) { return c == end_of_data ? status::end_of_input : status::read_failed; };
    // A wrong piece may stand at the start of a later line: that line is
    // the one the call ends on, so the next call drops the rest of it.
    auto wrong = [this] {
        at_line_start_ = false;
        return status::malformed;
    };
    int c = skip_blanks();
    if (c < 0) return gone(c);
    if (c != ',') return wrong();
    advance();
    c = skip_blanks();
    if (c < 0) return gone(c);
    Token second;
    scan_token(second);
    if (peek() == failure) return status::read_failed;  // the piece may be cut short
    const bool number = second.outcome == Token::Outcome::number && second.form_ok && second.mantissa_digit_seen;
    if (!number && !(second.outcome == Token::Outcome::word && known_word(second))) return wrong();
    c = skip_blanks();
    if (c < 0) return gone(c);
    if (c != ')') return wrong();
    advance();
    return status::ok;
}

}  // namespace console
