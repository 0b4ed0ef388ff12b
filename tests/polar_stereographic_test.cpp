// The polar stereographic projection of kestrin-conv against
// GeographicLib's UPS, on the committed data of tests/data/ups.tsv
// (tools/make_projection_fixtures.sh makes it; the test needs only the
// file): forward, reverse, the round trip, and the edges.
#include "projection/polar_stereographic.hpp"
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
constexpr double position_bound = 1e-8;      // metres, forward and reverse on the ground
constexpr double convergence_bound = 1e-12;  // degrees
constexpr double scale_bound = 1e-14;

// Turns an angular error into metres: one degree is about 111,319 m, so the bound of 1e-8 m allows
// roughly 9e-14 degrees of latitude.
constexpr double metres_per_radian = 6378137.0;  // on the ground, near enough for an error
constexpr double radians_per_degree = 0.017453292519943295;
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// One row of the table, with the fields in the order of its columns.
struct ExactPoint {
    bool north;
    double latitude;
    double longitude;
    double x;
    double y;
    double convergence;
    double scale;
};

std::vector<ExactPoint> read_exact_points() {
    using testing_support::to_number;
    std::vector<ExactPoint> points;
    // Only "N" in the first column means the northern cap; any other text is read as southern.
    for (const auto& f : testing_support::read_table("ups.tsv", 700, 7)) {
        points.push_back({f[0] == "N", to_number(f[1]), to_number(f[2]), to_number(f[3]), to_number(f[4]),
                          to_number(f[5]), to_number(f[6])});
    }
    return points;
}

// The largest error seen and where; a NaN error is the worst of all.
struct Worst {
    double error = 0;
    // Points into the caller's vector, which must therefore stay alive and unchanged until where()
    // has been called. It stays null while every error seen is exactly zero.
    const ExactPoint* at = nullptr;

    // Keeps the size of the error without its sign, and on a tie the earlier point: after 2e-9,
    // -5e-9 and 5e-9 it holds 5e-9 at the second.
    void see(double e, const ExactPoint& p) {
        if (!(std::fabs(e) <= error)) {
            error = std::fabs(e);
            at = &p;
        }
    }
    std::string where() const {
        std::ostringstream text;
        text << error;
        if (at != nullptr) text << " at latitude " << at->latitude << ", longitude " << at->longitude;
        return text.str();
    }
};

// The difference of two longitudes or convergences, across the 180 meridian.
double angle_difference(double a, double b) { return std::remainder(a - b, 360.0); }

