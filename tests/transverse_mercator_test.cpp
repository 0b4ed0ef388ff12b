// The transverse Mercator of kestrin-conv against the exact transverse
// Mercator of WGS 84, on the committed data of tests/data/tm_exact.tsv
// (tools/make_projection_fixtures.sh makes it; the test needs only the
// file): forward, reverse, the round trip, and the edges.
#include "projection/transverse_mercator.hpp"
#include "support/data_table.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The bounds the header promises.
constexpr double position_bound = 1e-7;      // metres, forward and reverse on the ground
constexpr double round_trip_bound = 1e-8;    // metres, forward of reverse
constexpr double convergence_bound = 1e-11;  // degrees
constexpr double scale_bound = 1e-13;

constexpr double metres_per_radian = 6378137.0;  // on the ground, near enough for an error
constexpr double radians_per_degree = 0.017453292519943295;
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// One row of the table, its fields in the order of the columns: read_exact_points fills them by
// position, so a field moved here would silently take another column's number. The offset is in
// degrees from the central meridian; x and y are in metres, with no false easting or northing.
struct ExactPoint {
    double latitude;
    double offset;
    double x;
    double y;
    double convergence;
    double scale;
};

std::vector<ExactPoint> read_exact_points() {
    using testing_support::to_number;
    std::vector<ExactPoint> points;
    for (const auto& f : testing_support::read_table("tm_exact.tsv", 2500, 6)) {
        points.push_back(
            {to_number(f[0]), to_number(f[1]), to_number(f[2]), to_number(f[3]), to_number(f[4]), to_number(f[5])});
    }
    return points;
}

// Reads the table once, on the first call, and shares it among the tests; if the read throws, the
// next call tries again. The vector lives until the program ends, which Worst relies on for the
// pointers it keeps.
const std::vector<ExactPoint>& exact_points() {
    static const std::vector<ExactPoint> points = read_exact_points();
    return points;
}

// The largest error seen and where; a NaN error is the worst of all.
struct Worst {
    double error = 0;
    const ExactPoint* at = nullptr;

    void see(double e, const ExactPoint& p) {
        if (!(std::fabs(e) <= error)) {
            error = std::fabs(e);
            // Keeps the address and not a copy: the point must be an element of exact_points(),
            // not a temporary or a loop's copy.
            at = &p;
        }
    }
    std::string where() const {
        std::ostringstream text;
        text << error;
        if (at != nullptr) text << " at latitude " << at->latitude << ", offset " << at->offset;
        return text.str();
    }
};

// The regions the header's figures are given for.
struct Region {
    const char* name;
    double widest_offset;  // degrees
};
// Ordered from narrow to wide, because the test hands the region before to in_region as the inner
// limit. An entry thus stands for a ring: 3 to 9 degrees for the second, 9 to 40 for the third.
constexpr Region regions[] = {
    {"standard zones (offset within 3 degrees)", 3.0},
    {"wide zones (32V, 31X..37X: within 9 degrees)", 9.0},
    {"forced zones (within 40 degrees)", 40.0},
};

// Takes the outer edge in and leaves the inner one out, so a point falls in one region at most. An
// offset of -3.0 belongs to the standard zones, as 3 <= 3, and not to the wide ones, as 3 > 3 is
// false; one of 5 goes to the wide zones alone.
bool in_region(const ExactPoint& p, const Region& r, const Region* narrower) {
    const double offset = std::fabs(p.offset);
    return offset <= r.widest_offset && (narrower == nullptr || offset > narrower->widest_offset);
}

