// The array forms against the single-point calls, bit for bit, on points
// spread over the globe with the errors of every kind mixed in: what an
// array call writes for a point is what the point alone gives, and a point
// in error has NaN, zone -1 and an empty text, as bulk.hpp says.
#include "kestrin/bulk.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using kestrin::Error;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Bit for bit, NaN included.
bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// Parallel vectors: index i in both is one point, and the tests use the same i for every output
// column.
struct Points {
    std::vector<double> latitude;
    std::vector<double> longitude;
};

// Positions everywhere, their edges, and values that are no position.
Points points() {
    Points p;
    // A fixed seed, so each run and each test sees the same points and a failing index can be
    // looked up again.
    std::uint64_t state = 42;
    auto unit = [&state] {
        // A linear congruential step; the unsigned product and sum wrap modulo 2^64 by definition,
        // so the sequence is the same on every platform.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // Dropping 11 bits leaves 53, which a double holds exactly; times 2^-53 they give a value
        // from 0 up to, but not including, 1.
        return static_cast<double>(state >> 11) * 0x1p-53;
    };
    for (int i = 0; i < 4000; ++i) {
        // Two draws per point, latitude first. Points are uniform in degrees, not in area, so they
        // lie denser towards the poles.
        p.latitude.push_back(-90.0 + 180.0 * unit());
        p.longitude.push_back(-180.0 + 360.0 * unit());
    }
    // Appended after the random points, so a failure at index 4000 or above is one of these.
    // (56.5, 3.5) and (72, 9) fall where standard UTM zones depart from the regular six degrees,
    // off Norway and near Svalbard.
    const double odd[][2] = {{84, 3},  {-80, 3}, {-0.0, 3}, {0, 0},    {90, 0}, {-90, 0},    {nan, 0},
                             {0, nan}, {91, 0},  {0, 540},  {0, -540}, {72, 9}, {56.5, 3.5}, {1e-300, 179.9}};
    for (const auto& o : odd) {
        p.latitude.push_back(o[0]);
        p.longitude.push_back(o[1]);
    }
    return p;
}

// The parameter is the zone request, passed through kestrin::Zone in each test; every test runs
// once for each of the three.
class Bulk : public testing::TestWithParam<int> {};

TEST_P(Bulk, GridColumnsAreTheSinglePointResults) {
    const int zone = GetParam();
    const Points p = points();
    const std::size_t n = p.latitude.size();
    std::vector<std::int32_t> zones(n);
    std::vector<std::uint8_t> north(n);
    std::vector<char> band(n);
    std::vector<double> easting(n);
    std::vector<double> northing(n);
    std::vector<double> convergence(n);
    std::vector<double> scale(n);
    std::vector<Error> errors(n);
    // Holds bare pointers into the vectors, which therefore must not be resized while `out` is in
    // use.
    const kestrin::GridColumns out{zones.data(),    north.data(),       band.data(), easting.data(),
                                   northing.data(), convergence.data(), scale.data()};
    kestrin::utmups_forward_n(n, p.latitude.data(), p.longitude.data(), kestrin::Zone{zone}, out, errors.data());
    int failed = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Convergence and scale are asked for explicitly, because the array call fills those
        // columns and they are compared below.
        kestrin::Projected one{};
        const Error e = kestrin::utmups_forward(p.latitude[i], p.longitude[i], kestrin::Zone{zone}, one,
                                                kestrin::Extras::convergence_and_scale);
        // The code is compared first; the branch then follows the single-point result, which
        // decides what the columns must hold.
        EXPECT_EQ(errors[i], e) << i;
        if (e == Error::none) {
            EXPECT_EQ(zones[i], one.point.zone);
            EXPECT_EQ(north[i], one.point.north ? 1 : 0);
            EXPECT_EQ(band[i], one.point.band);
            EXPECT_TRUE(same_bits(easting[i], one.point.easting) && same_bits(northing[i], one.point.northing) &&
                        same_bits(convergence[i], one.convergence) && same_bits(scale[i], one.scale))
                << p.latitude[i] << ' ' << p.longitude[i];
        } else {
            // Counted so that the check after the loop can show this branch was really taken.
            ++failed;
            EXPECT_EQ(zones[i], -1);
            EXPECT_EQ(band[i], '\0');
            EXPECT_TRUE(std::isnan(easting[i]) && std::isnan(northing[i]) && std::isnan(scale[i]));
        }

        // Back again, as an array of the grid positions.
        if (e != Error::none) continue;
        double latitude = 0;
        double longitude = 0;
        Error back_error = Error::none;
        // An array of length one, made from the addresses of row i. It reads the columns the
        // forward array call wrote, while the single-point call below starts from `one`.
        kestrin::utmups_reverse_n(1, &zones[i], &north[i], &band[i], &easting[i], &northing[i], &latitude, &longitude,
                                  &back_error);
        kestrin::Geographic g{};
        // This call also fills g, so it has to come before the comparison with g.position.
        EXPECT_EQ(back_error, kestrin::utmups_reverse(one.point, g));
        if (back_error == Error::none) {
            EXPECT_TRUE(same_bits(latitude, g.position.latitude) && same_bits(longitude, g.position.longitude));
        } else {
            EXPECT_TRUE(std::isnan(latitude) && std::isnan(longitude));
        }
    }
    EXPECT_GE(failed, 4) << "the errors are mixed in";
}

