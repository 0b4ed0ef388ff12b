// Standard zones and bands against GeographicLib's UTMUPS::StandardZone and
// MGRS bands, on the committed data of tests/data/utm_zones.tsv
// (tools/make_grid_fixtures.sh makes it), and the edges named one by one.
#include "grid/utm_zone.hpp"
#include "support/data_table.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct ZoneCase {
    double latitude;
    double longitude;
    int zone;
    char band;  // 0 for none
};

// Throws on a row it cannot take, which gtest reports as a failed test, rather than dropping the
// row and testing less.
std::vector<ZoneCase> read_zones() {
    using testing_support::to_number;
    std::vector<ZoneCase> cases;
    for (const auto& f : testing_support::read_table("utm_zones.tsv", 501, 4)) {
        // An empty field would otherwise pass as no band, since f[3][0] of an empty string is the
        // zero character.
        if (f[3].size() != 1) throw std::runtime_error("tests/data/utm_zones.tsv: a band of '" + f[3] + "'");
        const double zone = to_number(f[2]);
        // The range is tested first and in the negated form, so NaN and huge numbers throw before
        // the cast to int, which is undefined for them. The second half catches fractions: 31.5 is
        // in range but differs from 31.
        if (!(zone >= 0 && zone <= 60) || zone != static_cast<int>(zone)) {
            throw std::runtime_error("tests/data/utm_zones.tsv: a zone of '" + f[2] + "'");
        }
        cases.push_back({to_number(f[0]), to_number(f[1]), static_cast<int>(zone), f[3] == "-" ? '\0' : f[3][0]});
    }
    return cases;
}

TEST(StandardZone, EqualsTheOracleOnEveryFixturePosition) {
    const std::vector<ZoneCase> cases = read_zones();
    ASSERT_GT(cases.size(), 500U) << "tests/data/utm_zones.tsv missing or short";
    int mismatches = 0;
    for (const ZoneCase& c : cases) {
        const int zone = kestrin::grid::standard_zone(c.latitude, c.longitude);
        const char band = kestrin::grid::utm_band(c.latitude);
        if (zone != c.zone || band != c.band) {
            ADD_FAILURE() << "lat " << c.latitude << " lon " << c.longitude << ": zone " << zone << " band "
                          << (band ? band : '-') << ", expected " << c.zone << ' ' << (c.band ? c.band : '-');
            // Stops at twenty, enough to show a pattern without flooding the report.
            if (++mismatches == 20) return;
        }
    }
}

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// The seams where a wrong comparison or a missing wrap shows.
TEST(StandardZone, Edges) {
    // Outside the exceptions the zones can be worked by hand: the whole part of (longitude + 180)
    // / 6, plus 1. -0.5 gives 29.9, so zone 30. For -1e-300 the sum would round to 180 and give
    // 31, hence the row that wants the whole degree, -1, taken first: 179 / 6 is 29.8, zone 30.
    const struct {
        double latitude, longitude;
        int zone;
        const char* why;
    } cases[] = {
        {84.0, 7.0, kestrin::grid::ups_zone, "84N itself is the cap"},
        {std::nextafter(84.0, 0.0), 7.0, 31, "just below 84N is UTM, Svalbard 31X"},
        {-80.0, 7.0, 32, "80S itself is UTM"},
        {std::nextafter(-80.0, -90.0), 7.0, kestrin::grid::ups_zone, "just south of 80S is the cap"},
        {45.0, 180.0, 1, "180 is -180"},
        {45.0, -180.0, 1, "-180 opens zone 1"},
        {45.0, 540.0, 1, "wrapped to 180, then -180"},
        {45.0, 179.99999, 60, "below 180"},
        {45.0, -0.5, 30, "west of Greenwich"},
        {45.0, -1e-300, 30, "the whole degree is -1"},
        {56.0, 3.0, 32, "Norway opens at 56N, 3E"},
        {56.0, std::nextafter(3.0, 0.0), 31, "west of 3E stays 31"},
        {std::nextafter(64.0, 0.0), 11.9, 32, "Norway up to 64N"},
        {64.0, 3.0, 31, "64N is band W, no exception"},
        {60.0, 12.0, 33, "12E is zone 33 again"},
        {72.0, 8.9, 31, "Svalbard 31X up to 9E"},
        {72.0, 9.0, 33, "33X from 9E"},
        {75.0, 21.0, 35, "35X from 21E"},
        {80.0, 33.0, 37, "37X from 33E"},
        {83.9, 41.9, 37, "37X up to 42E"},
        {83.9, 42.0, 38, "42E leaves the exception"},
        {71.9, 9.0, 32, "band W, no exception"},
        {78.0, -0.1, 30, "west of 0 leaves the exception"},
        {nan, 7.0, kestrin::grid::invalid_zone, "no latitude"},
        {45.0, nan, kestrin::grid::invalid_zone, "no longitude"},
        {45.0, infinity, kestrin::grid::invalid_zone, "an infinite longitude"},
        {-infinity, 7.0, kestrin::grid::invalid_zone, "an infinite latitude"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kestrin::grid::standard_zone(c.latitude, c.longitude), c.zone) << c.why;
    }
}

