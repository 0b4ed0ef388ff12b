// Micro-benchmarks of the grid references, on memory: the standard zone of
// a position, an MGRS reference from a grid position and its text, and a
// text read back to its cell. Every benchmark walks one fixed set of grid
// positions over all UTM zones and both caps, made from the references
// themselves, so no projection is timed; one iteration is one position or
// one reference.
//
// The array forms of bulk.hpp run on arrays of the same size, projections
// included, contiguous and strided; one iteration is then one whole array,
// its items the positions.
//
// With GeographicLib installed, its MGRS::Forward and MGRS::Reverse run on
// the same positions and texts in the same binary.
#include "grid/utm_zone.hpp"
#include "kestrin/bulk.hpp"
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
// Digits in each of easting and northing: five split the 100 km square into 100000 steps a side,
// so a cell is 1 m.
constexpr int metre_precision = 5;

// One accepted draw in both of its forms, so that the forward benchmarks (point and latitude in)
// and the parsing ones (text in) work on the same references.
struct Sample {
    kestrin::GridPoint point;
    double latitude;  // one inside the band, which is all the reference needs
    std::string text;
};

/// The same values every run: the generator's output is fixed by the
/// standard for a given seed.
constexpr std::uint64_t sample_seed = 20250307;
std::mt19937_64 fixed_bits(std::uint64_t seed) { return std::mt19937_64(seed); }

// A double in [0, 1) from one draw: 53 bits convert exactly, and the largest value, 2^53 - 1,
// gives 1 - 2^-53, still under 1.
double unit(std::mt19937_64& bits) { return static_cast<double>(bits() >> 11) * 0x1p-53; }

// Random 100 km squares that exist (every twentieth on a cap), a random
// point in each.
const std::vector<Sample>& samples() {
    // Built once, on the first call. The benchmarks call samples() before their timed loop, so the
    // building is not counted, and the reference stays valid until the program ends.
    static const std::vector<Sample> all = [] {
        constexpr std::string_view bands = "CDEFGHJKLMNPQRSTUVWX";
        constexpr std::string_view letters = "ABCDEFGHJKLMNPQRSTUVWXYZ";
        constexpr std::string_view caps = "ABYZ";
        std::mt19937_64 bits = fixed_bits(sample_seed);
        std::vector<Sample> values;
        // Counts the samples kept, not the draws, so a refused draw is made again and the set
        // always ends full. The one in twenty for the caps holds for draws, before any refusal.
        while (values.size() < position_count) {
            const bool cap = bits() % 20 == 0;
            const std::size_t band = cap ? bits() % 4 : bits() % bands.size();
            // Braces fix the order of the calls to bits() from left to right. As arguments of an
            // ordinary function call they could run in any order, and another compiler could then
            // make other samples from the same seed. The three zeros leave the reference without
            // digits, so it names the whole square.
            kestrin::Mgrs square{cap ? kestrin::grid::ups_zone : static_cast<int>(bits() % 60 + 1),
                                 cap ? caps[band] : bands[band],
                                 letters[bits() % letters.size()],
                                 letters[bits() % letters.size()],
                                 0,
                                 0,
                                 0};
            kestrin::GridPoint corner{};
            double size = 0;
            // Random letters often name no square, and mgrs_cell decides which do. It also fills
            // the corner and the side length that the next lines move the point by.
            if (kestrin::mgrs_cell(square, corner, size) != kestrin::Error::none) continue;
            // Moves the point off the corner into the square: with a side of 100000 and a draw of
            // 0.25, the easting grows by 25000.
            corner.easting += size * unit(bits);
            corner.northing += size * unit(bits);
            // The middle of the band, from its index: C is 0 and gives -76, N is 10 and gives 4,
            // the middle of 0 to 8. X reaches from 72 to 84, longer than the other bands, so it
            // gets its own middle, 78. On a cap only the side matters, hence 87 or -87.
            const double latitude = cap ? (corner.north ? 87.0 : -87.0)
                                        : (square.band == 'X' ? 78.0 : -76.0 + 8.0 * static_cast<double>(band));
            kestrin::Mgrs ref{};
            // A square that exists can still hold points that are refused. Dropping them here
            // means that each stored sample has passed this conversion with the same arguments the
            // benchmarks use, so they time the successful path.
            if (kestrin::mgrs_forward(corner, latitude, kestrin::Precision{metre_precision}, ref) !=
                kestrin::Error::none)
                continue;
            std::array<char, kestrin::mgrs_max_length> text{};
            std::size_t length = 0;
            if (kestrin::write_mgrs(ref, false, text.data(), text.size(), length) != kestrin::Error::none) continue;
            // The string takes exactly the length written, so it does not depend on a closing null
            // in the buffer.
            values.push_back({corner, latitude, std::string(text.data(), length)});
        }
        return values;
    }();
    return all;
}

