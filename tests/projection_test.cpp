// The conversion on its worked values, its limits and the values that do
// not exist. Accuracy against the exact projection is accuracy_test.cpp's.
#include "console/console.hpp"
#include "dialogue/calc_kestrin.hpp"
#include "projection/utm.hpp"
#include "support/memory_platform.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using dialogue::CALC_KESTRIN;
using kestrin::projection::CALC_S1;
using kestrin::projection::no_index;
using kestrin::projection::UtmResult;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
// The exact northing check on the central meridian hands latitude * this factor to CALC_S1, so
// even its last digit matters there: a differently rounded factor can shift the arc by a bit,
// which EXPECT_EQ does not forgive.
constexpr double radians_per_degree = 0.017453292519943295;
constexpr double millimetre = 0.0005;  // half a unit of the third decimal
// Half a unit of the ninth decimal, the precision to which the scale factors below are written.
constexpr double nine_decimals = 5e-10;

// Takes longitude first, as CALC_KESTRIN does, although the worked and refused tables list
// latitude first. The latitude has to be within -80 to 84 or be NaN: beyond the limits
// CALC_KESTRIN ends the run by throwing RunEnded, which nothing here catches, so the refusal test
// calls it directly.
UtmResult convert(double longitude, double latitude) {
    testing_support::MemoryPlatform platform("");
    console::Console console(platform);
    return CALC_KESTRIN(console, longitude, latitude);
}

// The zone is floor(longitude / 6) + 31 and is not wrapped at 180: 200 gives 33 + 31 = 64, and
// -200 gives -34 + 31 = -3. Bands count eight degrees each from -80, starting at 1, so 45 gives
// floor(125 / 8) + 1 = 16; the last one, 20, stretches from 72 to 84 inclusive. Northings are
// negative south of the equator, with no offset added.
struct WorkedCase {
    double latitude;
    double longitude;
    std::int32_t zone;
    std::int32_t band;
    double easting;
    double northing;
    double scale_factor;
};

// Zone edges on both sides and across 180, band edges, both latitude
// limits, a hair south of the equator, longitudes beyond +-180.
const std::vector<WorkedCase> worked_cases = {
    {45, 7, 32, 16, 342369.359, 4984896.171, 0.999905536},    {45, 9, 32, 16, 500000.000, 4982950.400, 0.999600000},
    {0, 3, 31, 11, 500000.000, 0.000, 0.999600000},           {0, 0, 31, 11, 166021.443, 0.000, 1.000981060},
    {10, -180, 1, 12, 171071.264, 1106908.854, 1.000939060},  {10, 180, 61, 12, 171071.264, 1106908.854, 1.000939060},
    {10, -0.5, 30, 12, 774071.053, 1106451.278, 1.000529593}, {10, 6, 32, 12, 171071.264, 1106908.854, 1.000939060},
    {71.99, 3, 31, 19, 500000.000, 7987817.088, 0.999600000}, {72, 3, 31, 20, 500000.000, 7988932.503, 0.999600000},
    {84, 3, 31, 20, 500000.000, 9328093.831, 0.999600000},    {-80, 3, 31, 1, 500000.000, -8881585.816, 0.999600000},
    {-79.9, 3, 31, 1, 500000.000, -8870424.322, 0.999600000}, {-0.000001, 3, 31, 10, 500000.000, -0.111, 0.999600000},
    {10, 200, 64, 12, 390399.227, 1105578.589, 0.999748640},  {10, -200, -3, 12, 609600.773, 1105578.589, 0.999748640},
};

TEST(CalcKestrin, GivesTheWorkedValues) {
    for (const WorkedCase& w : worked_cases) {
        SCOPED_TRACE(testing::Message() << "latitude " << w.latitude << ", longitude " << w.longitude);
        const UtmResult r = convert(w.longitude, w.latitude);
        EXPECT_EQ(r.zone, w.zone);
        EXPECT_EQ(r.band, w.band);
        EXPECT_NEAR(r.easting, w.easting, millimetre);
        EXPECT_NEAR(r.northing, w.northing, millimetre);
        EXPECT_NEAR(r.scale_factor, w.scale_factor, nine_decimals);
    }
}

// -0.0 compares equal to 0.0, so it belongs to the first band north of the equator. Code that
// looked at the sign bit would give 10.
TEST(CalcKestrin, NegativeZeroLatitudeIsInBandN) { EXPECT_EQ(convert(3, -0.0).band, 11); }

