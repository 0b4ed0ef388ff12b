/// The bytes kestrin-conv's reader knows: ASCII classes, the degree sign
/// (UTF-8, Latin-1 or code page 850), the UTF-8 prime and double prime, and the marks of
/// degrees, minutes and seconds, with the look-alikes that phone keyboards
/// and word processors type for them (the masculine ordinal and the ring
/// for degrees, the right quotes for minutes and seconds, the minus sign).
/// Byte tests only: no locale, no state.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestrin::coords {

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }
inline bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
/// The blanks between values: space and tab.
inline bool is_blank(char c) { return c == ' ' || c == '\t'; }
inline char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

/// Whether `word` (letters) spells `lower_case` in any case.
inline bool same_word(std::string_view word, std::string_view lower_case) {
    if (word.size() != lower_case.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (static_cast<char>(upper(word[i]) - 'A' + 'a') != lower_case[i]) return false;
    }
    return true;
}

/// Whether `text` is well-formed UTF-8: no stray continuation byte, no
/// overlong form, no surrogate, nothing beyond U+10FFFF.
inline bool valid_utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80;  // the second byte's range
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF)) return false;
        }
        i += length;
    }
    return true;
}

inline constexpr auto latin1_degree = static_cast<char>(0xB0);
/// The degree sign of code page 850, which a French Windows console sends.
inline constexpr auto cp850_degree = static_cast<char>(0xF8);
inline constexpr auto utf8_lead = static_cast<char>(0xC2);
inline constexpr auto utf8_e2 = static_cast<char>(0xE2);
inline constexpr auto utf8_80 = static_cast<char>(0x80);
inline constexpr auto utf8_prime = static_cast<char>(0xB2);
inline constexpr auto utf8_double_prime = static_cast<char>(0xB3);
/// U+00BA, the masculine ordinal (C2 BA), and U+02DA, the ring above (CB 9A):
/// degree signs on keyboards that have no other.
inline constexpr auto ordinal_tail = static_cast<char>(0xBA);
inline constexpr auto utf8_cb = static_cast<char>(0xCB);
inline constexpr auto ring_tail = static_cast<char>(0x9A);
/// U+2019 and U+201D, the right single and double quotes (E2 80 99, E2 80 9D),
/// which smart punctuation makes of ' and " after a digit.
inline constexpr auto right_quote_tail = static_cast<char>(0x99);
inline constexpr auto right_double_quote_tail = static_cast<char>(0x9D);
/// U+2212, the minus sign (E2 88 92).
inline constexpr auto utf8_88 = static_cast<char>(0x88);
inline constexpr auto minus_tail = static_cast<char>(0x92);
/// The last bytes of the no-break spaces: U+00A0 (C2 A0), U+202F (E2 80 AF).
inline constexpr auto no_break_space_tail = static_cast<char>(0xA0);
inline constexpr auto narrow_no_break_space_tail = static_cast<char>(0xAF);

/// The bytes of the sign at `at` in `text`: 1 for + and -, 3 for the minus
/// sign U+2212, 0 for none.
inline std::size_t sign_length(std::string_view text, std::size_t at) {
    if (at >= text.size()) return 0;
    if (text[at] == '+' || text[at] == '-') return 1;
    const bool minus =
        text[at] == utf8_e2 && at + 2 < text.size() && text[at + 1] == utf8_88 && text[at + 2] == minus_tail;
    return minus ? 3 : 0;
}

/// A read position in a line; past its end it reads NUL bytes.
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}
    bool done() const { return at_ >= text_.size(); }
    char peek(std::size_t ahead = 0) const { return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0'; }
    std::size_t at() const { return at_; }
    void skip(std::size_t n = 1) { at_ += n; }
    std::string_view slice(std::size_t from, std::size_t to) const { return text_.substr(from, to - from); }

    /// Length of a degree sign here (UTF-8, Latin-1, code page 850, d; the
    /// ordinal and the ring), 0 if none.
    std::size_t degree_mark() const {
        if (peek() == utf8_lead && (peek(1) == latin1_degree || peek(1) == ordinal_tail)) return 2;
        if (peek() == utf8_cb && peek(1) == ring_tail) return 2;
        if (peek() == latin1_degree || peek() == cp850_degree || peek() == 'd') return 1;
        return 0;
    }
    /// Length of a minute mark here (' m, prime, right quote), 0 if none;
    /// two apostrophes are a second mark, not a minute mark.
    std::size_t minute_mark() const {
        if (peek() == '\'' && peek(1) != '\'') return 1;
        if (peek() == 'm') return 1;
        if (peek() == utf8_e2 && peek(1) == utf8_80 && (peek(2) == utf8_prime || peek(2) == right_quote_tail)) return 3;
        return 0;
    }
    /// Length of a second mark here (" '' s, double prime, right double
    /// quote), 0 if none.
    std::size_t second_mark() const {
        if (peek() == '"' || peek() == 's') return 1;
        if (peek() == '\'' && peek(1) == '\'') return 2;
        if (peek() == utf8_e2 && peek(1) == utf8_80 &&
            (peek(2) == utf8_double_prime || peek(2) == right_double_quote_tail)) {
            return 3;
        }
        return 0;
    }
    /// Length of a sign here (sign_length), 0 if none.
    std::size_t sign_mark() const { return sign_length(text_, at_); }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace kestrin::coords
