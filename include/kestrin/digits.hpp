/// \file
/// Decimal digits written into a caller's buffer, two at a time from a
/// table: the one digit writer behind the library's texts (MGRS, the
/// dialogue's references) and the programs' numbers. Inline, so that a
/// constant count unrolls; no allocation, no locale.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace kestrin {

namespace digits_detail {

/// The digit pairs "00" to "99", one after the other, for write_digits.
inline constexpr std::array<char, 200> pairs = [] {
    std::array<char, 200> table{};
    for (std::size_t i = 0; i < 100; ++i) {
        table[2 * i] = static_cast<char>('0' + i / 10);
        table[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return table;
}();

}  // namespace digits_detail

/// The number of decimal digits of `value`, 1..20.
constexpr int digit_count(std::uint64_t value) noexcept {
    int count = 1;
    for (; value >= 10; value /= 10) ++count;
    return count;
}

/// Writes `value` (below 10^count, count 0..20) in exactly `count` digits,
/// leading zeros included, into the `count` bytes that end just before
/// `end`, and returns where they begin. A 32-bit value is written with
/// 32-bit arithmetic, the cheaper.
template <typename Unsigned>
constexpr char* write_digits(char* end, Unsigned value, int count) noexcept {
    static_assert(std::is_unsigned_v<Unsigned>);
    char* at = end;
    for (; count >= 2; count -= 2) {
        const char* pair = digits_detail::pairs.data() + 2 * static_cast<std::size_t>(value % 100);
        at -= 2;
        at[0] = pair[0];
        at[1] = pair[1];
        value /= 100;
    }
    if (count == 1) *--at = static_cast<char>('0' + value);
    return at;
}

}  // namespace kestrin