// The message is held without its line end; the test appends the "\r\n" that the console writes
// after it.
struct RefusedCase {
    double latitude;
    double longitude;
    std::string message;
};

// Refused whatever the longitude, even one that has no zone.
const std::vector<RefusedCase> refused_cases = {
    {84.000001, 3, " Trop au Nord "},      {84.000001, nan, " Trop au Nord "}, {84.000001, -inf, " Trop au Nord "},
    {84.000001, 1e300, " Trop au Nord "},  {inf, 3, " Trop au Nord "},         {inf, inf, " Trop au Nord "},
    {-80.000001, 3, " Trop au Sud "},      {-80.000001, nan, " Trop au Sud "}, {-80.000001, inf, " Trop au Sud "},
    {-80.000001, -1e300, " Trop au Sud "}, {-inf, 3, " Trop au Sud "},         {-inf, nan, " Trop au Sud "},
};

// The latitude has to be judged before the longitude is used: a NaN or infinite longitude alone
// would give a result with missing values, but with a latitude out of range the run must end
// instead. A NaN latitude is not refused; it is covered by the missing values further down.
TEST(CalcKestrin, EndsTheRunBeyondTheLatitudeLimits) {
    for (const RefusedCase& c : refused_cases) {
        SCOPED_TRACE(testing::Message() << "latitude " << c.latitude << ", longitude " << c.longitude);
        // Built here rather than through convert, because what was written to the platform is
        // examined after the exception has unwound the call.
        testing_support::MemoryPlatform platform("");
        console::Console console(platform);
        try {
            CALC_KESTRIN(console, c.longitude, c.latitude);
            ADD_FAILURE() << "the run went on";
        } catch (const testing_support::RunEnded& end) {
            // A refused latitude still ends the run with the ordinary status; the message is what
            // tells the user.
            EXPECT_EQ(end.status, console::exit_status::done);
        }
        // Comparing the whole error text also proves that the message was written once and that
        // nothing else came with it.
        EXPECT_EQ(platform.error(), c.message + "\r\n");
        EXPECT_EQ(platform.output(), "");
    }
}

// Both limits are inclusive, and 84 must stay in band 20 although floor(164 / 8) + 1 would be 21.
// Longitudes -177 and 3 are central meridians, while 179 lies two degrees east of the one at 177.
TEST(CalcKestrin, ConvertsTheLimitsThemselves) {
    for (const double longitude : {-177.0, 3.0, 179.0}) {
        const UtmResult north = convert(longitude, 84.0);
        EXPECT_EQ(north.band, 20);
        EXPECT_TRUE(std::isfinite(north.northing));
        const UtmResult south = convert(longitude, -80.0);
        EXPECT_EQ(south.band, 1);
        EXPECT_TRUE(std::isfinite(south.northing));
    }
}

// With a longitude difference of zero, every term that depends on it vanishes, so the results are
// compared without a tolerance. An offset or scale applied in a way that leaves a rounding residue
// would show here.
TEST(CalcKestrin, IsExactOnTheCentralMeridian) {
    for (const double central_meridian : {-177.0, -3.0, 3.0, 177.0}) {
        for (const double latitude : {-80.0, -33.3, -0.000001, 0.0, 12.5, 45.0, 83.9, 84.0}) {
            SCOPED_TRACE(testing::Message() << "latitude " << latitude << ", longitude " << central_meridian);
            const UtmResult r = convert(central_meridian, latitude);
            EXPECT_EQ(r.easting, 500000.0);
            EXPECT_EQ(r.scale_factor, 0.9996);
            // What remains is the meridian arc times 0.9996: at latitude 45, 0.9996 * 4984944.378
            // = 4982950.400, as in the worked table. Equality to the last bit requires the
            // converter to form the radians and the product with the same rounding as this
            // expression.
            EXPECT_EQ(r.northing, 0.9996 * CALC_S1(latitude * radians_per_degree));
        }
    }
}

