// Micro-benchmarks of the projections of kestrin-conv, one call per
// iteration, over fixed sets of random points: the transverse Mercator
// within the zones (latitude -80..84, longitude offset -3..3) and the polar
// caps (84..90 and -90..-80, any longitude), both ways.
//
// With GeographicLib installed, its TransverseMercator (Krueger's series)
// and PolarStereographic run on the same points in the same binary.
#include "projection/polar_stereographic.hpp"
#include "projection/transverse_mercator.hpp"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#ifdef KESTRIN_BENCH_GEOGRAPHICLIB
#include <GeographicLib/PolarStereographic.hpp>
#include <GeographicLib/TransverseMercator.hpp>
#endif

namespace {

// Enough points to leave the branch predictor no pattern to learn, few
// enough to stay in the first-level cache.
constexpr std::size_t point_count = 1024;
// With 1024 points the mask is 1023, so index 1023 steps to 1024 & 1023 = 0. A count that is not a
// power of 2 would make the index skip points. The even count also keeps the caps alternating
// across the wrap, which the reverse polar benchmarks depend on.
static_assert((point_count & (point_count - 1)) == 0, "a power of 2: the index wraps by a mask");
// Both point sets start from this one seed, so changing it changes the input of every benchmark
// here and makes earlier figures no longer comparable.
constexpr std::uint64_t seed = 20260102;

// Both angles are in degrees. In the polar sets the longitude is a full one, from -180 to 180, not
// an offset.
struct Geographic {
    double latitude;
    double longitude;  // offset from the central meridian for the transverse Mercator
};

// Coordinates exactly as the forward projections return them, fed unchanged to the reverse ones.
// The hemisphere is not kept: for the caps it has to be recovered from the point's index.
struct Grid {
    double x;
    double y;
};

// A double in [low, high) from the top 53 bits of one draw: the same on
// every machine, unlike the standard distributions.
double uniform(std::mt19937_64& bits, double low, double high) {
    // The shift leaves 53 of the 64 bits, as many as a double holds exactly, so the factor runs
    // from 0 to 1 - 2^-53. A draw of 2^63 gives 0.5, which between -80 and 84 is latitude 2.
    return low + (high - low) * (static_cast<double>(bits() >> 11) * 0x1p-53);
}

std::vector<Geographic> draw(double lowest_latitude, double highest_latitude, double widest_longitude,
                             std::uint64_t from_seed = seed) {
    std::mt19937_64 bits(from_seed);
    std::vector<Geographic> points;
    for (std::size_t i = 0; i < point_count; ++i) {
        // Each point takes two draws, latitude first. Swapping them, or drawing anything in
        // between, would change the whole set.
        const double latitude = uniform(bits, lowest_latitude, highest_latitude);
        points.push_back({latitude, uniform(bits, -widest_longitude, widest_longitude)});
    }
    return points;
}

// Built on the first call and shared from then on. The benchmarks fetch it before their loop, so
// the drawing is not timed.
const std::vector<Geographic>& zone_points() {
    static const std::vector<Geographic> all = draw(-80.0, 84.0, 3.0);
    return all;
}

// Half the points on each cap; the hemisphere is the latitude's sign.
const std::vector<Geographic>& cap_points() {
    static const std::vector<Geographic> all = [] {
        std::vector<Geographic> points = draw(80.0, 90.0, 180.0);
        // Even indices go to the south cap: 85 becomes -85. No latitude drawn here is near 0, so
        // the sign is enough to tell the caps apart.
        for (std::size_t i = 0; i < points.size(); i += 2) {
            points[i].latitude = -points[i].latitude;
        }
        for (std::size_t i = 1; i < points.size(); i += 2) {
            // Odd indices stay north, but 80..90 is squeezed into 84..90, where the north cap
            // begins: 85 becomes 84 + 5 * 0.6 = 87.
            points[i].latitude = 84.0 + (points[i].latitude - 80.0) * 0.6;
        }
        return points;
    }();
    return all;
}

// The zone points projected by kestrin's own forward function, in the same order. Both libraries'
// reverse benchmarks read this set, so they invert identical coordinates.
const std::vector<Grid>& zone_grid() {
    static const std::vector<Grid> all = [] {
        std::vector<Grid> points;
        for (const Geographic& p : zone_points()) {
            const kestrin::projection::TmPoint q = kestrin::projection::tm_forward(p.latitude, p.longitude);
            points.push_back({q.x, q.y});
        }
        return points;
    }();
    return all;
}

// Keeps the order of cap_points index for index. Sorting or filtering here would break the link
// between a point's parity and its hemisphere.
const std::vector<Grid>& cap_grid() {
    static const std::vector<Grid> all = [] {
        std::vector<Grid> points;
        for (const Geographic& p : cap_points()) {
            const kestrin::projection::PsPoint q =
                kestrin::projection::ps_forward(p.latitude > 0.0, p.latitude, p.longitude);
            points.push_back({q.x, q.y});
        }
        return points;
    }();
    return all;
}

// To be called after the timing loop, since the iteration count is only known once the loop has
// run.
void per_call(benchmark::State& state) { state.SetItemsProcessed(state.iterations()); }

// Shares its name with the function it times, so the call inside must stay fully qualified;
// unqualified, the name would find this benchmark instead.
void tm_forward(benchmark::State& state) {
    const auto& all = zone_points();
    std::size_t i = 0;
    for (auto _ : state) {
        const Geographic& p = all[i];
        i = (i + 1) & (point_count - 1);
        // Without DoNotOptimize the compiler could drop a call whose result nobody reads, and the
        // loop would time nothing.
        benchmark::DoNotOptimize(kestrin::projection::tm_forward(p.latitude, p.longitude));
    }
    per_call(state);
}
BENCHMARK(tm_forward)->Name("tm_forward");

// Same points and same loop as tm_forward, so the gap between the two figures is the cost of the
// extras.
void tm_forward_alone(benchmark::State& state) {
    const auto& all = zone_points();
    std::size_t i = 0;
    for (auto _ : state) {
        const Geographic& p = all[i];
        i = (i + 1) & (point_count - 1);
        benchmark::DoNotOptimize(
            kestrin::projection::tm_forward(p.latitude, p.longitude, kestrin::projection::Extras::none));
    }
    per_call(state);
}
BENCHMARK(tm_forward_alone)->Name("tm_forward without convergence and scale");

void tm_reverse(benchmark::State& state) {
    // The first use runs the forward projection over all the points, which is why it is fetched
    // ahead of the loop.
    const auto& all = zone_grid();
    std::size_t i = 0;
    for (auto _ : state) {
        const Grid& p = all[i];
        i = (i + 1) & (point_count - 1);
        benchmark::DoNotOptimize(kestrin::projection::tm_reverse(p.x, p.y));
    }
    per_call(state);
}
BENCHMARK(tm_reverse)->Name("tm_reverse");

void tm_reverse_alone(benchmark::State& state) {
    const auto& all = zone_grid();
    std::size_t i = 0;
    for (auto _ : state) {
        const Grid& p = all[i];
        i = (i + 1) & (point_count - 1);
        benchmark::DoNotOptimize(kestrin::projection::tm_reverse(p.x, p.y, kestrin::projection::Extras::none));
    }
    per_call(state);
}
BENCHMARK(tm_reverse_alone)->Name("tm_reverse without convergence and scale");

void ps_forward(benchmark::State& state) {
    const auto& all = cap_points();
    std::size_t i = 0;
    for (auto _ : state) {
        const Geographic& p = all[i];
        i = (i + 1) & (point_count - 1);
        // The hemisphere test is inside the timed expression, here and in the GeographicLib
        // counterpart, so both carry the same small cost.
        benchmark::DoNotOptimize(kestrin::projection::ps_forward(p.latitude > 0.0, p.latitude, p.longitude));
    }
    per_call(state);
}
BENCHMARK(ps_forward)->Name("ps_forward");

void ps_reverse(benchmark::State& state) {
    const auto& all = cap_grid();
    std::size_t i = 0;
    for (auto _ : state) {
        const Grid& p = all[i];
        // The caps alternate, south first, as in cap_points.
        const bool north = (i & 1U) != 0;
        // Must follow the parity test above: once the index has moved on, its parity names the
        // other cap.
        i = (i + 1) & (point_count - 1);
        benchmark::DoNotOptimize(kestrin::projection::ps_reverse(north, p.x, p.y));
    }
    per_call(state);
}
BENCHMARK(ps_reverse)->Name("ps_reverse");

#ifdef KESTRIN_BENCH_GEOGRAPHICLIB
void geographiclib_tm_forward(benchmark::State& state) {
    // The library's ready-made instance with the UTM parameters, obtained before the loop so that
    // its setup is not timed.
    const GeographicLib::TransverseMercator& tm = GeographicLib::TransverseMercator::UTM();
    const auto& all = zone_points();
    std::size_t i = 0;
    for (auto _ : state) {
        const Geographic& p = all[i];
        i = (i + 1) & (point_count - 1);
        double x = 0.0;
        double y = 0.0;
        double gamma = 0.0;
        double k = 0.0;
        // The first argument is the central meridian. It is 0 because the longitudes are already
        // offsets from it.
        tm.Forward(0.0, p.latitude, p.longitude, x, y, gamma, k);
        // All four outputs are kept alive, so that none of the work behind them can be optimised
        // away.
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
        benchmark::DoNotOptimize(gamma);
        benchmark::DoNotOptimize(k);
    }
    per_call(state);
}
BENCHMARK(geographiclib_tm_forward)->Name("GeographicLib TransverseMercator::Forward");

void geographiclib_tm_reverse(benchmark::State& state) {
    const GeographicLib::TransverseMercator& tm = GeographicLib::TransverseMercator::UTM();
    const auto& all = zone_grid();
    std::size_t i = 0;
    for (auto _ : state) {
        const Grid& p = all[i];
        i = (i + 1) & (point_count - 1);
        double latitude = 0.0;
        double longitude = 0.0;
        double gamma = 0.0;
        double k = 0.0;
        // With the central meridian at 0, the longitude comes back as an offset, like those in
        // zone_points.
        tm.Reverse(0.0, p.x, p.y, latitude, longitude, gamma, k);
        benchmark::DoNotOptimize(latitude);
        benchmark::DoNotOptimize(longitude);
        benchmark::DoNotOptimize(gamma);
        benchmark::DoNotOptimize(k);
    }
    per_call(state);
}
BENCHMARK(geographiclib_tm_reverse)->Name("GeographicLib TransverseMercator::Reverse");

void geographiclib_ps_forward(benchmark::State& state) {
    const GeographicLib::PolarStereographic& ps = GeographicLib::PolarStereographic::UPS();
    const auto& all = cap_points();
    std::size_t i = 0;
    for (auto _ : state) {
        const Geographic& p = all[i];
        i = (i + 1) & (point_count - 1);
        double x = 0.0;
        double y = 0.0;
        double gamma = 0.0;
        double k = 0.0;
        ps.Forward(p.latitude > 0.0, p.latitude, p.longitude, x, y, gamma, k);
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
        benchmark::DoNotOptimize(gamma);
        benchmark::DoNotOptimize(k);
    }
    per_call(state);
}
BENCHMARK(geographiclib_ps_forward)->Name("GeographicLib PolarStereographic::Forward");

void geographiclib_ps_reverse(benchmark::State& state) {
    const GeographicLib::PolarStereographic& ps = GeographicLib::PolarStereographic::UPS();
    const auto& all = cap_grid();
    std::size_t i = 0;
    for (auto _ : state) {
        const Grid& p = all[i];
        // Same rule as in ps_reverse: odd indices are north, read before the index advances.
        const bool north = (i & 1U) != 0;
        i = (i + 1) & (point_count - 1);
        double latitude = 0.0;
        double longitude = 0.0;
        double gamma = 0.0;
        double k = 0.0;
        ps.Reverse(north, p.x, p.y, latitude, longitude, gamma, k);
        benchmark::DoNotOptimize(latitude);
        benchmark::DoNotOptimize(longitude);
        benchmark::DoNotOptimize(gamma);
        benchmark::DoNotOptimize(k);
    }
    per_call(state);
}
BENCHMARK(geographiclib_ps_reverse)->Name("GeographicLib PolarStereographic::Reverse");
#endif

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace. It runs the benchmarks
// registered above, subject to the command line's filter.
BENCHMARK_MAIN();
