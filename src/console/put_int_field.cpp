#include "console/console.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

namespace console {

void PUT_INT_FIELD(std::span<char> target, int first, int width, int min_digits, std::int32_t value) {
    const auto begin = target.begin() + (first - 1);
    const auto end = begin + width;
    // Digits from the right, zero-padded to min_digits; 10 digits and a sign
    // is the most a 32-bit value needs.
    std::array<char, 12> digits{};
    std::size_t count = 0;
    std::int64_t magnitude = value;
    const bool negative = magnitude < 0;
    if (negative) magnitude = -magnitude;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    const std::size_t wanted = static_cast<std::size_t>(std::max(min_digits, 1));
    const std::size_t needed = std::max(count, wanted) + (negative ? 1 : 0);
    if (needed > static_cast<std::size_t>(width)) {
        std::fill(begin, end, '*');
        return;
    }
    auto out = end;
    for (std::size_t i = 0; i < count; ++i) *--out = digits[i];
    for (std::size_t i = count; i < wanted; ++i) *--out = '0';
    if (negative) *--out = '-';
    std::fill(begin, out, ' ');
}

}  // namespace console
