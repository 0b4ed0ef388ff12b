// Micro-benchmarks of the grid references, on memory: the standard zone of
// a position, an MGRS reference from a grid position and its text, and a
// text read back to its cell. Every benchmark walks one fixed set of grid
// positions over all UTM zones and both caps, made from the references
// themselves, so no projection is timed; one iteration is one position or
// one reference.
//
// With GeographicLib installed, its MGRS::Forward and MGRS::Reverse run on
// the same positions and texts in the same binary.
#include "grid/utm_zone.hpp"
#include "kestrin/mgrs.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#ifdef KESTRIN_BENCH_GEOGRAPHICLIB
#include <GeographicLib/MGRS.hpp>
#endif

namespace {

// Enough positions to leave the branch predictor no pattern to learn, few
// enough to stay in the second-level cache with their texts.
constexpr std::size_t position_count = 4096;
constexpr int metre_precision = 5;

struct Sample {
    kestrin::GridPoint point;
    double latitude;  // one inside the band, which is all the reference needs
    std::string text;
};

/// The same values every run: the generator's output is fixed by the
/// standard for a given seed.
constexpr std::uint64_t sample_seed = 20250307;
std::mt19937_64 fixed_bits(std::uint64_t seed) { return std::mt19937_64(seed); }

double unit(std::mt19937_64& bits) { return static_cast<double>(bits() >> 11) * 0x1p-53; }

// Random 100 km squares that exist (every twentieth on a cap), a random
// point in each.
const std::vector<Sample>& samples() {
    static const std::vector<Sample> all = [] {
        constexpr std::string_view bands = "CDEFGHJKLMNPQRSTUVWX";
        constexpr std::string_view letters = "ABCDEFGHJKLMNPQRSTUVWXYZ";
        constexpr std::string_view caps = "ABYZ";
        std::mt19937_64 bits = fixed_bits(sample_seed);
        std::vector<Sample> values;
        while (values.size() < position_count) {
            const bool cap = bits() % 20 == 0;
            const std::size_t band = cap ? bits() % 4 : bits() % bands.size();
            kestrin::Mgrs square{cap ? kestrin::grid::ups_zone : static_cast<int>(bits() % 60 + 1),
                                 cap ? caps[band] : bands[band],
                                 letters[bits() % letters.size()],
                                 letters[bits() % letters.size()],
                                 0,
                                 0,
                                 0};
            kestrin::GridPoint corner{};
            double size = 0;
            if (kestrin::mgrs_cell(square, corner, size) != kestrin::Error::none) continue;
            corner.easting += size * unit(bits);
            corner.northing += size * unit(bits);
            const double latitude = cap ? (corner.north ? 87.0 : -87.0)
                                        : (square.band == 'X' ? 78.0 : -76.0 + 8.0 * static_cast<double>(band));
            kestrin::Mgrs ref{};
            if (kestrin::mgrs_forward(corner, latitude, metre_precision, ref) != kestrin::Error::none) continue;
            std::array<char, kestrin::mgrs_max_length> text{};
            std::size_t length = 0;
            if (kestrin::write_mgrs(ref, false, text.data(), text.size(), length) != kestrin::Error::none) continue;
            values.push_back({corner, latitude, std::string(text.data(), length)});
        }
        return values;
    }();
    return all;
}

void per_item(benchmark::State& state) { state.SetItemsProcessed(state.iterations()); }

void standard_zone(benchmark::State& state) {
    std::mt19937_64 bits = fixed_bits(sample_seed + 1);
    std::vector<std::array<double, 2>> positions(position_count);
    for (auto& p : positions) p = {-90.0 + 180.0 * unit(bits), -180.0 + 360.0 * unit(bits)};
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& p = positions[i];
        i = (i + 1) % positions.size();
        benchmark::DoNotOptimize(kestrin::grid::standard_zone(p[0], p[1]));
    }
    per_item(state);
}
BENCHMARK(standard_zone)->Name("standard_zone");

void forward(benchmark::State& state) {
    const auto& all = samples();
    std::size_t i = 0;
    kestrin::Mgrs ref{};
    for (auto _ : state) {
        const Sample& s = all[i];
        i = (i + 1) % all.size();
        benchmark::DoNotOptimize(kestrin::mgrs_forward(s.point, s.latitude, metre_precision, ref));
        benchmark::DoNotOptimize(ref);
    }
    per_item(state);
}
BENCHMARK(forward)->Name("mgrs_forward (1 m)");

void forward_text(benchmark::State& state) {
    const auto& all = samples();
    std::size_t i = 0;
    std::array<char, kestrin::mgrs_max_length> text{};
    std::size_t length = 0;
    for (auto _ : state) {
        const Sample& s = all[i];
        i = (i + 1) % all.size();
        kestrin::Mgrs ref{};
        benchmark::DoNotOptimize(kestrin::mgrs_forward(s.point, s.latitude, metre_precision, ref));
        benchmark::DoNotOptimize(kestrin::write_mgrs(ref, false, text.data(), text.size(), length));
        benchmark::DoNotOptimize(text.data());
    }
    per_item(state);
}
BENCHMARK(forward_text)->Name("mgrs_forward + write_mgrs (1 m)");

void parse(benchmark::State& state) {
    const auto& all = samples();
    std::size_t i = 0;
    kestrin::Mgrs ref{};
    for (auto _ : state) {
        const Sample& s = all[i];
        i = (i + 1) % all.size();
        benchmark::DoNotOptimize(kestrin::parse_mgrs(s.text, ref));
        benchmark::DoNotOptimize(ref);
    }
    per_item(state);
}
BENCHMARK(parse)->Name("parse_mgrs");

void parse_reverse(benchmark::State& state) {
    const auto& all = samples();
    std::size_t i = 0;
    kestrin::GridPoint corner{};
    double size = 0;
    for (auto _ : state) {
        const Sample& s = all[i];
        i = (i + 1) % all.size();
        kestrin::Mgrs ref{};
        benchmark::DoNotOptimize(kestrin::parse_mgrs(s.text, ref));
        benchmark::DoNotOptimize(kestrin::mgrs_cell(ref, corner, size));
        benchmark::DoNotOptimize(corner);
    }
    per_item(state);
}
BENCHMARK(parse_reverse)->Name("parse_mgrs + mgrs_reverse");

#ifdef KESTRIN_BENCH_GEOGRAPHICLIB
void geographiclib_forward(benchmark::State& state) {
    const auto& all = samples();
    std::size_t i = 0;
    std::string mgrs;
    for (auto _ : state) {
        const Sample& s = all[i];
        i = (i + 1) % all.size();
        GeographicLib::MGRS::Forward(s.point.zone, s.point.north, s.point.easting, s.point.northing, s.latitude,
                                     metre_precision, mgrs);
        benchmark::DoNotOptimize(mgrs.data());
    }
    per_item(state);
}
BENCHMARK(geographiclib_forward)->Name("GeographicLib MGRS::Forward (1 m)");

void geographiclib_reverse(benchmark::State& state) {
    const auto& all = samples();
    std::size_t i = 0;
    for (auto _ : state) {
        const Sample& s = all[i];
        i = (i + 1) % all.size();
        int zone = 0;
        int precision = 0;
        bool north = false;
        double x = 0;
        double y = 0;
        GeographicLib::MGRS::Reverse(s.text, zone, north, x, y, precision);
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
    }
    per_item(state);
}
BENCHMARK(geographiclib_reverse)->Name("GeographicLib MGRS::Reverse");
#endif

}  // namespace

BENCHMARK_MAIN();
