#include "grid/rounding.hpp"

#include <cmath>
#include <limits>

namespace grid {

namespace {

constexpr double half = 0.5;
constexpr std::int32_t out_of_range = std::numeric_limits<std::int32_t>::min();
constexpr double lowest = static_cast<double>(std::numeric_limits<std::int32_t>::min());
constexpr double highest = static_cast<double>(std::numeric_limits<std::int32_t>::max());

// The half is added in double and the sum truncated, exactly so: a value
// just below a half can round up when the addition itself rounds
// (0.49999999999999994 gives 1), and that is the rounding the texts show.
double rounded(double x) {
    return std::trunc(x > 0.0 ? x + half : x - half);
}

// NaN fails both comparisons, so it is out of range too.
bool in_range(double truncated) {
    return truncated >= lowest && truncated <= highest;
}

}  // namespace

std::int32_t ROUND_NEAREST(double x) {
    const double truncated = rounded(x);
    return in_range(truncated) ? static_cast<std::int32_t>(truncated) : out_of_range;
}

bool rounds_to_int32(double x) {
    return in_range(rounded(x));
}

}  // namespace grid
