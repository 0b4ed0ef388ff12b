// Writes a large input for kestrin to standard output: one position per two
// lines (latitude, then longitude), from a fixed seed, so that the builds
// for different systems can be run on the same bytes and their outputs
// compared. Built and run by .ci/same-bytes and .ci/same-lines, with the core's own transverse
// Mercator (the one kestrin-conv uses, not the dialogue's).
//
// The positions:
//   - uniform over the whole domain (latitude -80..84, longitude -180..180),
//     written with 1 to 9 decimals;
//   - on and beside the zone edges (every 6 degrees of longitude) and the
//     band edges (every 8 degrees of latitude, and 84), at offsets from
//     1e-9 to 1e-3 degrees;
//   - on and beside the 100 km lines of easting and northing in every zone,
//     both hemispheres, at offsets from 0.4 mm to 500 m: the places where a
//     rounding at one of the four precisions changes a digit, a 100 km
//     square or a letter. Krueger's reverse transverse Mercator gives the
//     positions (within a micrometre of the lines, far less than the
//     dialogue's own series differs from it).
//
//   make_corpus [count of uniform positions, default 150000]
#include "projection/transverse_mercator.hpp"

#include <array>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

constexpr double false_easting = 500000.0;
constexpr double square = 100000.0;

// Integers only from the generator, so the corpus does not depend on a
// library's distributions; one fixed seed, so that it is the same corpus on
// every run.
std::mt19937_64 seeded(std::uint64_t seed) { return std::mt19937_64(seed); }
std::mt19937_64& generator() {
    static std::mt19937_64 bits = seeded(20261220);
    return bits;
}

std::int64_t between(std::int64_t low, std::int64_t high) {
    const auto span = static_cast<std::uint64_t>(high - low) + 1;
    return low + static_cast<std::int64_t>(generator()() % span);
}

// `units` / 10^decimals, written exactly.
void put_fixed(std::int64_t units, int decimals) {
    std::int64_t scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    const char* sign = units < 0 ? "-" : "";
    const std::uint64_t magnitude = units < 0 ? static_cast<std::uint64_t>(-units) : static_cast<std::uint64_t>(units);
    const auto unit = static_cast<std::uint64_t>(scale);
    if (decimals == 0) {
        std::printf("%s%" PRIu64 "\n", sign, magnitude);
    } else {
        std::printf("%s%" PRIu64 ".%0*" PRIu64 "\n", sign, magnitude / unit, decimals, magnitude % unit);
    }
}

void put_position(double latitude, double longitude) { std::printf("%.12f\n%.12f\n", latitude, longitude); }

constexpr std::int64_t nano = 1000000000;

void uniform(long count) {
    for (long i = 0; i < count; ++i) {
        const auto decimals = static_cast<int>(between(1, 9));
        std::int64_t scale = 1;
        for (int d = 0; d < decimals; ++d) scale *= 10;
        put_fixed(between(-80 * scale, 84 * scale), decimals);
        put_fixed(between(-180 * scale, 180 * scale), decimals);
    }
}

constexpr std::array<std::int64_t, 11> degree_offsets = {
    0, 1, -1, 100, -100, 10000, -10000, 1000000, -1000000, 999999, -999999};  // in 1e-9 degrees

void zone_edges() {
    for (std::int64_t edge = -180; edge <= 180; edge += 6) {
        for (const std::int64_t offset : degree_offsets) {
            const std::int64_t longitude = edge * nano + offset;
            if (longitude < -180 * nano || longitude > 180 * nano) continue;
            for (int k = 0; k < 24; ++k) {
                put_fixed(between(-80 * nano, 84 * nano), 9);
                put_fixed(longitude, 9);
            }
        }
    }
}

void band_edges() {
    std::array<std::int64_t, 22> edges{};
    for (std::size_t i = 0; i < 21; ++i) edges[i] = -80 + 8 * static_cast<std::int64_t>(i);
    edges[21] = 84;
    for (const std::int64_t edge : edges) {
        for (const std::int64_t offset : degree_offsets) {
            const std::int64_t latitude = edge * nano + offset;
            if (latitude < -80 * nano || latitude > 84 * nano) continue;
            for (int k = 0; k < 50; ++k) {
                put_fixed(latitude, 9);
                put_fixed(between(-180 * nano, 180 * nano), 9);
            }
        }
    }
}

// Offsets from a 100 km line, in metres: the rounding boundaries of the
// metre, decametre, hectometre and kilometre digits, on either side.
constexpr std::array<double, 17> metre_offsets = {0.0,     0.0004, -0.0004, 0.4999, -0.4999, 0.5001,
                                                  -0.5001, 4.999,  -4.999,  5.001,  -5.001,  49.99,
                                                  -49.99,  50.01,  -50.01,  499.9,  -500.1};

void hundred_km_lines() {
    for (int zone = 1; zone <= 60; ++zone) {
        const double central = 6.0 * zone - 183.0;
        // Lines of easting: x a whole 100 km square from the false easting.
        for (int line = 2; line <= 8; ++line) {
            for (const double offset : metre_offsets) {
                for (int k = 0; k < 2; ++k) {
                    const double x = line * square + offset - false_easting;
                    const double y = static_cast<double>(between(-8800000, 9300000));
                    const kestrin::projection::TmPosition p = kestrin::projection::tm_reverse(x, y);
                    if (p.latitude >= -80.0 && p.latitude <= 84.0)
                        put_position(p.latitude, central + p.longitude_offset);
                }
            }
        }
        // Lines of northing, north and south of the equator.
        for (int line = -88; line <= 93; line += 3) {
            for (const double offset : metre_offsets) {
                const double x = static_cast<double>(between(-300000, 300000));
                const double y = line * square + offset;
                const kestrin::projection::TmPosition p = kestrin::projection::tm_reverse(x, y);
                if (p.latitude >= -80.0 && p.latitude <= 84.0) put_position(p.latitude, central + p.longitude_offset);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const long count = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 150000;
    uniform(count);
    zone_edges();
    band_edges();
    hundred_km_lines();
    // The corners of the domain.
    for (const char* latitude : {"-80", "84", "0", "-0"}) {
        for (const char* longitude : {"-180", "180", "0", "-0"}) std::printf("%s\n%s\n", latitude, longitude);
    }
}