// Call it after the timed loop, when the iteration count is final; it lets the library report
// positions or references per second.
void per_item(benchmark::State& state) { state.SetItemsProcessed(state.iterations()); }

// Draws its own positions, uniform in degrees and thus denser towards the poles than by area. The
// seed differs from that of samples(), so the two sequences are unrelated.
void standard_zone(benchmark::State& state) {
    std::mt19937_64 bits = fixed_bits(sample_seed + 1);
    std::vector<std::array<double, 2>> positions(position_count);
    for (auto& p : positions) p = {-90.0 + 180.0 * unit(bits), -180.0 + 360.0 * unit(bits)};
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& p = positions[i];
        // Wraps at the end of the set, 4095 going back to 0. This step is inside the timed loop,
        // and the other one-item benchmarks carry the same small cost.
        i = (i + 1) % positions.size();
        // Without a use of the result the optimiser could drop the call and the loop would time
        // nothing.
        benchmark::DoNotOptimize(kestrin::grid::standard_zone(p[0], p[1]));
    }
    per_item(state);
}
BENCHMARK(standard_zone)->Name("standard_zone");

// Times the reference alone, without its text. The output is passed to DoNotOptimize as well as
// the error code, so that filling its fields counts as needed work.
void forward(benchmark::State& state) {
    const auto& all = samples();
    std::size_t i = 0;
    kestrin::Mgrs ref{};
    for (auto _ : state) {
        const Sample& s = all[i];
        i = (i + 1) % all.size();
        benchmark::DoNotOptimize(kestrin::mgrs_forward(s.point, s.latitude, kestrin::Precision{metre_precision}, ref));
        benchmark::DoNotOptimize(ref);
    }
    per_item(state);
}
BENCHMARK(forward)->Name("mgrs_forward (1 m)");

// Adds the writing of the text to the work of forward, and starts from a fresh reference each
// time, so the difference between the two is roughly the cost of write_mgrs.
void forward_text(benchmark::State& state) {
    const auto& all = samples();
    std::size_t i = 0;
    std::array<char, kestrin::mgrs_max_length> text{};
    std::size_t length = 0;
    for (auto _ : state) {
        const Sample& s = all[i];
        i = (i + 1) % all.size();
        kestrin::Mgrs ref{};
        benchmark::DoNotOptimize(kestrin::mgrs_forward(s.point, s.latitude, kestrin::Precision{metre_precision}, ref));
        benchmark::DoNotOptimize(kestrin::write_mgrs(ref, false, text.data(), text.size(), length));
        // Hands out the address of the buffer, so the characters written there count as used.
        benchmark::DoNotOptimize(text.data());
    }
    per_item(state);
}
BENCHMARK(forward_text)->Name("mgrs_forward + write_mgrs (1 m)");

// Reads the text into its fields only; parse_reverse goes on from there to the cell.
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

// The second step is mgrs_cell, which gives the corner and size on the grid, so no projection back
// to latitude and longitude is timed.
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

