// The integer arithmetic of the reference texts and the report.
#pragma once

#include <cstdint>

namespace grid {

/// Nearest integer, halves away from zero (2.5 gives 3, -2.5 gives -3):
/// x + 0.5 for x > 0, x - 0.5 otherwise, truncated toward zero. A result
/// outside the 32-bit range, an infinity or a NaN gives -2147483648.
std::int32_t ROUND_NEAREST(double x);

/// Whether `x` rounds to a 32-bit integer at all (finite and in range), so
/// that a -2147483648 from ROUND_NEAREST can be told from a missing value.
bool rounds_to_int32(double x);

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

}  // namespace grid
