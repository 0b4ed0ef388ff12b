// Angles read from decimal text: plain decimal degrees, and degrees with
// minutes and seconds, each converted exactly (the double nearest to the
// value the digits write, ties to even).
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

namespace conv {

/// The digits of one component of an angle: an integer part and an
/// optional fraction, decimal digits only (the separator already taken out).
struct Digits {
    std::string_view whole;     ///< at least one digit, or empty when only a fraction is written
    std::string_view fraction;  ///< the digits after the separator, possibly empty
};

/// The most digits a component may have, whole and fraction together; a
/// longer one is refused rather than read slowly.
inline constexpr std::size_t max_component_digits = 40;

/// The decimal `whole`.`fraction` (digits only) when it has at most 15
/// significant digits and 22 decimals: then the digits as an integer and
/// the power of ten are both exact doubles, and their one correctly rounded
/// division is the correctly rounded value. Nothing otherwise.
inline std::optional<double> quick_decimal(std::string_view whole, std::string_view fraction) {
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (fraction.size() >= std::size(powers) || whole.size() + fraction.size() > 15) return std::nullopt;
    std::uint64_t digits = 0;
    for (const char c : whole) digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
    for (const char c : fraction) digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
    return static_cast<double>(digits) / powers[fraction.size()];
}

/// degrees + minutes / 60 + seconds / 3600 (non-negative), correctly
/// rounded to the nearest double. `count` is 1, 2 or 3: how many of the
/// components are written; only the last may have a fraction. Nothing when
/// a component has too many digits or none at all.
std::optional<double> exact_angle(const Digits* components, int count);

}  // namespace conv