TEST(TransverseMercator, MatchesTheExactProjectionBothWays) {
    const std::vector<ExactPoint>& points = exact_points();
    // Stops here on a short table: with no points the Worst records would keep their error of 0
    // and pass their bounds.
    ASSERT_GE(points.size(), 2500u) << "tests/data/tm_exact.tsv missing or cut short";

    const Region* narrower = nullptr;
    for (const Region& region : regions) {
        Worst x;
        Worst y;
        Worst convergence;
        Worst scale;
        Worst ground;
        Worst reverse_convergence;
        Worst reverse_scale;
        Worst round_trip;
        std::size_t count = 0;
        for (const ExactPoint& p : points) {
            if (!in_region(p, region, narrower)) continue;
            ++count;
            const kestrin::projection::TmPoint f = kestrin::projection::tm_forward(p.latitude, p.offset);
            x.see(f.x - p.x, p);
            y.see(f.y - p.y, p);
            convergence.see(f.convergence - p.convergence, p);
            scale.see(f.scale - p.scale, p);

            // Starts from the table's x and y, not from f, so an error of the forward can neither
            // hide nor add to one of the reverse.
            const kestrin::projection::TmPosition r = kestrin::projection::tm_reverse(p.x, p.y);
            const double north = (r.latitude - p.latitude) * radians_per_degree * metres_per_radian;
            // Degrees of longitude shrink with the cosine of the latitude: at 60 degrees an error
            // counts half. At a pole the cosine is all but 0, so the free longitude there adds
            // next to nothing to the distance.
            const double east = (r.longitude_offset - p.offset) * radians_per_degree * metres_per_radian *
                                std::cos(p.latitude * radians_per_degree);
            ground.see(std::hypot(north, east), p);
            if (std::fabs(p.latitude) != 90.0) {  // at the pole the longitude and the convergence are free
                reverse_convergence.see(r.convergence - p.convergence, p);
            }
            reverse_scale.see(r.scale - p.scale, p);

            const kestrin::projection::TmPoint back = kestrin::projection::tm_forward(r.latitude, r.longitude_offset);
            round_trip.see(std::hypot(back.x - p.x, back.y - p.y), p);
        }
        // The strings where() returns are temporaries that live to the end of this whole call,
        // which keeps their c_str() valid while printf reads them.
        std::printf(
            "%s, %zu points, largest errors:\n"
            "  forward x %s m\n  forward y %s m\n  forward convergence %s degrees\n  forward scale %s\n"
            "  reverse on the ground %s m\n  reverse convergence %s degrees\n  reverse scale %s\n"
            "  forward of reverse %s m\n",
            region.name, count, x.where().c_str(), y.where().c_str(), convergence.where().c_str(),
            scale.where().c_str(), ground.where().c_str(), reverse_convergence.where().c_str(),
            reverse_scale.where().c_str(), round_trip.where().c_str());
        SCOPED_TRACE(region.name);
        EXPECT_GE(count, 200u);
        EXPECT_LT(x.error, position_bound) << x.where();
        EXPECT_LT(y.error, position_bound) << y.where();
        EXPECT_LT(convergence.error, convergence_bound) << convergence.where();
        EXPECT_LT(scale.error, scale_bound) << scale.where();
        EXPECT_LT(ground.error, position_bound) << ground.where();
        EXPECT_LT(reverse_convergence.error, convergence_bound) << reverse_convergence.where();
        EXPECT_LT(reverse_scale.error, scale_bound) << reverse_scale.where();
        EXPECT_LT(round_trip.error, round_trip_bound) << round_trip.where();
        // The reference names an element of the static array, so this address outlives the loop's
        // pass; with a copy as the loop variable it would dangle.
        narrower = &region;
    }
}

// Compares both directions with and without the extras by EXPECT_EQ, with no tolerance: leaving
// out the convergence and the scale must not change the position even in its last bit.
TEST(TransverseMercator, WithoutExtrasGivesTheSamePositionAndNoConvergenceOrScale) {
    for (const ExactPoint& p : exact_points()) {
        SCOPED_TRACE(testing::Message() << "latitude " << p.latitude << ", offset " << p.offset);
        const kestrin::projection::TmPoint full = kestrin::projection::tm_forward(p.latitude, p.offset);
        const kestrin::projection::TmPoint alone =
            kestrin::projection::tm_forward(p.latitude, p.offset, kestrin::projection::Extras::none);
        EXPECT_EQ(alone.x, full.x);
        EXPECT_EQ(alone.y, full.y);
        // NaN marks a value that was not asked for; a plain 0 could pass for a real convergence.
        EXPECT_TRUE(std::isnan(alone.convergence) && std::isnan(alone.scale));
        const kestrin::projection::TmPosition full_reverse = kestrin::projection::tm_reverse(p.x, p.y);
        const kestrin::projection::TmPosition alone_reverse =
            kestrin::projection::tm_reverse(p.x, p.y, kestrin::projection::Extras::none);
        EXPECT_EQ(alone_reverse.latitude, full_reverse.latitude);
        EXPECT_EQ(alone_reverse.longitude_offset, full_reverse.longitude_offset);
        EXPECT_TRUE(std::isnan(alone_reverse.convergence) && std::isnan(alone_reverse.scale));
    }
}

// Zone letters and easting digits rely on mirrored points mirroring exactly:
// about the central meridian (x changes sign) and the equator (y does).
TEST(TransverseMercator, MirrorsExactlyAboutTheCentralMeridianAndTheEquator) {
    // The expected values are the code's own results with the sign changed, so the rounding has to
    // be symmetric too. A 0 and a -0 compare equal, which covers points on either axis.
    for (const ExactPoint& p : exact_points()) {
        SCOPED_TRACE(testing::Message() << "latitude " << p.latitude << ", offset " << p.offset);
        const kestrin::projection::TmPoint a = kestrin::projection::tm_forward(p.latitude, p.offset);
        const kestrin::projection::TmPoint west = kestrin::projection::tm_forward(p.latitude, -p.offset);
        const kestrin::projection::TmPoint south = kestrin::projection::tm_forward(-p.latitude, p.offset);
        EXPECT_EQ(west.x, -a.x);
        EXPECT_EQ(west.y, a.y);
        // The convergence is odd in the offset and in the latitude, so it changes sign under both
        // mirrors; the scale is even in both and stays.
        EXPECT_EQ(west.convergence, -a.convergence);
        EXPECT_EQ(west.scale, a.scale);
        EXPECT_EQ(south.x, a.x);
        EXPECT_EQ(south.y, -a.y);
        EXPECT_EQ(south.convergence, -a.convergence);
        EXPECT_EQ(south.scale, a.scale);
        const kestrin::projection::TmPosition r = kestrin::projection::tm_reverse(p.x, p.y);
        // The reverse is held to the same rule: negating x may flip only the offset, negating y
        // only the latitude.
        const kestrin::projection::TmPosition r_west = kestrin::projection::tm_reverse(-p.x, p.y);
        const kestrin::projection::TmPosition r_south = kestrin::projection::tm_reverse(p.x, -p.y);
        EXPECT_EQ(r_west.latitude, r.latitude);
        EXPECT_EQ(r_west.longitude_offset, -r.longitude_offset);
        EXPECT_EQ(r_south.latitude, -r.latitude);
        EXPECT_EQ(r_south.longitude_offset, r.longitude_offset);
    }
}