// Northing and scale factor are even in the longitude difference, and the easting's distance from
// 500000 is odd. In the pair 200 and -200 the two points lie in different zones, 64 and -3, one
// degree west of 201 and one degree east of -201.
TEST(CalcKestrin, IsSymmetricAboutTheCentralMeridian) {
    struct Pair {
        double west;
        double east;
    };
    // Offsets that leave longitude - central meridian exact, so the two
    // longitude differences are exact opposites.
    const std::vector<Pair> pairs = {{200, -200}, {6.5, 11.5}, {-179.75, -174.25}, {0.125, 5.875}, {-3.5, -2.5}};
    for (const Pair& p : pairs) {
        for (const double latitude : {-80.0, -45.0, -1.0, 0.0, 30.0, 64.0, 84.0}) {
            SCOPED_TRACE(testing::Message() << "latitude " << latitude << ", longitudes " << p.west << ", " << p.east);
            const UtmResult west = convert(p.west, latitude);
            const UtmResult east = convert(p.east, latitude);
            EXPECT_EQ(west.northing, east.northing);
            EXPECT_EQ(west.scale_factor, east.scale_factor);
            // The offset is added to 500000 on one side and taken from it on the other, and each
            // result rounds separately, so the sum is allowed a few units in the last place.
            EXPECT_DOUBLE_EQ(west.easting + east.easting, 1000000.0);
        }
    }
}

TEST(CalcS1, GivesTheMeridianArc) {
    EXPECT_NEAR(CALC_S1(45 * radians_per_degree), 4984944.378, millimetre);
    EXPECT_NEAR(CALC_S1(90 * radians_per_degree), 10001965.729, millimetre);
    EXPECT_EQ(CALC_S1(0.0), 0.0);
    for (const double phi : {0.1, 0.7853981633974483, 1.4}) {
        EXPECT_EQ(CALC_S1(-phi), -CALC_S1(phi));
    }
}

// Longitude comes first here, unlike in the tables above. Zone and band are found independently: a
// NaN latitude leaves the zone in place, and a longitude without a zone leaves the band in place.
struct MissingCase {
    double longitude;
    double latitude;
    std::int32_t zone;
    std::int32_t band;
};

// A zone needs floor(longitude / 6) + 31 and zone - 30 to fit 32 bits;
// 12884901696 = 6 * (INT32_MAX - 31) is the last that does eastwards,
// -12884901888 = 6 * INT32_MIN westwards.
const std::vector<MissingCase> missing_cases = {
    {3, nan, 31, no_index},
    {-200, nan, -3, no_index},
    {nan, nan, no_index, no_index},
    {inf, nan, no_index, no_index},
    {nan, 45, no_index, 16},
    {inf, 45, no_index, 16},
    {-inf, -45, no_index, 5},
    {1e300, 0, no_index, 11},
    {-1e300, 83, no_index, 20},
    {12884901702.0, 10, no_index, 12},
    {-12884901894.0, 10, no_index, 12},
};

// These inputs do not end the run. If either coordinate yields no value, all three measurements
// are NaN, tested with isnan because NaN does not compare equal to itself.
TEST(CalcKestrin, GivesNoValueWhereNoneExists) {
    for (const MissingCase& m : missing_cases) {
        SCOPED_TRACE(testing::Message() << "latitude " << m.latitude << ", longitude " << m.longitude);
        const UtmResult r = convert(m.longitude, m.latitude);
        EXPECT_EQ(r.zone, m.zone);
        EXPECT_EQ(r.band, m.band);
        EXPECT_TRUE(std::isnan(r.easting));
        EXPECT_TRUE(std::isnan(r.northing));
        EXPECT_TRUE(std::isnan(r.scale_factor));
    }
}

// The central meridian is 6 * zone - 183, which for these zones is far outside 32 bits. For the
// eastern one it is 12884901699, so the point lies 3 degrees west of it, just as 0 lies 3 degrees
// west of 3. Doubles hold these numbers exactly, hence the equality with the results at longitude
// 0.
TEST(CalcKestrin, ConvertsTheFarthestZonesAboutTheirOwnMeridians) {
    // Both lie on a western zone edge, like longitude 0 in zone 31.
    const UtmResult edge = convert(0, 0);
    const UtmResult east = convert(12884901696.0, 0);
    const UtmResult west = convert(-12884901888.0, 0);
    // 12884901696 / 6 = 2147483616, and adding 31 gives 2147483647 exactly.
    EXPECT_EQ(east.zone, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(west.zone, std::numeric_limits<std::int32_t>::min() + 31);
    for (const UtmResult& far : {east, west}) {
        EXPECT_EQ(far.easting, edge.easting);
        EXPECT_EQ(far.northing, edge.northing);
        EXPECT_EQ(far.scale_factor, edge.scale_factor);
    }
}

}  // namespace
