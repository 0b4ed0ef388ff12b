// The UTM/UPS layer of the public API against GeographicLib: the standard
// zones and bands (tests/data/utm_zones.tsv), the exact transverse Mercator
// through a forced zone (tm_exact.tsv), UPS on both caps and their seams
// (ups.tsv), and GeoConvert's grid positions and MGRS references of
// positions (conv_points.tsv, conv_polar.tsv); then what each call refuses.
#include "kestrin/utmups.hpp"

#include "kestrin/mgrs.hpp"
#include "support/data_table.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

namespace {

using kestrin::Error;
using kestrin::Extras;
using kestrin::Geographic;
using kestrin::GridPoint;
using kestrin::Projected;
using testing_support::read_table;

// The bounds utmups.hpp promises.
constexpr double utm_bound = 1e-7;               // metres, forward and, on the ground, reverse
constexpr double utm_convergence_bound = 1e-11;  // degrees
constexpr double utm_scale_bound = 1e-13;
constexpr double ups_bound = 1e-8;
constexpr double ups_convergence_bound = 1e-12;
constexpr double ups_scale_bound = 1e-14;

constexpr double metres_per_degree = 111319.49;  // on the equator: an upper bound for an error on the ground
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// strtod, not stod: the data hold subnormal numbers, which stod refuses.
double number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// The difference folded into -180 to 180, so angles on both sides of the seam compare as near:
// 179.9 and -179.9 differ by 359.8, which folds to -0.2.
double angle_difference(double a, double b) { return std::remainder(a - b, 360.0); }

// The distance on the ground between two positions, metres, near enough
// for an error bound.
double ground_error(double latitude, double longitude, const kestrin::LatLon& p) {
    // Longitude is weighted by the cosine of the latitude, so at a pole, where it is free, a
    // difference of even 180 degrees counts for nearly nothing. The folding keeps 180 and -180
    // together.
    const double along = angle_difference(longitude, p.longitude) * std::cos(latitude * 0.017453292519943295);
    return std::hypot(latitude - p.latitude, along) * metres_per_degree;
}

TEST(StandardZone, EqualsGeographicLibsZonesAndBands) {
    const auto rows = read_table("utm_zones.tsv", 701, 4);
    for (const auto& row : rows) {
        const double latitude = number(row[0]);
        const double longitude = number(row[1]);
        // A value no row of the table should hold, so a call that returned Error::none without
        // writing the zone would fail the comparison below.
        int zone = -2;
        if (std::fabs(latitude) > 90.0) {
            EXPECT_EQ(kestrin::standard_zone(latitude, longitude, zone), Error::latitude) << row[0];
            continue;
        }
        ASSERT_EQ(kestrin::standard_zone(latitude, longitude, zone), Error::none) << row[0] << ' ' << row[1];
        EXPECT_EQ(zone, std::stoi(row[2])) << row[0] << ' ' << row[1];
        const char band = kestrin::utm_band(latitude);
        EXPECT_EQ(band == 0 ? std::string("-") : std::string(1, band), row[3]) << row[0];
    }
}

// Zone 31 forced, whose central meridian is 3 east: every point of the
// exact data within 40 degrees of it, both ways.
TEST(UtmupsForward, ForcedZoneWithinItsBoundsOfTheExactTransverseMercator) {
    const auto rows = read_table("tm_exact.tsv", 2001, 6);
    int compared = 0;
    for (const auto& row : rows) {
        const double latitude = number(row[0]);
        const double offset = number(row[1]);
        // A forced zone is refused beyond this offset, so such rows have no result to compare; the
        // negated form also skips a NaN.
        if (!(std::fabs(offset) <= kestrin::max_forced_offset)) continue;
        // Taken from the sign bit and not from a comparison with 0, because -0.0 counts as the
        // southern side of the equator.
        const bool north = !std::signbit(latitude);
        const double easting = number(row[2]) + kestrin::utm_false_easting;
        // The table's x and y start at the meridian and the equator. A y of -1.5 becomes 9999998.5
        // in the south and would stay negative without the false northing.
        const double northing = number(row[3]) + (north ? 0.0 : kestrin::utm_south_false_northing);
        Projected p{};
        // On the caps a forced zone is refused; utm_forward projects there too.
        const bool cap = latitude >= kestrin::utm_north_limit || latitude < kestrin::utm_south_limit;
        const Error e =
            cap ? kestrin::utm_forward(latitude, 3.0 + offset, kestrin::Zone{31}, p, Extras::convergence_and_scale)
                : kestrin::utmups_forward(latitude, 3.0 + offset, kestrin::Zone{31}, p, Extras::convergence_and_scale);
        // Points far west of the zone's meridian come out with a negative easting, which is
        // reported as Error::easting. The checks below still run on them, so the call has to fill
        // p even with this error.
        if (easting < 0.0) {
            EXPECT_EQ(e, Error::easting) << row[0] << ' ' << row[1];
        } else {
            ASSERT_EQ(e, Error::none) << row[0] << ' ' << row[1] << ": " << kestrin::error_name(e);
        }
        EXPECT_EQ(p.point.zone, 31);
        EXPECT_EQ(p.point.north, north) << row[0];
        EXPECT_NEAR(p.point.easting, easting, utm_bound) << row[0] << ' ' << row[1];
        EXPECT_NEAR(p.point.northing, northing, utm_bound) << row[0] << ' ' << row[1];
        EXPECT_NEAR(p.convergence, number(row[4]), utm_convergence_bound) << row[0] << ' ' << row[1];
        EXPECT_NEAR(p.scale, number(row[5]), utm_scale_bound) << row[0] << ' ' << row[1];
        ++compared;

        // Back from the exact grid position, where the reverse's domain holds.
        if (cap || !(easting > 0.0)) continue;
        Geographic g{};
        // The band is 0, so none is checked, and the grid position is the table's and not p's: an
        // error of the forward cannot cancel one of the reverse.
        ASSERT_EQ(kestrin::utmups_reverse(GridPoint{31, north, 0, easting, northing}, g, Extras::convergence_and_scale),
                  Error::none)
            << row[0] << ' ' << row[1];
        EXPECT_LE(ground_error(latitude, 3.0 + offset, g.position), utm_bound) << row[0] << ' ' << row[1];
        EXPECT_NEAR(g.convergence, number(row[4]), utm_convergence_bound) << row[0] << ' ' << row[1];
        EXPECT_NEAR(g.scale, number(row[5]), utm_scale_bound) << row[0] << ' ' << row[1];
    }
    EXPECT_GT(compared, 1500);
}

TEST(UtmupsForward, UpsWithinItsBoundsOfGeographicLib) {
    const auto rows = read_table("ups.tsv", 701, 7);
    int outside = 0;
    for (const auto& row : rows) {
        const bool north = row[0] == "N";
        const double latitude = number(row[1]);
        const double longitude = number(row[2]);
        if (north != !std::signbit(latitude)) continue;  // forced UPS is the position's own cap
        // The table measures from the pole; the API's grid puts the pole at 2000000, 2000000.
        const double easting = number(row[3]) + kestrin::ups_false_origin;
        const double northing = number(row[4]) + kestrin::ups_false_origin;
        // The domain, from GeographicLib's numbers: the cap's MGRS squares.
        const double reach = north ? 700000.0 : 1200000.0;
        // With the pole at 2000000 this is 1300000 to 2700000 in the north and 800000 to 3200000
        // in the south, edges included. Both coordinates must fit: the domain is a square, not a
        // circle around the pole.
        const bool in_range = std::fabs(easting - kestrin::ups_false_origin) <= reach &&
                              std::fabs(northing - kestrin::ups_false_origin) <= reach;
        Projected p{};
        const Error e =
            kestrin::utmups_forward(latitude, longitude, kestrin::Zone::ups(), p, Extras::convergence_and_scale);
        Geographic g{};
        // Called before the branch because both outcomes check it: inside the domain it must read
        // back, outside it must refuse.
        const Error back = kestrin::utmups_reverse(GridPoint{kestrin::zone_ups, north, 0, easting, northing}, g);
        if (!in_range) {
            EXPECT_EQ(e, Error::outside_cap) << row[1] << ' ' << row[2];
            // Which error comes back can depend on the coordinate that is out, easting or
            // northing, so only a refusal is asked for.
            EXPECT_NE(back, Error::none) << row[1] << ' ' << row[2];
            ++outside;
            continue;
        }
        ASSERT_EQ(e, Error::none) << row[1] << ' ' << row[2] << ": " << kestrin::error_name(e);
        EXPECT_EQ(p.point.zone, kestrin::zone_ups);
        EXPECT_EQ(p.point.north, north);
        EXPECT_NEAR(p.point.easting, easting, ups_bound) << row[1] << ' ' << row[2];
        EXPECT_NEAR(p.point.northing, northing, ups_bound) << row[1] << ' ' << row[2];
        // Compared as angles, since a convergence near 180 may stand as one near -180 in the other
        // of the two sources.
        EXPECT_NEAR(angle_difference(p.convergence, number(row[5])), 0.0, ups_convergence_bound) << row[1];
        EXPECT_NEAR(p.scale, number(row[6]), ups_scale_bound) << row[1] << ' ' << row[2];

        // The standard zone is UPS on the caps alone.
        Projected standard{};
        // The two limits are not alike: 84N belongs to the cap, 80S still to the zones.
        const bool cap = latitude >= kestrin::utm_north_limit || latitude < kestrin::utm_south_limit;
        ASSERT_EQ(kestrin::utmups_forward(latitude, longitude, kestrin::Zone::standard(), standard), Error::none);
        // Compares two truth values, so it fails in both directions: UPS given off the cap, and a
        // zone given on it.
        EXPECT_EQ(standard.point.zone == kestrin::zone_ups, cap) << row[1] << ' ' << row[2];

        // The whole domain reads back, off the standard cap too.
        ASSERT_EQ(back, Error::none) << row[1] << ' ' << row[2] << ": " << kestrin::error_name(back);
        EXPECT_LE(ground_error(latitude, longitude, g.position), ups_bound) << row[1] << ' ' << row[2];
    }
    EXPECT_GT(outside, 0) << "no point of the fixture beyond the domain";
}

// GeoConvert's zone, hemisphere, easting and northing (to the millimetre)
// and MGRS at 1 m and 1 km, in the standard zones and on the caps.
TEST(UtmupsForward, StandardZonesGiveGeoConvertsGridAndMgrs) {
    int compared = 0;
    for (const char* name : {"conv_points.tsv", "conv_polar.tsv"}) {
        for (const auto& f : read_table(name, 250, 11)) {
            const double latitude = number(f[0]);
            const double longitude = number(f[1]);
            // The column holds a lone n or s on the caps and a number with the letter elsewhere:
            // stoi reads 32 from 32n and stops at the letter.
            const int zone = f[2] == "n" || f[2] == "s" ? kestrin::zone_ups : std::stoi(f[2]);
            Projected p{};
            ASSERT_EQ(kestrin::utmups_forward(latitude, longitude, kestrin::Zone::standard(), p), Error::none) << f[0];
            EXPECT_EQ(p.point.zone, zone) << f[0] << ' ' << f[1];
            EXPECT_EQ(p.point.north, f[2].back() == 'n') << f[0] << ' ' << f[1];
            // The table is rounded to the millimetre, which alone accounts for up to 0.0005 m; the
            // rest is left for the projection's own error.
            EXPECT_NEAR(p.point.easting, number(f[3]), 0.0006) << f[0] << ' ' << f[1];
            EXPECT_NEAR(p.point.northing, number(f[4]), 0.0006) << f[0] << ' ' << f[1];
            // Pairs a number of digits with the column that holds that reference: 5 digits per
            // axis are cells of 1 m, 2 are cells of 1 km.
            for (const auto& [precision, expected] : {std::pair{5, f[5]}, std::pair{2, f[6]}}) {
                kestrin::Mgrs ref{};
                ASSERT_EQ(kestrin::to_mgrs(latitude, longitude, kestrin::Zone::standard(),
                                           kestrin::Precision{precision}, ref),
                          Error::none)
                    << f[0] << ' ' << f[1];
                // write_mgrs reports the length it used, and the string is built from that, so no
                // terminating zero is relied on.
                std::array<char, kestrin::mgrs_max_length> text{};
                std::size_t length = 0;
                ASSERT_EQ(kestrin::write_mgrs(ref, false, text.data(), text.size(), length), Error::none);
                EXPECT_EQ(std::string(text.data(), length), expected) << f[0] << ' ' << f[1];
                EXPECT_EQ(ref.band, p.point.band) << f[0] << ' ' << f[1];
            }
            ++compared;
        }
    }
    EXPECT_GT(compared, 500);
}

TEST(UtmupsForward, EdgesAndRefusals) {
    // The rows can be checked by hand. For longitude 7, (7 + 180) / 6 is 31.2, so it lies in zone
    // 32, whose meridian is 9: longitude 50 is then 41 degrees away and refused, 48 is 39 away and
    // taken. The longitude range is open at the top only, as -540 passes and 540 does not. From
    // meridian 3 of zone 31, longitude -10 is 13 degrees west, well over 1000 km on the equator
    // and more than the 500 km of false easting, so the easting would be negative.
    const struct {
        double latitude;
        double longitude;
        int zone;
        Error error;
        int got_zone;  // when there is no error
        bool north;
        char band;
        const char* why;
    } cases[] = {
        {45, 7, kestrin::zone_standard, Error::none, 32, true, 'T', "an ordinary position"},
        {0.0, 3, kestrin::zone_standard, Error::none, 31, true, 'N', "the equator is north"},
        {-0.0, 3, kestrin::zone_standard, Error::none, 31, false, 'M', "-0 is south, band M, at 10000000 m"},
        {-1e-300, 3, kestrin::zone_standard, Error::none, 31, false, 'M', "just south of the equator"},
        {-80, 3, kestrin::zone_standard, Error::none, 31, false, 'C', "80S is UTM"},
        {84, 3, kestrin::zone_standard, Error::none, kestrin::zone_ups, true, 'Z', "84N is the cap"},
        {90, 0, kestrin::zone_standard, Error::none, kestrin::zone_ups, true, 'Z', "the pole, easting 2000000: Z"},
        {-90, -1, kestrin::zone_standard, Error::none, kestrin::zone_ups, false, 'B', "the south pole"},
        {-85, -90, kestrin::zone_standard, Error::none, kestrin::zone_ups, false, 'A', "west of 0 in the south"},
        {45, 367, kestrin::zone_standard, Error::none, 32, true, 'T', "a longitude beyond 180 wraps"},
        {45, -540, kestrin::zone_standard, Error::none, 1, true, 'T', "-540 is 180"},
        {45, 540, kestrin::zone_standard, Error::longitude, 0, false, 0, "540 is beyond"},
        {90.000001, 0, kestrin::zone_standard, Error::latitude, 0, false, 0, "beyond the pole"},
        {nan, 0, kestrin::zone_standard, Error::not_finite, 0, false, 0, "no latitude"},
        {45, infinity, kestrin::zone_standard, Error::not_finite, 0, false, 0, "no longitude"},
        {45, 7, 61, Error::zone, 0, false, 0, "no zone 61"},
        {45, 7, -2, Error::zone, 0, false, 0, "no zone choice -2"},
        {84, 7, 32, Error::forced_zone_on_cap, 0, false, 0, "a forced zone on the cap"},
        {-80.0000001, 7, 32, Error::forced_zone_on_cap, 0, false, 0, "a forced zone on the southern cap"},
        {45, 50, 32, Error::far_from_meridian, 0, false, 0, "41 degrees from the meridian of 32"},
        {45, 48, 32, Error::none, 32, true, 'T', "39 degrees from it"},
        {0, -10, 31, Error::easting, 0, false, 0, "a forced zone far east of the point"},
        {-90, 0, kestrin::zone_ups, Error::none, kestrin::zone_ups, false, 'B', "forced UPS, south pole"},
        // Forced UPS over the cap's MGRS squares, 1300000..2700000 m north,
        // 800000..3200000 m south, and nowhere else.
        {83.7012, 0, kestrin::zone_ups, Error::none, kestrin::zone_ups, true, 'Z', "83.7N: northing 1300000 m"},
        {83.7011, 0, kestrin::zone_ups, Error::outside_cap, 0, false, 0, "83.7N: just below 1300000 m"},
        {81.1007, 45, kestrin::zone_ups, Error::none, kestrin::zone_ups, true, 'Z', "the corner 2700000 1300000"},
        {81.1006, 45, kestrin::zone_ups, Error::outside_cap, 0, false, 0, "just beyond that corner"},
        {81.1007, -135, kestrin::zone_ups, Error::none, kestrin::zone_ups, true, 'Y', "the corner 1300000 2700000"},
        {81.1006, -135, kestrin::zone_ups, Error::outside_cap, 0, false, 0, "just beyond that corner"},
        {-79.2222, 0, kestrin::zone_ups, Error::none, kestrin::zone_ups, false, 'B', "79.2S: northing 3200000 m"},
        {-79.2221, 0, kestrin::zone_ups, Error::outside_cap, 0, false, 0, "79.2S: just beyond 3200000 m"},
        {-74.8007, -45, kestrin::zone_ups, Error::none, kestrin::zone_ups, false, 'A', "the corner 800000 3200000"},
        {-74.8006, -45, kestrin::zone_ups, Error::outside_cap, 0, false, 0, "just beyond that corner"},
        {83, 10, kestrin::zone_ups, Error::outside_cap, 0, false, 0, "GeoConvert's -z 0 takes it, 100 km out"},
        {45, 6.8652, kestrin::zone_ups, Error::outside_cap, 0, false, 0, "thousands of kilometres off the cap"},
        {10, 0, kestrin::zone_ups, Error::outside_cap, 0, false, 0, "forced UPS far from the cap"},
        {-0.0, 0, kestrin::zone_ups, Error::outside_cap, 0, false, 0, "the equator, from the south"},
    };
    for (const auto& c : cases) {
        Projected p{};
        const Error e = kestrin::utmups_forward(c.latitude, c.longitude, kestrin::Zone{c.zone}, p);
        EXPECT_EQ(e, c.error) << c.why << ": " << kestrin::error_name(e);
        // After a refusal p is not looked at. The second condition keeps a row whose unexpected
        // error is already reported from adding a string of further failures.
        if (c.error != Error::none || e != Error::none) continue;
        EXPECT_EQ(p.point.zone, c.got_zone) << c.why;
        EXPECT_EQ(p.point.north, c.north) << c.why;
        EXPECT_EQ(p.point.band, c.band) << c.why;
        EXPECT_TRUE(std::isnan(p.convergence) && std::isnan(p.scale)) << c.why << ": no extras asked for";
    }
    Projected equator{};
    ASSERT_EQ(kestrin::utmups_forward(-0.0, 3, kestrin::Zone::standard(), equator), Error::none);
    // Exact, because a y of 0 or -0 plus the false northing is the false northing itself, without
    // rounding.
    EXPECT_EQ(equator.point.northing, kestrin::utm_south_false_northing);
}

TEST(UtmupsReverse, DomainsAndRefusals) {
    // The third field of a point is its band. It is checked against the latitude the point comes
    // to: 45.8N lies in T, 40 to 48, so S, 32 to 40, is refused. In the south 799999 and 10000001
    // are out of range, yet a northing of 0 is taken, as the equator. On the northern cap Y lies
    // west of the pole and Z east of it, with less than a metre of grace: Y passes at easting
    // 2000000.5 and fails at 2000001.
    const struct {
        GridPoint point;
        Error error;
        const char* why;
    } cases[] = {
        {{32, true, 'T', 334200, 5077665}, Error::none, "an ordinary reference"},
        {{32, true, 0, 334200, 5077665}, Error::none, "no band: none checked"},
        {{32, false, 0, 500000, 0}, Error::none, "a southern 0 is the equator"},
        {{32, true, 'S', 334200, 5077665}, Error::band, "45.8N is not in band S"},
        {{32, true, 'L', 334200, 5077665}, Error::band, "a southern band in the north"},
        {{32, true, 'Z', 334200, 5077665}, Error::band, "a cap's band in a zone"},
        {{61, true, 0, 500000, 5000000}, Error::zone, "no zone 61"},
        {{-1, true, 0, 500000, 5000000}, Error::zone, "no zone -1"},
        {{32, true, 0, -0.001, 5000000}, Error::easting, "a negative easting"},
        {{32, true, 0, 6000000.001, 5000000}, Error::easting, "beyond 6000000 m"},
        {{31, true, 0, 0, 0}, Error::none, "easting 0, as a forced zone writes it"},
        {{32, true, 0, 500000, -1}, Error::northing, "a negative northern northing"},
        {{32, true, 0, 500000, 9600001}, Error::northing, "beyond 9600000 m north"},
        {{32, false, 0, 500000, 799999}, Error::northing, "below 800000 m south"},
        {{32, false, 0, 500000, 10000001}, Error::northing, "beyond 10000000 m south"},
        {{32, true, 0, 500000, nan}, Error::northing, "no northing"},
        {{32, true, 0, 5900000, 100000}, Error::far_from_meridian, "more than 40.01 degrees out"},
        {{32, true, 0, 500000, 9500000}, Error::outside_utm, "85.4N"},
        {{kestrin::zone_ups, true, 'Z', 2000000, 2000000}, Error::none, "the north pole"},
        {{kestrin::zone_ups, false, 'B', 2000000, 2000000}, Error::none, "the south pole"},
        {{kestrin::zone_ups, true, 'Y', 2000000.5, 2000000}, Error::none, "Y within a metre east of the pole"},
        {{kestrin::zone_ups, true, 'Y', 2000001, 2000000}, Error::band, "Y a metre east of the pole"},
        {{kestrin::zone_ups, true, 'B', 2100000, 2000000}, Error::band, "a southern band in the north"},
        {{kestrin::zone_ups, true, 0, 1299999, 2000000}, Error::easting, "beyond the northern cap's range"},
        {{kestrin::zone_ups, false, 0, 2000000, 3200001}, Error::northing, "beyond the southern cap's range"},
        {{kestrin::zone_ups, true, 0, 2000000, 1300000}, Error::none, "83.7N: the domain's edge, off the cap"},
        {{kestrin::zone_ups, true, 'Y', 1300000, 2700000}, Error::none, "81.1N: the domain's corner"},
        {{kestrin::zone_ups, false, 'A', 800000, 800000}, Error::none, "74.8S: the southern domain's corner"},
    };
    for (const auto& c : cases) {
        Geographic g{};
        const Error e = kestrin::utmups_reverse(c.point, g);
        EXPECT_EQ(e, c.error) << c.why << ": " << kestrin::error_name(e);
    }
    // A UPS reference on the meridian 180 keeps 180.
    Geographic g{};
    // On the northern grid the meridian 180 runs up from the pole, here 100 km above 2000000. The
    // result has to be 180 itself and not its equal, -180.
    ASSERT_EQ(kestrin::utmups_reverse(GridPoint{kestrin::zone_ups, true, 0, 2000000, 2100000}, g), Error::none);
    EXPECT_EQ(g.position.longitude, 180.0);
}

// Forced UPS on and around both caps, out to beyond the domain: whatever
// the forward gives reads back, by the reverse (with its band) and as
// MGRS; and what the reverse gives on the domain's edges projects again.
TEST(UtmupsForward, ForcedUpsReadsBack) {
    int accepted = 0;
    int refused = 0;
    // Counts in hundredths of a degree as integers, so no rounding builds up over the steps: 286
    // latitudes from 70.00 to 89.95, taken in both hemispheres. The pole is not among them, as 7
    // does not divide 2000.
    for (int hundredth = 7000; hundredth <= 9000; hundredth += 7) {
        for (const double sign : {1.0, -1.0}) {
            const double latitude = sign * hundredth / 100.0;
            // From -180 to 180 in steps of 2.5, both ends included; these multiples of 2.5 are
            // exact in a double.
            for (int step = -72; step <= 72; ++step) {
                const double longitude = 2.5 * step;
                Projected p{};
                const Error e = kestrin::utmups_forward(latitude, longitude, kestrin::Zone::ups(), p);
                if (e != Error::none) {
                    // With finite input, latitudes within 90 and UPS forced, leaving the domain is
                    // the one refusal allowed.
                    EXPECT_EQ(e, Error::outside_cap) << latitude << ' ' << longitude;
                    ++refused;
                    continue;
                }
                ++accepted;
                Geographic g{};
                // p.point goes back whole, with the band the forward chose, so the reverse's band
                // check is tested along with its position.
                ASSERT_EQ(kestrin::utmups_reverse(p.point, g), Error::none) << latitude << ' ' << longitude;
                EXPECT_LE(ground_error(latitude, longitude, g.position), ups_bound) << latitude << ' ' << longitude;
                kestrin::Mgrs m{};
                for (const int precision : {0, 5, kestrin::mgrs_max_precision}) {
                    ASSERT_EQ(kestrin::mgrs_forward(p.point, latitude, kestrin::Precision{precision}, m), Error::none)
                        << latitude << ' ' << longitude << " at " << precision;
                    kestrin::LatLon back{};
                    // Asks only that the reference is accepted: a cell's centre can lie far from
                    // the point, up to some 70 km in a square of 100 km.
                    EXPECT_EQ(kestrin::mgrs_reverse(m, kestrin::CellPoint::centre, back), Error::none);
                }
            }
        }
    }
    // Both counters guard the sweep: it has to cross the edge of the domain, with many points on
    // either side.
    EXPECT_GT(accepted, 1000);
    EXPECT_GT(refused, 1000);

    for (const bool north : {true, false}) {
        const double reach = north ? 700000.0 : 1200000.0;
        const double low = kestrin::ups_false_origin - reach;
        const double high = kestrin::ups_false_origin + reach;
        // Walks a side of the square in kilometres, 0 to 1400 in the north and 0 to 2400 in the
        // south, both ends included, so the corners are tested too.
        for (int km = 0; km <= 2 * static_cast<int>(reach / 1000.0); ++km) {
            const double along = low + 1000.0 * km;
            // The four sides: the northing fixed low and high while the easting runs, then the
            // easting fixed while the northing runs.
            const std::array<std::array<double, 2>, 4> edges = {
                {{along, low}, {along, high}, {low, along}, {high, along}}};
            for (const auto& [easting, northing] : edges) {
                Geographic g{};
                ASSERT_EQ(kestrin::utmups_reverse(GridPoint{kestrin::zone_ups, north, 0, easting, northing}, g),
                          Error::none);
                Projected p{};
                // Reverse and forward together may land a hair outside the edge they started on.
                // The forward has to take that, or a position read from the domain's own border
                // could not be written again.
                ASSERT_EQ(kestrin::utmups_forward(g.position.latitude, g.position.longitude, kestrin::Zone::ups(), p),
                          Error::none)
                    << easting << ' ' << northing;
                EXPECT_NEAR(p.point.easting, easting, ups_bound);
                EXPECT_NEAR(p.point.northing, northing, ups_bound);
            }
        }
    }
}

// Carried across the equator, exactly, and back.
TEST(CarryNorthing, AcrossTheEquator) {
    // The arguments are the northing, whether it is counted in the north, and whether it is wanted
    // so. -1.5 + 10000000 is 9999998.5, and halves are exact in a double here, so EXPECT_EQ needs
    // no tolerance.
    EXPECT_EQ(kestrin::carry_northing(-1.5, true, false), 9999998.5);
    EXPECT_EQ(kestrin::carry_northing(9999998.5, false, true), -1.5);
    EXPECT_EQ(kestrin::carry_northing(123.25, true, true), 123.25);
    EXPECT_EQ(kestrin::carry_northing(123.25, false, false), 123.25);
}

TEST(Distortion, IsTheScaleOfTheForward) {
    kestrin::Distortion d{};
    ASSERT_EQ(kestrin::distortion(45, 9, kestrin::Zone::standard(), d), Error::none);
    EXPECT_NEAR(d.scale, 0.9996, 1e-15);  // on the central meridian of zone 32
    // (0.9996 - 1) times the 1000000 mm in a kilometre is -400. The tolerance is a million times
    // the scale's because the factor enlarges the rounding as well.
    EXPECT_NEAR(d.mm_per_km, -400.0, 1e-9);
    EXPECT_EQ(d.convergence, 0.0);
    ASSERT_EQ(kestrin::distortion(90, 0, kestrin::Zone::standard(), d), Error::none);
    // At the pole the scale is 0.994, and 0.994 - 1 comes to -6000 mm per km.
    EXPECT_NEAR(d.mm_per_km, -6000.0, 1e-9);
    EXPECT_EQ(kestrin::distortion(95, 0, kestrin::Zone::standard(), d), Error::latitude);
}

TEST(ErrorName, NamesAreTheEnumsIdentifiers) {
    EXPECT_EQ(kestrin::error_name(Error::none), "none");
    EXPECT_EQ(kestrin::error_name(Error::forced_zone_on_cap), "forced_zone_on_cap");
    EXPECT_EQ(kestrin::error_name(Error::outside_cap), "outside_cap");
    EXPECT_EQ(kestrin::error_name(Error::mgrs_range), "mgrs_range");
    // A value with no name in the enum must still give text, since the failure messages above
    // print whatever error comes back.
    EXPECT_EQ(kestrin::error_name(static_cast<Error>(200)), "unknown");
}

}  // namespace