TEST(TransverseMercator, CentralMeridianAndPoles) {
    // On the central meridian: no easting, no convergence, the central scale.
    for (const double latitude : {-80.0, -45.0, 0.0, 30.0, 84.0}) {
        const kestrin::projection::TmPoint p = kestrin::projection::tm_forward(latitude, 0.0);
        // An offset of exactly 0 must give an x of exactly 0, with no residue of rounding; only
        // the scale is allowed a tolerance.
        EXPECT_EQ(p.x, 0.0) << latitude;
        EXPECT_EQ(p.convergence, 0.0) << latitude;
        EXPECT_NEAR(p.scale, kestrin::projection::utm_central_scale, 1e-15) << latitude;
    }
    // Every longitude offset meets at the pole, where the convergence is the offset.
    const double pole_y = kestrin::projection::tm_forward(90.0, 0.0).y;
    EXPECT_NEAR(pole_y, 9997964.943021, 1e-6);  // k0 times the quarter meridian
    for (const double offset : {-40.0, -3.0, 1.0, 9.0}) {
        const kestrin::projection::TmPoint p = kestrin::projection::tm_forward(90.0, offset);
        EXPECT_NEAR(p.x, 0.0, 1e-9) << offset;
        EXPECT_NEAR(p.y, pole_y, 1e-8) << offset;
        EXPECT_NEAR(p.convergence, offset, 1e-9) << offset;
        EXPECT_NEAR(p.scale, kestrin::projection::utm_central_scale, 1e-15) << offset;
        const kestrin::projection::TmPoint south = kestrin::projection::tm_forward(-90.0, offset);
        EXPECT_NEAR(south.y, -pole_y, 1e-8) << offset;
    }
    // Back from the grid's pole. The longitude offset is not checked, since there any of them
    // names the same point; 1e-12 degrees of latitude is about 1e-7 m.
    const kestrin::projection::TmPosition north = kestrin::projection::tm_reverse(0.0, pole_y);
    EXPECT_NEAR(north.latitude, 90.0, 1e-12);
    EXPECT_NEAR(north.scale, kestrin::projection::utm_central_scale, 1e-15);
    const kestrin::projection::TmPosition south = kestrin::projection::tm_reverse(0.0, -pole_y);
    EXPECT_NEAR(south.latitude, -90.0, 1e-12);
}

TEST(TransverseMercator, InputsThatAreNotPositionsGiveNotANumber) {
    // Serves both directions, with the fields read differently: for the forward first is the
    // offset and second the latitude, for the reverse they are x and y.
    struct Case {
        double first;
        double second;
    };
    const Case cases[] = {
        {not_a_number, 45.0}, {3.0, not_a_number}, {infinity, 45.0}, {-infinity, 45.0},
        {3.0, infinity},      {3.0, -infinity},    {3.0, 90.000001}, {3.0, -90.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.first << ", latitude " << c.second);
        const kestrin::projection::TmPoint p = kestrin::projection::tm_forward(c.second, c.first);
        EXPECT_TRUE(std::isnan(p.x) && std::isnan(p.y) && std::isnan(p.convergence) && std::isnan(p.scale));
    }
    for (const Case& c : cases) {
        // Drops 90.000001 and -90.5, which are ordinary y values in metres. The infinities stay in
        // through isfinite, and NaN stays because its comparison with 90 is false, so six of the
        // eight cases reach the reverse.
        if (std::fabs(c.second) > 90.0 && std::isfinite(c.second)) continue;  // a finite grid position
        SCOPED_TRACE(testing::Message() << "x " << c.first << ", y " << c.second);
        const kestrin::projection::TmPosition p = kestrin::projection::tm_reverse(c.first, c.second);
        EXPECT_TRUE(std::isnan(p.latitude) && std::isnan(p.longitude_offset) && std::isnan(p.convergence) &&
                    std::isnan(p.scale));
    }
}

}  // namespace
