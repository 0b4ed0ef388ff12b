// Numbers and texts written by hand into an output line: integers and
// fixed decimals without printf, so that a million lines cost little.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace conv {

/// Writes into a caller's buffer that is known to be large enough.
class LineWriter {
public:
    explicit LineWriter(char* out) : begin_(out), at_(out) {}

    std::size_t size() const { return static_cast<std::size_t>(at_ - begin_); }

    void put(char c) { *at_++ = c; }
    void put(std::string_view text) {
        std::memcpy(at_, text.data(), text.size());
        at_ += text.size();
    }

    /// `value` in decimal, zero-padded to at least `min_digits` digits.
    void put_unsigned(std::uint64_t value, int min_digits = 1) {
        char digits[20];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        for (int i = n; i < min_digits; ++i) *at_++ = '0';
        while (n != 0) *at_++ = digits[--n];
    }

    /// `value` rounded to `decimals` (0..9) decimals, halves away from
    /// zero, with `point` as the decimal separator and at least
    /// `min_whole` whole digits; no sign for a value that rounds to zero.
    /// Requires |value| * 10^decimals < 9e18.
    void put_fixed(double value, int decimals, char point, int min_whole = 1) {
        static constexpr double scales[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
        static constexpr std::uint64_t units[] = {1,      10,      100,      1000,      10000,
                                                  100000, 1000000, 10000000, 100000000, 1000000000};
        const double scaled = std::floor(std::fabs(value) * scales[decimals] + 0.5);
        const auto whole_units = static_cast<std::uint64_t>(scaled);
        if (value < 0 && whole_units != 0) put('-');
        put_unsigned(whole_units / units[decimals], min_whole);
        if (decimals > 0) {
            put(point);
            put_unsigned(whole_units % units[decimals], decimals);
        }
    }

private:
    char* begin_;
    char* at_;
};

/// Whether put_fixed can write `value` with `decimals` decimals.
inline bool fits_fixed(double value, int decimals) {
    return std::isfinite(value) && std::fabs(value) < 1e9 && decimals >= 0 && decimals <= 9;
}

}  // namespace conv