// Each cap is measured on its own, so that a loss of accuracy in one shows up under its own name.
// All points are run before any bound is checked, and a failure then reports the worst point
// instead of hundreds of lines.
TEST(PolarStereographic, MatchesGeographicLibBothWays) {
    const std::vector<ExactPoint> points = read_exact_points();
    // An assertion, not an expectation, because with too few points the small errors below would
    // prove nothing.
    ASSERT_GE(points.size(), 700u) << "tests/data/ups.tsv missing or cut short";

    for (const bool north : {true, false}) {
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
            if (p.north != north) continue;
            ++count;
            const kestrin::projection::PsPoint f = kestrin::projection::ps_forward(north, p.latitude, p.longitude);
            x.see(f.x - p.x, p);
            y.see(f.y - p.y, p);
            // Plain subtraction would turn 179.9999 against -179.9999 into 359.9998; the remainder
            // makes it -0.0002.
            convergence.see(angle_difference(f.convergence, p.convergence), p);
            scale.see(f.scale - p.scale, p);

            // Starts from the table's x and y, not from f, so an error in the forward direction
            // cannot hide or cause one here.
            const kestrin::projection::PsPosition r = kestrin::projection::ps_reverse(north, p.x, p.y);
            const double north_error = (r.latitude - p.latitude) * radians_per_degree * metres_per_radian;
            // Meridians close up towards the pole, so a longitude error counts for less ground: at
            // latitude 89 one degree is about 1,943 m, against 111,319 m at the equator. Without
            // the cosine, harmless longitude noise near the pole would break the bound.
            const double east_error = angle_difference(r.longitude, p.longitude) * radians_per_degree *
                                      metres_per_radian * std::cos(p.latitude * radians_per_degree);
            ground.see(std::hypot(north_error, east_error), p);
            reverse_scale.see(r.scale - p.scale, p);
            if (std::fabs(p.latitude) != 90.0) {  // at the pole the longitude and the convergence are free
                reverse_convergence.see(angle_difference(r.convergence, p.convergence), p);
            }
            // Compared on the grid and not in degrees, so the free longitude at the pole does no
            // harm: whichever one reverse returns, forward must lead back to the same x and y.
            const kestrin::projection::PsPoint back = kestrin::projection::ps_forward(north, r.latitude, r.longitude);
            round_trip.see(std::hypot(back.x - p.x, back.y - p.y), p);
        }
        // Printed on success as well, to show how much room is left below the bounds.
        std::printf(
            "%s cap, %zu points, largest errors:\n"
            "  forward x %s m\n  forward y %s m\n  forward convergence %s degrees\n  forward scale %s\n"
            "  reverse on the ground %s m\n  reverse convergence %s degrees\n  reverse scale %s\n"
            "  forward of reverse %s m\n",
            north ? "northern" : "southern", count, x.where().c_str(), y.where().c_str(), convergence.where().c_str(),
            scale.where().c_str(), ground.where().c_str(), reverse_convergence.where().c_str(),
            reverse_scale.where().c_str(), round_trip.where().c_str());
        SCOPED_TRACE(north ? "north" : "south");
        // Guards the split: if one cap were missing from the table, its errors would all stay 0
        // and pass.
        EXPECT_GE(count, 350u);
        EXPECT_LT(x.error, position_bound) << x.where();
        EXPECT_LT(y.error, position_bound) << y.where();
        EXPECT_LT(convergence.error, convergence_bound) << convergence.where();
        EXPECT_LT(scale.error, scale_bound) << scale.where();
        EXPECT_LT(ground.error, position_bound) << ground.where();
        EXPECT_LT(reverse_convergence.error, convergence_bound) << reverse_convergence.where();
        EXPECT_LT(reverse_scale.error, scale_bound) << reverse_scale.where();
        EXPECT_LT(round_trip.error, position_bound) << round_trip.where();
    }
}

