#include "grid/int_field.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace grid {

namespace field_detail {

void put_any_field(char* begin, int width, int min_digits, std::int32_t value) {
    char* const end = begin + width;
    const bool negative = value < 0;
    std::uint32_t magnitude = negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);

    std::size_t count = 1;
    while (count < powers_of_ten.size() && magnitude >= powers_of_ten[count]) ++count;
    const std::size_t wanted = static_cast<std::size_t>(std::max(min_digits, 1));
    const std::size_t zeros = count < wanted ? wanted - count : 0;
    const std::size_t needed = count + zeros + (negative ? 1 : 0);
    if (needed > static_cast<std::size_t>(width)) {
        std::fill(begin, end, '*');
        return;
    }

    // Digits straight into the field, from the right, two at a time.
    char* out = end;
    for (std::size_t left = count; left >= 2; left -= 2) {
        out -= 2;
        std::memcpy(out, digit_pairs.data() + std::size_t{2} * (magnitude % 100), 2);
        magnitude /= 100;
    }
    if (count % 2 == 1) *--out = static_cast<char>('0' + magnitude);
    for (std::size_t i = 0; i < zeros; ++i) *--out = '0';
    if (negative) *--out = '-';
    while (out != begin) *--out = ' ';
}

}  // namespace field_detail

}  // namespace grid
