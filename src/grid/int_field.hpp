// Integers written into fixed runs of a text: the fields of the reference
// texts and of the dialogue's records, their digits by kestrin/digits.hpp.
#pragma once

#include "kestrin/digits.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kestrin::grid {

namespace field_detail {

inline constexpr std::array<std::uint32_t, 10> powers_of_ten = {1,      10,      100,      1000,      10000,
                                                                100000, 1000000, 10000000, 100000000, 1000000000};

void put_any_field(char* begin, int width, int min_digits, std::int32_t value);

}  // namespace field_detail

/// Writes `value` into positions first .. first+width-1 (counted from 1) of
/// `target`: its digits right-aligned, zero-padded to at least `min_digits`,
/// a minus sign before them when negative, blanks on the left; `width`
/// asterisks when that does not fit. Other positions stay as they are.
/// Requires 1 <= min_digits <= width and the run inside `target`.
inline void PUT_INT_FIELD(std::span<char> target, int first, int width, int min_digits, std::int32_t value) {
    using namespace field_detail;
    char* const begin = target.data() + (first - 1);
    // Zero-padded to the whole width, as every field of the reference texts
    // is: the value's digits, or asterisks when it is negative or has more
    // digits than the width. Inline, so that a constant width unrolls.
    if (min_digits == width && static_cast<std::size_t>(width) < powers_of_ten.size()) {
        char* const end = begin + width;
        if (value < 0 || static_cast<std::uint32_t>(value) >= powers_of_ten[static_cast<std::size_t>(width)]) {
            std::fill(begin, end, '*');
            return;
        }
        kestrin::write_digits(end, static_cast<std::uint32_t>(value), width);
        return;
    }
    put_any_field(begin, width, min_digits, value);
}

}  // namespace kestrin::grid
