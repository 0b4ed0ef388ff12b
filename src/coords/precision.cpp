// Powers of ten are format.hpp's and the lengths of a degree the core's:
// the same bits on every system, unlike std::pow and the C library's sines.
#include "kestrin/steps.hpp"

#include "kestrin/ellipsoid.hpp"
#include "kestrin/line_writer.hpp"
#include "kestrin/mgrs.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kestrin::coords {

namespace {

// No digit says less than where on the Earth: half a meridian, about
// 20000 km (an exponent of 4000 writes no larger resolution).
constexpr double largest_resolution = 2e7;

// A grid zone alone stands for a zone and band, 6 by 8 degrees: 1000 km
// by convention, the decade above the 100 km square.
constexpr double grid_zone_size = 1e6;

// The coarsest MGRS a step gives: the grid zone alone.
constexpr int mgrs_coarsest = kestrin::mgrs_grid_zone_only;
constexpr int metre_digits = kestrin::mgrs_metre_precision;

}  // namespace

[[gnu::cold]] double digit_unit(DigitUnit unit) {
    double value = power_of_ten(unit.decimal);
    for (int i = 0; i < unit.sexagesimal; ++i) value /= 60.0;
    return value;
}

[[gnu::cold]] std::optional<int> step_named(std::string_view text) {
    if (text.empty() || text.front() != '1') return std::nullopt;
    std::size_t zeros = 1;
    while (zeros < text.size() && text[zeros] == '0') ++zeros;
    const std::string_view unit = text.substr(zeros);
    struct Unit {
        std::string_view name;
        int exponent;
    };
    static constexpr Unit units[] = {{"km", 3},
                                     {"m", 0},
                                     {"dm", -1},
                                     {"cm", -2},
                                     {"mm", -3},
                                     {"um", -6},
                                     {"\xC2\xB5m", -6},
                                     // The Greek mu, which most keyboards give for the micro sign.
                                     {"\xCE\xBCm", -6}};
    for (const Unit& u : units) {
        if (unit != u.name) continue;
        const int k = u.exponent + static_cast<int>(zeros) - 1;
        if (k < finest_step || k > coarsest_step) return std::nullopt;
        return k;
    }
    return std::nullopt;
}

[[gnu::cold]] Printing printing_at(int k) {
    return Printing{std::clamp(k, finest_step, coarsest_step),
                    std::clamp(metre_digits - k, mgrs_coarsest, kestrin::mgrs_max_precision), std::clamp(5 - k, 0, 11),
                    std::clamp(1 - k, -4, 7)};
}

[[gnu::cold]] double position_resolution(double latitude, const DigitUnit units[2]) {
    const kestrin::DegreeLengths degree = kestrin::degree_lengths(latitude);
    return std::min(std::max(digit_unit(units[0]) * degree.meridian, digit_unit(units[1]) * degree.parallel),
                    largest_resolution);
}

[[gnu::cold]] double grid_resolution(const DigitUnit units[2]) {
    return std::min(std::max(digit_unit(units[0]), digit_unit(units[1])), largest_resolution);
}

[[gnu::cold]] double mgrs_resolution(int precision) {
    return precision < 0 ? grid_zone_size : power_of_ten(metre_digits - precision);
}

[[gnu::cold]] int nearest_step(double metres) {
    constexpr int lowest = -30;
    constexpr int highest = 30;
    constexpr double root_ten = 3.1622776601683795;  // 10^(1/2)
    int k = lowest;
    while (k < highest) {
        const double upper = k >= 0 ? root_ten * power_of_ten(k) : root_ten / power_of_ten(-k);
        if (metres < upper) break;
        ++k;
    }
    return k;
}

}  // namespace kestrin::coords
