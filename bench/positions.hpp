// The benchmarks' positions: a fixed set of random latitudes and longitudes,
// the same on every machine and every run, written the way a script would
// feed them (six decimals, latitude line then longitude line).
//
// The generator is std::mt19937_64, whose output the standard fixes bit for
// bit; its numbers are mapped to degrees here rather than through a
// distribution, whose results the standard leaves to the library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

namespace bench {

/// The seed of every position set the benchmarks use.
inline constexpr std::uint64_t position_seed = 20260101;

/// Latitudes cover every band that converts; longitudes every zone.
inline constexpr double lowest_latitude = -80.0;
inline constexpr double highest_latitude = 84.0;
inline constexpr double lowest_longitude = -180.0;
inline constexpr double highest_longitude = 180.0;

/// Draws positions one by one; each is a latitude text and a longitude text,
/// both with six decimals (45.123456), so that kestrin and any peer read the
/// same values.
class PositionSource {
public:
    explicit PositionSource(std::uint64_t seed = position_seed) : engine_(seed) {}

    /// Appends the next position to `out`: latitude, line feed, longitude,
    /// line feed.
    void append_next(std::string& out) {
        append_degrees(out, uniform(lowest_latitude, highest_latitude));
        append_degrees(out, uniform(lowest_longitude, highest_longitude));
    }

private:
    // A double in [low, high): the top 53 bits of one draw, scaled.
    double uniform(double low, double high) {
        constexpr double two_to_minus_53 = 1.0 / 9007199254740992.0;
        const double unit = static_cast<double>(engine_() >> 11) * two_to_minus_53;
        return low + (high - low) * unit;
    }

    static void append_degrees(std::string& out, double degrees) {
        char text[32];
        const int n = std::snprintf(text, sizeof text, "%.6f\n", degrees);
        out.append(text, static_cast<std::size_t>(n));
    }

    std::mt19937_64 engine_;
};

/// The input text of `count` positions from the fixed seed.
inline std::string position_text(std::size_t count) {
    PositionSource source;
    std::string text;
    text.reserve(count * 24);
    for (std::size_t i = 0; i < count; ++i) source.append_next(text);
    return text;
}

}  // namespace bench
