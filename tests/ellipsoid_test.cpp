// The lengths of a degree: against the radii of curvature where they are
// known in closed form, and against the transverse Mercator on its central
// meridian, where the scale is the central scale in every direction.
#include "kestrin/ellipsoid.hpp"
#include "kestrin/constants.hpp"
#include "kestrin/utmups.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(DegreeLengths, AtTheEquatorAndThePoles) {
    // a (1 - e^2), a and a^2 / b, times pi / 180, to 40 digits (Python's decimal).
    struct Case {
        double latitude, meridian, parallel;
    };
    const Case cases[] = {
        {0.0, 110574.27582159436, 111319.49079327357},
        {90.0, 111693.97955912750, 0.0},
        {-90.0, 111693.97955912750, 0.0},
    };
    for (const Case& c : cases) {
        const kestrin::DegreeLengths d = kestrin::degree_lengths(c.latitude);
        EXPECT_NEAR(d.meridian, c.meridian, 1e-9) << c.latitude;
        EXPECT_NEAR(d.parallel, c.parallel, 1e-9) << c.latitude;
    }
    EXPECT_TRUE(std::isnan(kestrin::degree_lengths(NAN).meridian));
}

TEST(DegreeLengths, AreTheGridsOnTheCentralMeridian) {
    // Zone 31's meridian is 3 E; a tenth of a millidegree either side.
    constexpr double h = 1e-4;
    constexpr int zone = 31;
    const double meridian = kestrin::central_meridian(zone);
    for (int step = 0; step < 26; ++step) {
        const double latitude = -79.5 + 6.5 * step;  // -79.5 .. 83
        kestrin::Projected south{};
        kestrin::Projected north{};
        kestrin::Projected west{};
        kestrin::Projected east{};
        ASSERT_EQ(kestrin::utm_forward(latitude - h, meridian, kestrin::Zone{zone}, south), kestrin::Error::none);
        ASSERT_EQ(kestrin::utm_forward(latitude + h, meridian, kestrin::Zone{zone}, north), kestrin::Error::none);
        ASSERT_EQ(kestrin::utm_forward(latitude, meridian - h, kestrin::Zone{zone}, west), kestrin::Error::none);
        ASSERT_EQ(kestrin::utm_forward(latitude, meridian + h, kestrin::Zone{zone}, east), kestrin::Error::none);
        const double k0 = kestrin::utm_central_scale;
        const kestrin::DegreeLengths d = kestrin::degree_lengths(latitude);
        EXPECT_NEAR((north.point.northing - south.point.northing) / (2 * h * k0) / d.meridian, 1.0, 1e-9) << latitude;
        EXPECT_NEAR((east.point.easting - west.point.easting) / (2 * h * k0) / d.parallel, 1.0, 1e-9) << latitude;
    }
}

}  // namespace