TEST(UtmBand, Edges) {
    const struct {
        double latitude;
        char band;
    } cases[] = {
        {-80.0, 'C'},
        {-72.0, 'D'},
        {std::nextafter(-72.0, -90.0), 'C'},
        {-0.0, 'N'},
        {-1e-300, 'M'},
        {0.0, 'N'},
        {56.0, 'V'},
        {72.0, 'X'},
        {83.99, 'X'},
        {84.0, 'X'},
        {std::nextafter(84.0, 90.0), 0},
        {std::nextafter(-80.0, -90.0), 0},
        {90.0, 0},
        {nan, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kestrin::grid::utm_band(c.latitude), c.band) << c.latitude;
    }
}

// Every fixture position lies within 3 degrees of its zone's meridian,
// wherever the oracle puts it in the zone, and those beside a zone edge
// within nanodegrees of 3: the meridian is midway between the zone's edges.
// Norway's and Svalbard's widened zones keep their meridians off centre.
TEST(CentralMeridian, MidwayBetweenTheEdgesOfTheFixtureZones) {
    const std::vector<ZoneCase> cases = read_zones();
    ASSERT_GT(cases.size(), 500U) << "tests/data/utm_zones.tsv missing or short";
    // Indexed by the zone itself, so element 0 stays unused.
    bool seen[kestrin::grid::utm_zone_count + 1] = {};
    int near_edge = 0;
    for (const ZoneCase& c : cases) {
        // Leaves out rows of zone 0, which has no central meridian here, and, through the negated
        // comparison, a NaN longitude.
        if (c.zone < 1 || c.zone > kestrin::grid::utm_zone_count || !(std::abs(c.longitude) <= 540.0)) continue;
        if ((c.band == 'V' || c.band == 'X') && c.longitude >= 0.0 && c.longitude < 42.0) continue;
        // remainder folds the difference into -180 to 180, so the seam at 180 needs no case of its
        // own: longitude 180 in zone 1, meridian -177, gives 357 and so -3.
        const double offset = std::remainder(c.longitude - kestrin::central_meridian(c.zone), 360.0);
        EXPECT_LE(std::abs(offset), 3.0) << "lat " << c.latitude << " lon " << c.longitude << " zone " << c.zone;
        // Rows this close to 3 are what pin the meridian: shifted by even a millionth of a degree,
        // it would leave the rows at the edge it moved away from beyond 3.
        if (std::abs(offset) > 3.0 - 1e-9) ++near_edge;
        seen[c.zone] = true;
    }
    for (int zone = 1; zone <= kestrin::grid::utm_zone_count; ++zone)
        EXPECT_TRUE(seen[zone]) << "no fixture row in " << zone;
    EXPECT_GT(near_edge, 20);
}

}  // namespace
