/// The tokens of one line of kestrin-conv's input, made in one forward pass
/// over its bytes: numbers (decimal, with an exponent, or degrees with
/// minutes and seconds, each with its value), words, labels (a word before
/// '='), asterisks. Blanks, semicolons and, when the comma is a separator,
/// commas stand between them. No allocation: at most max_tokens tokens.
#pragma once

#include "coords/angle.hpp"
#include "kestrin/line_reader.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <string_view>

namespace kestrin::coords {

inline constexpr std::size_t max_tokens = 32;
/// The longest number, as written (sign, digits, separators and marks).
inline constexpr std::size_t max_number_length = 100;

enum class TokenKind : std::uint8_t { number, word, label, stars };

// Plain data without initializers: a line's tokens are made in a fixed
// array, and only those made are ever read.
struct Token {
    TokenKind kind;
    bool joined;  ///< no separator between it and the token before
    std::size_t begin, end;
    std::string_view text;  ///< the word, the label's name, or the number as written
    // Numbers:
    char sign;    ///< '+', '-' or 0
    int parts;    ///< components written: degrees [, minutes [, seconds]]
    bool marked;  ///< written with degree, minute or second marks or colons
    bool has_fraction;
    Digits digits[3];
    std::string_view exponent;  ///< after the e of a plain decimal (4.5e1), with its sign; empty for none
    double value;               ///< its value, signed, when value_error is none
    Reason value_error;         ///< why it has no value
};

struct Tokens {
    // Slots left unmade until a token is made in them: clearing them all
    // for every line would cost more than reading it.
    union Slot {
        Slot() {}  // NOLINT(modernize-use-equals-default): must not initialize the token
        Token token;
    };
    std::array<Slot, max_tokens> slots;
    const Token& operator[](std::size_t i) const { return slots[i].token; }
    Token& make() { return *new (&slots[count].token) Token{}; }
    std::size_t count = 0;
    Reason error = Reason::none;  ///< why the line makes no tokens; none when it does
};

/// Empty when every byte of the line is one that some form accepts; else
/// why not (a NUL byte, a byte that makes no accepted character).
Reason check_bytes(std::string_view line);

/// Where check_bytes stops: the offset of the first byte of `line` that is
/// NUL or starts no accepted character; line.size() when there is none.
std::size_t unknown_byte_at(std::string_view line);

/// The tokens of `line` (whose bytes check_bytes accepts), the comma read
/// as a decimal comma between two digits when `comma_decimal`, else as a
/// separator. A number has one decimal separator at most.
Tokens tokenize(std::string_view line, bool comma_decimal);

/// tokenize, the tokens of `line` made after those `out` holds already:
/// the first of them not joined to the one before, their offsets in
/// `line`. `out.error` is set, and tokens stop, at the first fault.
void append_tokens(std::string_view line, bool comma_decimal, Tokens& out);

/// A number without marks.
inline bool plain(const Token& t) { return t.kind == TokenKind::number && !t.marked; }
/// Digits only: no sign, no separator, no exponent.
inline bool digits_only(const Token& t) {
    return plain(t) && t.sign == 0 && !t.has_fraction && !t.digits[0].whole.empty() && t.exponent.empty() &&
           t.text.find('.') == std::string_view::npos;
}

/// The unit of a number token's last digit (kestrin/line_reader.hpp): its
/// fraction's and its exponent's, and its minutes or seconds.
inline DigitUnit unit_of(const Token& t) {
    // An exponent beyond any double's is held at a value still beyond.
    constexpr int far = 1000;
    int exponent = 0;
    std::string_view e = t.exponent;
    const bool negative = !e.empty() && e.front() == '-';
    if (!e.empty() && (e.front() == '-' || e.front() == '+')) e.remove_prefix(1);
    for (const char c : e) exponent = exponent < far ? exponent * 10 + (c - '0') : far;
    const int last = t.parts - 1;
    const int fraction = static_cast<int>(t.digits[last].fraction.size());
    const int decimal = (negative ? -exponent : exponent) - fraction;
    return DigitUnit{static_cast<std::int16_t>(decimal), static_cast<std::uint8_t>(last)};
}

/// A number token's value, or nothing with `error` set to why.
inline std::optional<double> value_of(const Token& t, Reason& error) {
    if (t.value_error != Reason::none) {
        error = t.value_error;
        return std::nullopt;
    }
    return t.value;
}

}  // namespace kestrin::coords
