// Angles read from decimal text: plain decimal degrees, and degrees with
// minutes and seconds, each converted exactly (the double nearest to the
// value the digits write, ties to even).
#pragma once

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

/// degrees + minutes / 60 + seconds / 3600 (non-negative), correctly
/// rounded to the nearest double. `count` is 1, 2 or 3: how many of the
/// components are written; only the last may have a fraction. Nothing when
/// a component has too many digits or none at all.
std::optional<double> exact_angle(const Digits* components, int count);

}  // namespace conv