TEST_P(Bulk, MgrsTextsAndBackAreTheSinglePointResults) {
    const int zone = GetParam();
    const Points p = points();
    const std::size_t n = p.latitude.size();
    constexpr std::size_t stride = kestrin::mgrs_max_length + 1;
    for (int precision : {kestrin::mgrs_grid_zone_only, 0, 3, 5, 6, 11, 12}) {
        // Filled with 'x', so that a byte the call leaves alone cannot pass for a null.
        std::vector<char> texts(n * stride, 'x');
        std::vector<Error> errors(n);
        kestrin::to_mgrs_n(n, p.latitude.data(), p.longitude.data(), kestrin::Zone{zone}, kestrin::Precision{precision},
                           texts.data(), stride, errors.data());
        for (std::size_t i = 0; i < n; ++i) {
            kestrin::Mgrs ref{};
            const Error e = kestrin::to_mgrs(p.latitude[i], p.longitude[i], kestrin::Zone{zone},
                                             kestrin::Precision{precision}, ref);
            // Fatal, as the text expected below depends on the code.
            ASSERT_EQ(errors[i], e) << i;
            // All nulls to begin with. It stays so for a point in error, which makes the expected
            // row an empty text.
            std::array<char, stride> expected{};
            std::size_t length = 0;
            if (e == Error::none) {
                ASSERT_EQ(kestrin::write_mgrs(ref, false, expected.data(), expected.size(), length), Error::none);
            }
            // Compares the whole row, so the bytes after a short text must be null up to the
            // stride, not just the first one.
            ASSERT_EQ(std::memcmp(texts.data() + i * stride, expected.data(), stride), 0)
                << std::string(texts.data() + i * stride, stride);
        }
        for (const kestrin::CellPoint where : {kestrin::CellPoint::centre, kestrin::CellPoint::corner}) {
            std::vector<double> latitude(n);
            std::vector<double> longitude(n);
            std::vector<Error> back_errors(n);
            // Rows of failed points go in as empty texts, so the errors on reading are covered
            // along with the good references.
            kestrin::mgrs_reverse_n(n, texts.data(), stride, where, latitude.data(), longitude.data(),
                                    back_errors.data());
            for (std::size_t i = 0; i < n; ++i) {
                kestrin::LatLon back{};
                kestrin::Mgrs parsed{};
                // The string ends at the first null of the row, which the comparison above has
                // made sure is there.
                Error back_error = kestrin::parse_mgrs(std::string(texts.data() + i * stride), parsed);
                // Parsing and conversion are two steps for a single point. A parse error stands
                // and skips the conversion, and the array call must report the same code for the
                // pair.
                if (back_error == Error::none) back_error = kestrin::mgrs_reverse(parsed, where, back);
                EXPECT_EQ(back_errors[i], back_error);
                if (back_error == Error::none) {
                    EXPECT_TRUE(same_bits(latitude[i], back.latitude) && same_bits(longitude[i], back.longitude));
                } else {
                    EXPECT_TRUE(std::isnan(latitude[i]) && std::isnan(longitude[i]));
                }
            }
        }
    }
}

