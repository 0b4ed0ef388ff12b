/// Numbers read from decimal text, each correctly rounded (the double
/// nearest to the value the digits write, ties to even): the one decimal
/// route, which every plain number of kestrin-conv's reader takes, and
/// degrees with minutes and seconds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrin::coords {

/// The digits of one component of an angle: an integer part and an
/// optional fraction, decimal digits only (the separator already taken out).
struct Digits {
    std::string_view whole;     ///< at least one digit, or empty when only a fraction is written
    std::string_view fraction;  ///< the digits after the separator, possibly empty
};

/// The most digits a decimal may have, whole and fraction together.
inline constexpr std::size_t max_decimal_digits = 100;

/// The most digits a component of degrees, minutes and seconds may have,
/// whole and fraction together; a longer one is refused rather than read
/// slowly.
inline constexpr std::size_t max_component_digits = 40;

enum class DecimalStatus : std::uint8_t {
    ok,
    too_long,      ///< more than max_decimal_digits digits
    out_of_range,  ///< beyond the doubles, or so small that it rounds to zero
};

/// Up to this many digits a decimal is an integer below 2^53 over a power
/// of ten, both exact doubles, so one division rounds it correctly.
inline constexpr std::size_t exact_division_digits = 15;

/// `digits` / 10^`decimals`, correctly rounded, for a decimal of at most
/// exact_division_digits digits in all: the integer (below 10^15 < 2^53)
/// and the power of ten are exact doubles, and one division rounds once.
inline double exact_decimal(std::uint64_t digits, std::size_t decimals) {
    static constexpr double powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // Through a signed integer, which x86-64 converts in one instruction.
    return static_cast<double>(static_cast<std::int64_t>(digits)) / powers[decimals];
}

DecimalStatus decimal_from_chars(const Digits& digits, std::string_view exponent, double& value);

/// The decimal `whole`.`fraction` (digits only) times ten to the power
/// `exponent` (an optional sign and digits; empty for none), correctly
/// rounded, into `value` when the status is ok. Short plain decimals by
/// exact_decimal, every other one by std::from_chars on the normalised
/// text: the same double either way.
inline DecimalStatus decimal_value(const Digits& digits, std::string_view exponent, double& value) {
    if (exponent.empty() && digits.whole.size() + digits.fraction.size() <= exact_division_digits) {
        std::uint64_t n = 0;
        for (const char c : digits.whole) n = n * 10 + static_cast<std::uint64_t>(c - '0');
        for (const char c : digits.fraction) n = n * 10 + static_cast<std::uint64_t>(c - '0');
        value = exact_decimal(n, digits.fraction.size());
        return DecimalStatus::ok;
    }
    return decimal_from_chars(digits, exponent, value);
}

/// degrees + minutes / 60 [+ seconds / 3600] (non-negative), correctly
/// rounded to the nearest double. `count` is 2 or 3: how many of the
/// components are written; only the last may have a fraction. Nothing when
/// a component has more than max_component_digits digits or none at all.
std::optional<double> exact_angle(const Digits* components, int count);

}  // namespace kestrin::coords
