// Micro-benchmarks of kestrin's work per position, on memory: no system
// call is timed. Every benchmark walks the same fixed set of random
// positions (positions.hpp); one iteration is one position or one value.
//
// With GeographicLib installed, its UTMUPS::Forward followed by
// MGRS::Forward runs on the same positions in the same binary, so that the
// two can be set side by side.
#include "console/console.hpp"
#include "dialogue/calc_kestrin.hpp"
#include "dialogue/driver.hpp"
#include "dialogue/report.hpp"
#include "grid/references.hpp"
#include "positions.hpp"
#include "projection/utm.hpp"
#include "support/memory_platform.hpp"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#ifdef KESTRIN_BENCH_GEOGRAPHICLIB
#include <GeographicLib/MGRS.hpp>
#include <GeographicLib/UTMUPS.hpp>
#endif

namespace {

// Enough positions to leave the branch predictor no pattern to learn, few
// enough to stay in the second-level cache with their results.
constexpr std::size_t position_count = 4096;

struct Position {
    double latitude;
    double longitude;
};

// The values kestrin reads from the position texts.
const std::vector<Position>& positions() {
    static const std::vector<Position> all = [] {
        const std::string text = bench::position_text(position_count);
        std::vector<Position> values;
        const char* at = text.c_str();
        for (std::size_t i = 0; i < position_count; ++i) {
            char* end = nullptr;
            const double latitude = std::strtod(at, &end);
            const double longitude = std::strtod(end, &end);
            values.push_back({latitude, longitude});
            at = end;
        }
        return values;
    }();
    return all;
}

const std::vector<kestrin::projection::UtmResult>& utm_results() {
    static const std::vector<kestrin::projection::UtmResult> all = [] {
        testing_support::MemoryPlatform platform("", {.keep_output = false});
        console::Console con(platform);
        std::vector<kestrin::projection::UtmResult> results;
        for (const Position& p : positions()) results.push_back(dialogue::CALC_KESTRIN(con, p.longitude, p.latitude));
        return results;
    }();
    return all;
}

// Counts one position or one value per iteration.
void per_item(benchmark::State& state) { state.SetItemsProcessed(state.iterations()); }

void calc_kestrin(benchmark::State& state) {
    testing_support::MemoryPlatform platform("", {.keep_output = false});
    console::Console con(platform);
    const auto& all = positions();
    std::size_t i = 0;
    for (auto _ : state) {
        const Position& p = all[i];
        i = (i + 1) % all.size();
        benchmark::DoNotOptimize(dialogue::CALC_KESTRIN(con, p.longitude, p.latitude));
    }
    per_item(state);
}
BENCHMARK(calc_kestrin)->Name("CALC_KESTRIN");

void build_references(benchmark::State& state) {
    const auto& all = utm_results();
    kestrin::grid::References texts{};
    std::size_t i = 0;
    for (auto _ : state) {
        const kestrin::projection::UtmResult& r = all[i];
        i = (i + 1) % all.size();
        kestrin::grid::BUILD_REFERENCES(texts, r.zone, r.band, r.easting, r.northing);
        benchmark::DoNotOptimize(texts);
    }
    per_item(state);
}
BENCHMARK(build_references)->Name("BUILD_REFERENCES");

// Everything the cycle does for one position once both values are read:
// the conversion, the distortion, the eight texts and the eleven records,
// each record formatted and handed to the platform, which only counts it.
void position_work(benchmark::State& state) {
    testing_support::MemoryPlatform platform("", {.keep_output = false});
    console::Console con(platform);
    kestrin::grid::References texts{};
    const auto& all = positions();
    std::size_t i = 0;
    for (auto _ : state) {
        const Position& p = all[i];
        i = (i + 1) % all.size();
        const kestrin::projection::UtmResult r = dialogue::CALC_KESTRIN(con, p.longitude, p.latitude);
        dialogue::WRITE_DISTORTION(con, r.scale_factor);
        kestrin::grid::BUILD_REFERENCES(texts, r.zone, r.band, r.easting, r.northing);
        dialogue::WRITE_REFERENCE_TABLE(con, texts);
    }
    per_item(state);
    if (platform.output_writes() != 11 * static_cast<std::size_t>(state.iterations())) {
        state.SkipWithError("not eleven records per position");
    }
}
BENCHMARK(position_work)->Name("position (conversion, texts, 11 records)");

// The whole dialogue on memory, banner to " Fini ": prompts, both reads and
// the position's work, per position.
void whole_cycle(benchmark::State& state) {
    const std::string input = bench::position_text(position_count);
    for (auto _ : state) {
        testing_support::MemoryPlatform platform(input, {.keep_output = false});
        console::Console con(platform);
        try {
            dialogue::KESTRIN(con);
        } catch (const testing_support::RunEnded&) {
        }
        benchmark::DoNotOptimize(platform.output_writes());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(position_count));
    // Seconds per position, shown beside the time of the whole run.
    state.counters["per_position"] =
        benchmark::Counter(static_cast<double>(position_count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(whole_cycle)
    ->Name("cycle on memory (both reads, prompts, position), 4096 positions")
    ->Unit(benchmark::kMicrosecond);

// READ_REAL on `count` lines of one form, read again and again. The memory
// platform is rewound as the last line is taken, before the reader can see
// the end of its input.
template <typename MakeLine>
void read_values(benchmark::State& state, MakeLine make_line) {
    std::string input;
    for (const Position& p : positions()) input += make_line(p);
    testing_support::MemoryPlatform platform(input, {.keep_output = false});
    console::Console con(platform);
    double value = 0.0;
    std::size_t i = 0;
    for (auto _ : state) {
        if (i == positions().size()) {
            platform.rewind(input);
            i = 0;
        }
        ++i;
        if (con.READ_REAL(value) != console::status::ok) {
            state.SkipWithError("a value was not read");
            break;
        }
        benchmark::DoNotOptimize(value);
    }
    per_item(state);
}

std::string formatted(const char* format, double a, double b = 0.0) {
    char text[96];
    const int n = std::snprintf(text, sizeof text, format, a, b);
    return {text, static_cast<std::size_t>(n)};
}

void read_typical(benchmark::State& state) {
    read_values(state, [](const Position& p) { return formatted("%.6f\n", p.latitude); });
}
BENCHMARK(read_typical)->Name("READ_REAL 45.123456");

// 40 significant digits and an exponent: 4.512345600000000227373675443232059478760e+01.
void read_long(benchmark::State& state) {
    read_values(state, [](const Position& p) { return formatted("%.39e\n", p.latitude); });
}
BENCHMARK(read_long)->Name("READ_REAL 40 digits with exponent");

void read_pair(benchmark::State& state) {
    read_values(state, [](const Position& p) { return formatted("(%.6f, %.6f)\n", p.latitude, p.longitude); });
}
BENCHMARK(read_pair)->Name("READ_REAL pair (45.123456, 7.654321)");

void read_repeat(benchmark::State& state) {
    read_values(state, [](const Position& p) { return formatted("3*%.6f\n", p.latitude); });
}
BENCHMARK(read_repeat)->Name("READ_REAL repeat count 3*45.123456");

#ifdef KESTRIN_BENCH_GEOGRAPHICLIB
// The peer: UTM by GeographicLib's transverse Mercator (Krueger's series),
// then its MGRS text at metre precision, the finest kestrin prints.
void geographiclib_pair(benchmark::State& state) {
    constexpr int metre_precision = 5;
    const auto& all = positions();
    std::string mgrs;
    std::size_t i = 0;
    for (auto _ : state) {
        const Position& p = all[i];
        i = (i + 1) % all.size();
        int zone = 0;
        bool northp = false;
        double x = 0.0;
        double y = 0.0;
        double gamma = 0.0;
        double k = 0.0;
        GeographicLib::UTMUPS::Forward(p.latitude, p.longitude, zone, northp, x, y, gamma, k);
        GeographicLib::MGRS::Forward(zone, northp, x, y, p.latitude, metre_precision, mgrs);
        benchmark::DoNotOptimize(mgrs.data());
        benchmark::DoNotOptimize(k);
    }
    per_item(state);
}
BENCHMARK(geographiclib_pair)->Name("GeographicLib UTMUPS::Forward + MGRS::Forward");
#endif

}  // namespace

BENCHMARK_MAIN();
