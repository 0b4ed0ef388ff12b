/*
 * Writes a 32-bit integer right-justified in exactly `width` characters, without a terminator, or
 * fills them with asterisks when sign and digits do not fit.
 */
#include "grid/int_field.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace kestrin::grid {

namespace field_detail {

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): PUT_INT_FIELD's own order
void put_any_field(char* begin, int width, int min_digits, std::int32_t value) {
    char* const end = begin + width;
    const bool negative = value < 0;
    // Negated as unsigned, since -value would overflow for -2147483648; this gives 2147483648.
    const std::uint32_t magnitude =
        negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);

    const std::size_t count = static_cast<std::size_t>(kestrin::digit_count(magnitude));
    const std::size_t wanted = static_cast<std::size_t>(std::max(min_digits, 1));
    const std::size_t digits = std::max(count, wanted);
    const std::size_t needed = digits + (negative ? 1 : 0);
    // Padding zeros and the sign count too: -42 with width 5 and min_digits 5 needs 6, so it
    // becomes asterisks.
    if (needed > static_cast<std::size_t>(width)) {
        std::fill(begin, end, '*');
        return;
    }

    // Digits straight into the field, from the right, zero-padded.
    char* out = kestrin::write_digits(end, magnitude, static_cast<int>(digits));
    if (negative) *--out = '-';
    while (out != begin) *--out = ' ';
}

}  // namespace field_detail

}  // namespace kestrin::grid