// The array forms, on random positions over the whole globe (a twentieth
// on the caps, as above) and the columns they give back.
struct Columns {
    // The constructor fills latitude, longitude, easting and northing, and the benchmarks only
    // read them. The others here are scratch: out_a and out_b take whichever pair of results a
    // benchmark produces.
    std::vector<double> latitude, longitude, easting, northing, convergence, scale, out_a, out_b;
    // These three belong with easting and northing as the input of bulk_reverse. The forward
    // benchmarks overwrite them, but from the same positions, so the values still match.
    std::vector<std::int32_t> zone;
    std::vector<std::uint8_t> north;
    std::vector<char> band;
    std::vector<char> texts;
    std::vector<kestrin::Error> errors;
    // Distance between the starts of two texts, one character more than the longest reference;
    // text i starts at i * stride.
    static constexpr std::size_t stride = kestrin::mgrs_max_length + 1;

    // Sizes every column up front, because the bulk functions write through plain pointers and
    // cannot grow a vector.
    Columns()
        : latitude(position_count),
          longitude(position_count),
          easting(position_count),
          northing(position_count),
          convergence(position_count),
          scale(position_count),
          out_a(position_count),
          out_b(position_count),
          zone(position_count),
          north(position_count),
          band(position_count),
          texts(position_count * stride),
          errors(position_count) {
        std::mt19937_64 bits = fixed_bits(sample_seed + 2);
        for (std::size_t i = 0; i < position_count; ++i) {
            // One draw picks the range and a second the place in it: 0.5 gives 87 on the cap and 2
            // elsewhere. The cap here is the northern one, from 84 up.
            latitude[i] = bits() % 20 == 0 ? 84.0 + 6.0 * unit(bits) : -80.0 + 164.0 * unit(bits);
            longitude[i] = -180.0 + 360.0 * unit(bits);
        }
        kestrin::utmups_forward_n(position_count, latitude.data(), longitude.data(), kestrin::Zone::standard(),
                                  {zone.data(), north.data(), band.data(), easting.data(), northing.data()},
                                  errors.data());
        // Starts again from latitude and longitude, not from the columns just filled, and reuses
        // the errors column. The texts are the input of bulk_mgrs_reverse.
        kestrin::to_mgrs_n(position_count, latitude.data(), longitude.data(), kestrin::Zone::standard(),
                           kestrin::Precision{metre_precision}, texts.data(), stride, errors.data());
    }
};

// One set shared by the array benchmarks, built on first use before their timed loops. It is not
// const because they write their results into it.
Columns& columns() {
    static Columns all;
    return all;
}

void per_array(benchmark::State& state) {
    // An iteration covers the whole array, so 100 iterations count as 409600 items.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(position_count));
}

void bulk_forward(benchmark::State& state) {
    Columns& c = columns();
    // Results go to out_a and out_b, which keeps easting and northing as the constructor left them
    // for bulk_reverse.
    const kestrin::GridColumns out{c.zone.data(), c.north.data(), c.band.data(), c.out_a.data(), c.out_b.data()};
    for (auto _ : state) {
        kestrin::utmups_forward_n(position_count, c.latitude.data(), c.longitude.data(), kestrin::Zone::standard(), out,
                                  c.errors.data());
        benchmark::DoNotOptimize(c.out_a.data());
    }
    per_array(state);
}
BENCHMARK(bulk_forward)->Name("utmups_forward_n");

// The same call as bulk_forward with two more output columns, so the gap between the two times is
// the price of convergence and scale.
void bulk_forward_extras(benchmark::State& state) {
    Columns& c = columns();
    const kestrin::GridColumns out{c.zone.data(),  c.north.data(),       c.band.data(), c.out_a.data(),
                                   c.out_b.data(), c.convergence.data(), c.scale.data()};
    for (auto _ : state) {
        kestrin::utmups_forward_n(position_count, c.latitude.data(), c.longitude.data(), kestrin::Zone::standard(), out,
                                  c.errors.data());
        benchmark::DoNotOptimize(c.out_a.data());
    }
    per_array(state);
}
BENCHMARK(bulk_forward_extras)->Name("utmups_forward_n with convergence and scale");

