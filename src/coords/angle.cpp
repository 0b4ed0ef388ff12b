// The value of a sexagesimal angle is a fraction N / (60^k 10^f) whose
// denominator holds a factor 3 or 9, so it has no finite decimal form and
// summing rounded doubles would round two or three times. Instead the
// digits of N are divided by 60^k by hand, far enough that no double and no
// midpoint between two doubles can lie between the digits kept and the
// exact value; a last digit 1 stands for any nonzero remainder. The
// standard library's correctly rounded std::from_chars then rounds once.
#include "coords/angle.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <system_error>

namespace kestrin::coords {

namespace {

constexpr int units_per_degree[] = {1, 60, 3600};

// Doubles and midpoints in [2^q, 2^(q+1)) are multiples of 2^(q-53), which
// have at most 53 - q decimals; a value of at least 10^-z has q >= -3.33z - 1.
constexpr std::size_t base_decimals = 60;
constexpr std::size_t decimals_per_leading_zero = 4;

// Digits of the quotient: whole part (at most 3 + 2 + 2 + 40), the decimals
// needed, the sticky digit.
constexpr std::size_t quotient_room =
    64 + 3 * max_component_digits + base_decimals + decimals_per_leading_zero * 3 * max_component_digits + 2;

bool all_digits(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

DecimalStatus decimal_from_chars(const Digits& digits, std::string_view exponent, double& value) {
    if (digits.whole.size() + digits.fraction.size() > max_decimal_digits) return DecimalStatus::too_long;
    // An exponent beyond any double's says as much as a shorter one: its
    // leading zeros go, and a longer one is cut to a value still beyond.
    constexpr std::string_view far_exponent = "99999";
    std::string_view sign;
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
        sign = exponent.substr(0, 1);
        exponent.remove_prefix(1);
    }
    while (exponent.size() > 1 && exponent[0] == '0') exponent.remove_prefix(1);
    if (exponent.size() > far_exponent.size()) exponent = far_exponent;

    // "whole.fraction" with a digit on each side, then e and the exponent.
    std::array<char, max_decimal_digits + 4 + 1 + far_exponent.size()> text{};
    std::size_t n = 0;
    auto put = [&](std::string_view part) {
        for (const char c : part) text[n++] = c;
    };
    put(digits.whole.empty() ? std::string_view("0") : digits.whole);
    put(".");
    put(digits.fraction.empty() ? std::string_view("0") : digits.fraction);
    if (!exponent.empty()) {
        put("e");
        put(sign);
        put(exponent);
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + n, value);
    if (error == std::errc::result_out_of_range) return DecimalStatus::out_of_range;
    if (error != std::errc{} || end != text.data() + n) return DecimalStatus::too_long;
    return DecimalStatus::ok;
}

std::optional<double> exact_angle(const Digits* components, int count) {
    if (count < 2 || count > 3) return std::nullopt;
    std::int64_t whole_units = 0;  // the whole part, in units of the last component
    for (int i = 0; i < count; ++i) {
        const Digits& d = components[i];
        if (d.whole.size() + d.fraction.size() > max_component_digits) return std::nullopt;
        if (d.whole.empty() && d.fraction.empty()) return std::nullopt;
        if (!all_digits(d.whole) || !all_digits(d.fraction)) return std::nullopt;
        if (i + 1 < count && !d.fraction.empty()) return std::nullopt;
        std::int64_t value = 0;
        for (char c : d.whole) {
            value = value * 10 + (c - '0');
            if (value > (std::int64_t{1} << 40)) return std::nullopt;  // no angle is that large
        }
        whole_units = whole_units * 60 + value;
    }
    const std::string_view fraction = components[count - 1].fraction;
    const int divisor = units_per_degree[count - 1];

    // The quotient's whole digits: whole_units / divisor, by machine division.
    std::array<char, quotient_room> text{};
    std::size_t n = 0;
    std::int64_t quotient = whole_units / divisor;
    std::int64_t remainder = whole_units % divisor;
    {
        std::array<char, 24> reversed{};
        std::size_t r = 0;
        do {
            reversed[r++] = static_cast<char>('0' + quotient % 10);
            quotient /= 10;
        } while (quotient != 0);
        while (r != 0) text[n++] = reversed[--r];
    }
    text[n++] = '.';
    const bool whole_is_zero = n == 2 && text[0] == '0';

    // Then the decimals: first those of the written fraction, then zeros,
    // each time remainder * 10 + digit divided by the divisor.
    std::size_t decimals = 0;
    std::size_t leading_zeros = 0;
    bool seen_nonzero = !whole_is_zero;
    std::size_t wanted = base_decimals + fraction.size();
    auto next = [&](int digit) {
        const std::int64_t value = remainder * 10 + digit;
        const auto q = static_cast<int>(value / divisor);
        remainder = value % divisor;
        text[n++] = static_cast<char>('0' + q);
        ++decimals;
        if (!seen_nonzero) {
            if (q == 0) {
                ++leading_zeros;
                wanted = base_decimals + fraction.size() + decimals_per_leading_zero * leading_zeros;
            } else {
                seen_nonzero = true;
            }
        }
    };
    for (char c : fraction) next(c - '0');
    while (decimals < wanted && n + 2 < text.size()) {
        if (remainder == 0 && decimals >= fraction.size()) break;  // exact: nothing more to say
        next(0);
    }
    if (remainder != 0) text[n++] = '1';

    double result = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + n, result);
    if (error != std::errc{} || end != text.data() + n) return std::nullopt;
    return result;
}

}  // namespace kestrin::coords
