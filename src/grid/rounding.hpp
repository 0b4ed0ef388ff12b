// The integer arithmetic of the reference texts and the report.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace kestrin::grid {

namespace rounding_detail {

inline constexpr double half = 0.5;
inline constexpr std::int32_t out_of_range = std::numeric_limits<std::int32_t>::min();
inline constexpr double lowest = static_cast<double>(std::numeric_limits<std::int32_t>::min());
inline constexpr double highest = static_cast<double>(std::numeric_limits<std::int32_t>::max());

// The half is added in double and the sum truncated, exactly so: a value
// just below a half can round up when the addition itself rounds
// (0.49999999999999994 gives 1), and that is the rounding the texts show.
inline double rounded(double x) { return std::trunc(x > 0.0 ? x + half : x - half); }

// NaN fails both comparisons, so it is out of range too.
inline bool in_range(double truncated) { return truncated >= lowest && truncated <= highest; }

}  // namespace rounding_detail

// Defined here, not in a source of their own: the reference texts round
// sixteen times per position, and the calls cost more than the rounding.

/// Nearest integer, halves away from zero (2.5 gives 3, -2.5 gives -3):
/// x + 0.5 for x > 0, x - 0.5 otherwise, truncated toward zero. A result
/// outside the 32-bit range, an infinity or a NaN gives -2147483648.
inline std::int32_t ROUND_NEAREST(double x) {
    const double truncated = rounding_detail::rounded(x);
    return rounding_detail::in_range(truncated) ? static_cast<std::int32_t>(truncated) : rounding_detail::out_of_range;
}

/// Whether `x` rounds to a 32-bit integer at all (finite and in range), so
/// that a -2147483648 from ROUND_NEAREST can be told from a missing value.
inline bool rounds_to_int32(double x) { return rounding_detail::in_range(rounding_detail::rounded(x)); }

/// a mod p for p > 0: the non-negative remainder a - p*floor(a/p).
constexpr std::int32_t mod(std::int64_t a, std::int32_t p) {
    const std::int64_t r = a % p;
    return static_cast<std::int32_t>(r < 0 ? r + p : r);
}

/// floor(a / p) for p > 0, on integers.
constexpr std::int64_t floor_div(std::int64_t a, std::int32_t p) {
    const std::int64_t q = a / p;
    return (a % p < 0) ? q - 1 : q;
}

}  // namespace kestrin::grid