// Grid letters and digits at the caps' axes rely on exact zeros there.
TEST(PolarStereographic, PolesAndAxesAreExact) {
    for (const bool north : {true, false}) {
        const double pole = north ? 90.0 : -90.0;
        SCOPED_TRACE(north ? "north" : "south");
        // All meridians meet at the pole, so whatever the longitude, the point must be the origin
        // itself, not merely close to it. Only the scale, which is computed with rounding, gets a
        // tolerance.
        for (const double longitude : {-180.0, -90.0, 0.0, 45.0, 180.0}) {
            const kestrin::projection::PsPoint p = kestrin::projection::ps_forward(north, pole, longitude);
            EXPECT_EQ(p.x, 0.0) << longitude;
            EXPECT_EQ(p.y, 0.0) << longitude;
            EXPECT_NEAR(p.scale, kestrin::projection::ups_central_scale, 1e-15) << longitude;
        }
        const kestrin::projection::PsPosition at_pole = kestrin::projection::ps_reverse(north, 0.0, 0.0);
        EXPECT_EQ(at_pole.latitude, pole);
        // Any longitude would be right at the origin; the projection settles on 0, and callers get
        // the same answer each time.
        EXPECT_EQ(at_pole.longitude, 0.0);
        EXPECT_NEAR(at_pole.scale, kestrin::projection::ups_central_scale, 1e-15);

        // The meridians 0 and 180 lie on the y axis, 90 east and west on the x axis.
        const double latitude = north ? 85.0 : -85.0;
        // The caps are mirrored in y: meridian 0 runs towards negative y in the north and positive
        // y in the south. Multiplying by this sign gives the distance from the pole in both.
        const double towards_0 = north ? -1.0 : 1.0;  // the sign of y on the meridian 0
        const kestrin::projection::PsPoint on_0 = kestrin::projection::ps_forward(north, latitude, 0.0);
        const kestrin::projection::PsPoint on_180 = kestrin::projection::ps_forward(north, latitude, 180.0);
        const kestrin::projection::PsPoint on_minus_180 = kestrin::projection::ps_forward(north, latitude, -180.0);
        const kestrin::projection::PsPoint on_90 = kestrin::projection::ps_forward(north, latitude, 90.0);
        const kestrin::projection::PsPoint on_minus_90 = kestrin::projection::ps_forward(north, latitude, -90.0);
        EXPECT_EQ(on_0.x, 0.0);
        EXPECT_EQ(on_180.x, 0.0);
        EXPECT_EQ(on_minus_180.x, 0.0);
        EXPECT_EQ(on_90.y, 0.0);
        EXPECT_EQ(on_minus_90.y, 0.0);
        EXPECT_GT(on_0.y * towards_0, 0.0);
        // Equal distance from the pole must give equal numbers to the last bit on opposite
        // meridians, and 180 and -180 are one meridian, so they must give one point.
        EXPECT_EQ(on_180.y, -on_0.y);
        EXPECT_EQ(on_minus_180.y, on_180.y);
        // East is positive x in both caps, so only the y value needs its sign removed before the
        // two distances are compared.
        EXPECT_EQ(on_90.x, on_0.y * towards_0);
        EXPECT_EQ(on_minus_90.x, -on_90.x);
        EXPECT_EQ(kestrin::projection::ps_reverse(north, 0.0, on_0.y).longitude, 0.0);
        // 180 and -180 name the same meridian, so either sign is accepted.
        EXPECT_EQ(std::fabs(kestrin::projection::ps_reverse(north, 0.0, on_180.y).longitude), 180.0);
        EXPECT_EQ(kestrin::projection::ps_reverse(north, on_90.x, 0.0).longitude, 90.0);
    }
}

TEST(PolarStereographic, InputsThatAreNotPositionsGiveNotANumber) {
    struct Case {
        bool north;
        double latitude;
        double longitude;
    };
    // Covers each way to leave the domain: not a number, infinite, just past the cap's own pole at
    // 90.5, and the opposite pole. The last is a valid latitude, but it has no point on this cap's
    // plane.
    const Case cases[] = {
        {true, not_a_number, 0.0}, {true, 85.0, not_a_number}, {false, -85.0, infinity},
        {true, infinity, 0.0},     {false, -infinity, 0.0},    {true, 90.5, 0.0},
        {false, -90.5, 0.0},       {true, -90.0, 0.0},  // the opposite pole lies at infinity
        {false, 90.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.north ? "north" : "south") << ", latitude " << c.latitude
                                        << ", longitude " << c.longitude);
        const kestrin::projection::PsPoint p = kestrin::projection::ps_forward(c.north, c.latitude, c.longitude);
        // All four fields are checked together, so that a caller testing any one of them notices
        // the bad input.
        EXPECT_TRUE(std::isnan(p.x) && std::isnan(p.y) && std::isnan(p.convergence) && std::isnan(p.scale));
    }
    // Any finite x and y is left out here; only a coordinate that is not finite has to give no
    // position, and one such coordinate is enough even when the other is 0.
    const double grid_cases[][2] = {{not_a_number, 0.0}, {0.0, not_a_number}, {infinity, 0.0}, {0.0, -infinity}};
    for (const bool north : {true, false}) {
        for (const auto& c : grid_cases) {
            SCOPED_TRACE(testing::Message() << "x " << c[0] << ", y " << c[1]);
            const kestrin::projection::PsPosition p = kestrin::projection::ps_reverse(north, c[0], c[1]);
            EXPECT_TRUE(std::isnan(p.latitude) && std::isnan(p.longitude) && std::isnan(p.convergence) &&
                        std::isnan(p.scale));
        }
    }
}

}  // namespace