// The same positions as fields of an array of records, in and out.
void bulk_forward_strided(benchmark::State& state) {
    struct Record {
        double latitude, longitude, easting, northing;
        std::int32_t zone;
        kestrin::Error error;
    };
    Columns& c = columns();
    std::vector<Record> records(position_count);
    for (std::size_t i = 0; i < position_count; ++i) records[i] = {c.latitude[i], c.longitude[i], 0, 0, 0, {}};
    // The step in bytes from a field of one record to the same field of the next. It is the size
    // of the whole record, padding included, whichever field the pointer starts at.
    constexpr auto stride = static_cast<std::ptrdiff_t>(sizeof(Record));
    // Asks for zone, easting and northing, but not for hemisphere or band, which bulk_forward does
    // write; keep that in mind when comparing the two times.
    kestrin::StridedGridColumns out;
    out.zone = {&records[0].zone, stride};
    out.easting = {&records[0].easting, stride};
    out.northing = {&records[0].northing, stride};
    for (auto _ : state) {
        kestrin::utmups_forward_n(position_count, {&records[0].latitude, stride}, {&records[0].longitude, stride},
                                  kestrin::Zone::standard(), out, {&records[0].error, stride});
        benchmark::DoNotOptimize(records.data());
    }
    per_array(state);
}
BENCHMARK(bulk_forward_strided)->Name("utmups_forward_n, strided (array of records)");

// Takes the grid columns back to latitude in out_a and longitude in out_b, leaving the input
// positions alone.
void bulk_reverse(benchmark::State& state) {
    Columns& c = columns();
    for (auto _ : state) {
        kestrin::utmups_reverse_n(position_count, c.zone.data(), c.north.data(), c.band.data(), c.easting.data(),
                                  c.northing.data(), c.out_a.data(), c.out_b.data(), c.errors.data());
        benchmark::DoNotOptimize(c.out_a.data());
    }
    per_array(state);
}
BENCHMARK(bulk_reverse)->Name("utmups_reverse_n");

void bulk_to_mgrs(benchmark::State& state) {
    Columns& c = columns();
    // A buffer of its own, the same size as the shared texts, so those stay as the constructor
    // wrote them. It is allocated before timing starts.
    std::vector<char> texts(c.texts.size());
    for (auto _ : state) {
        kestrin::to_mgrs_n(position_count, c.latitude.data(), c.longitude.data(), kestrin::Zone::standard(),
                           kestrin::Precision{metre_precision}, texts.data(), Columns::stride, c.errors.data());
        benchmark::DoNotOptimize(texts.data());
    }
    per_array(state);
}
BENCHMARK(bulk_to_mgrs)->Name("to_mgrs_n (1 m)");

// Covers the whole way from text to latitude and longitude, projection included, unlike
// parse_reverse, which stops at the grid.
void bulk_mgrs_reverse(benchmark::State& state) {
    Columns& c = columns();
    for (auto _ : state) {
        kestrin::mgrs_reverse_n(position_count, c.texts.data(), Columns::stride, kestrin::CellPoint::centre,
                                c.out_a.data(), c.out_b.data(), c.errors.data());
        benchmark::DoNotOptimize(c.out_a.data());
    }
    per_array(state);
}
BENCHMARK(bulk_mgrs_reverse)->Name("mgrs_reverse_n");

// Here out_a holds the distortion in mm per km, between the scale and convergence columns.
void bulk_distortion(benchmark::State& state) {
    Columns& c = columns();
    for (auto _ : state) {
        kestrin::distortion_n(position_count, c.latitude.data(), c.longitude.data(), kestrin::Zone::standard(),
                              c.scale.data(), c.out_a.data(), c.convergence.data(), c.errors.data());
        benchmark::DoNotOptimize(c.out_a.data());
    }
    per_array(state);
}
BENCHMARK(bulk_distortion)->Name("distortion_n");

#ifdef KESTRIN_BENCH_GEOGRAPHICLIB
// Produces the text directly, so its counterpart is forward_text, not forward. The string lives
// outside the loop and can keep its storage between iterations.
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

// The counterpart of parse_reverse, from text to grid coordinates. By default the library returns
// the centre of the cell, where mgrs_cell gives a corner and a size.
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

// Defines main, which runs the benchmarks registered above, so it has to stand outside the unnamed
// namespace.
BENCHMARK_MAIN();
