#include "console/console.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace console {

namespace {

// "00" to "99": the reference texts take 16 fields per position, and two
// digits per division halve the divisions.
constexpr std::array<char, 200> digit_pairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

constexpr std::array<std::uint32_t, 10> powers_of_ten = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

}  // namespace

void PUT_INT_FIELD(std::span<char> target, int first, int width, int min_digits, std::int32_t value) {
    char* const begin = target.data() + (first - 1);
    char* const end = begin + width;
    // The magnitude in unsigned arithmetic, where -2147483648 has one too.
    const bool negative = value < 0;
    std::uint32_t magnitude = negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);

    // Zero-padded to the whole width, as every field of the reference texts
    // is: the field is the value's last `width` digits, or asterisks when
    // the value is negative or has more digits than that.
    if (min_digits == width && static_cast<std::size_t>(width) < powers_of_ten.size()) {
        if (negative || magnitude >= powers_of_ten[static_cast<std::size_t>(width)]) {
            std::fill(begin, end, '*');
            return;
        }
        char* out = end;
        for (int left = width; left >= 2; left -= 2) {
            out -= 2;
            std::memcpy(out, digit_pairs.data() + 2 * (magnitude % 100), 2);
            magnitude /= 100;
        }
        if (out != begin) *begin = static_cast<char>('0' + magnitude);
        return;
    }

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
        std::memcpy(out, digit_pairs.data() + 2 * (magnitude % 100), 2);
        magnitude /= 100;
    }
    if (count % 2 == 1) *--out = static_cast<char>('0' + magnitude);
    for (std::size_t i = 0; i < zeros; ++i) *--out = '0';
    if (negative) *--out = '-';
    while (out != begin) *--out = ' ';
}

}  // namespace console