TEST_P(Bulk, DistortionIsTheSinglePointResult) {
    const int zone = GetParam();
    const Points p = points();
    const std::size_t n = p.latitude.size();
    std::vector<double> scale(n);
    std::vector<double> mm(n);
    std::vector<double> convergence(n);
    std::vector<Error> errors(n);
    kestrin::distortion_n(n, p.latitude.data(), p.longitude.data(), kestrin::Zone{zone}, scale.data(), mm.data(),
                          convergence.data(), errors.data());
    for (std::size_t i = 0; i < n; ++i) {
        // The single-point call returns the three values in one struct; the array call spreads
        // them over three columns.
        kestrin::Distortion d{};
        const Error e = kestrin::distortion(p.latitude[i], p.longitude[i], kestrin::Zone{zone}, d);
        EXPECT_EQ(errors[i], e);
        if (e == Error::none) {
            EXPECT_TRUE(same_bits(scale[i], d.scale) && same_bits(mm[i], d.mm_per_km) &&
                        same_bits(convergence[i], d.convergence));
        } else {
            // A point in error must clear all three columns, so a caller who looks at just one of
            // them still sees NaN.
            EXPECT_TRUE(std::isnan(scale[i]) && std::isnan(mm[i]) && std::isnan(convergence[i]));
        }
    }
}

// Null outputs are not written; a row too short for its text holds none.
TEST(BulkColumns, NullOutputsAndShortRows) {
    // The second latitude lies beyond the pole, so one call holds a good point and a bad one.
    const double latitude[] = {45.0, 95.0};
    const double longitude[] = {7.0, 7.0};
    double easting[] = {1.0, 1.0};
    // Every other column is null, and so is the error array, which leaves NaN in easting as the
    // sole sign of the failed point.
    kestrin::GridColumns out{};
    out.easting = easting;
    kestrin::utmups_forward_n(2, latitude, longitude, kestrin::Zone::standard(), out, nullptr);
    // Longitude 7 is two degrees west of the central meridian of zone 32, at 9, so the easting
    // falls well below 500000.
    EXPECT_NEAR(easting[0], 342369.0, 1.0);
    EXPECT_TRUE(std::isnan(easting[1]));

    // Two rows of five bytes. "32TLQ" with ten digits needs 15 characters and a null, so it cannot
    // fit.
    std::array<char, 10> rows{};
    rows.fill('x');
    Error errors[2] = {};
    kestrin::to_mgrs_n(2, latitude, longitude, kestrin::Zone::standard(), kestrin::Precision{5}, rows.data(), 5,
                       errors);
    // Both rows are cleared to the last byte, for the text that is too long and for the bad
    // position alike.
    EXPECT_EQ(std::string(rows.data(), 10), std::string(10, '\0'));
    EXPECT_EQ(errors[0], Error::precision);
    // A bad position is reported as such even though its row is too short as well.
    EXPECT_EQ(errors[1], Error::latitude);
    // The same ten bytes now form one row, and "32TLQ48" needs eight of them. Its 4 is the first
    // digit of 42369, the easting within the square.
    kestrin::to_mgrs_n(1, latitude, longitude, kestrin::Zone::standard(), kestrin::Precision{1}, rows.data(), 10,
                       errors);
    EXPECT_EQ(std::string(rows.data()), "32TLQ48");
}

INSTANTIATE_TEST_SUITE_P(Zones, Bulk, testing::Values(kestrin::zone_standard, kestrin::zone_ups, 31),
                         [](const testing::TestParamInfo<int>& info) {
                             // Test names allow letters, digits and underscores, so the two
                             // special values get words; 31 becomes "Zone31".
                             return info.param == kestrin::zone_standard ? std::string("Standard")
                                    : info.param == kestrin::zone_ups    ? std::string("Ups")
                                                                         : "Zone" + std::to_string(info.param);
                         });

}  // namespace
