// The conversion against the exact transverse Mercator of WGS 84 and the
// MGRS references of GeographicLib, on the committed data of
// tests/data/accuracy.tsv (tools/make_accuracy_data.sh makes it; the test
// needs only the file).
#include "console/console.hpp"
#include "dialogue/calc_kestrin.hpp"
#include "grid/references.hpp"
#include "projection/utm.hpp"
#include "support/data_table.hpp"
#include "support/memory_platform.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A hundredth of a millimetre, compared with strict less-than against the worst easting and the
// worst northing, each on its own.
constexpr double position_bound = 0.01e-3;  // metres
constexpr double scale_bound = 1e-8;
constexpr std::int32_t square = 100000;  // metres in a 100 km square

struct ExactPosition {
    double latitude;
    double longitude;
    double easting;
    double northing;
    double scale_factor;
    std::string mgrs;  // GeographicLib's, metre digits truncated; "-" for none
};

// Rows are filled in by position, so the column order of the table has to match the member order
// of ExactPosition; the sixth column stays text.
std::vector<ExactPosition> read_exact_data() {
    using testing_support::to_number;
    std::vector<ExactPosition> positions;
    for (const auto& f : testing_support::read_table("accuracy.tsv", 5000, 6)) {
        positions.push_back(
            {to_number(f[0]), to_number(f[1]), to_number(f[2]), to_number(f[3]), to_number(f[4]), f[5]});
    }
    return positions;
}

const std::vector<ExactPosition>& exact_data() {
    // A function-local static: the table is read on the first call alone, and both tests share the
    // one vector by reference.
    static const std::vector<ExactPosition> positions = read_exact_data();
    return positions;
}

// The largest absolute error seen and where.
struct Worst {
    double error = 0;
    double latitude = 0;
    double longitude = 0;

    void see(double e, const ExactPosition& p) {
        if (!(std::fabs(e) <= error)) {  // a NaN error is the worst of all
            error = std::fabs(e);
            latitude = p.latitude;
            longitude = p.longitude;
        }
    }
    // The stream keeps its default six significant digits, so latitude 45.832612 is reported as
    // 45.8326.
    std::string where(std::string_view unit = "") const {
        std::ostringstream text;
        text << error << unit << " at latitude " << latitude << ", longitude " << longitude;
        return text.str();
    }
};

TEST(Accuracy, MatchesTheExactTransverseMercator) {
    const std::vector<ExactPosition>& positions = exact_data();
    // Fatal, because with no positions the three errors would stay 0 and the bounds below would
    // hold without any conversion having run.
    ASSERT_GE(positions.size(), 5000u) << "tests/data/accuracy.tsv missing or cut short";

    testing_support::MemoryPlatform platform("");
    console::Console console(platform);
    Worst easting;
    Worst northing;
    Worst scale;
    for (const ExactPosition& p : positions) {
        // Longitude goes first here, the reverse of the member order in ExactPosition; both are
        // doubles, so a swap would compile.
        const kestrin::projection::UtmResult r = dialogue::CALC_KESTRIN(console, p.longitude, p.latitude);
        easting.see(r.easting - p.easting, p);
        northing.see(r.northing - p.northing, p);
        scale.see(r.scale_factor - p.scale_factor, p);
    }
    // Printed before the checks, so a passing run shows its margin too. The strings from where()
    // live until the end of this statement, which keeps their c_str() pointers valid.
    std::printf("largest errors over %zu positions: easting %s; northing %s; scale %s\n", positions.size(),
                easting.where(" m").c_str(), northing.where(" m").c_str(), scale.where().c_str());
    EXPECT_LT(easting.error, position_bound) << easting.where();
    EXPECT_LT(northing.error, position_bound) << northing.where();
    EXPECT_LT(scale.error, scale_bound) << scale.where();
}

// The metre position within the 100 km square of five digits.
std::int32_t digits(std::string_view text) {
    // Leading zeros add nothing: "00421" gives 421. Five digits reach 99999 at most, well within
    // 32 bits. The characters are taken to be digits without a check.
    std::int32_t value = 0;
    for (const char d : text) {
        value = value * 10 + (d - '0');
    }
    return value;
}

// How far `ours` lies after `theirs` in the square, taken across its wrap.
std::int32_t metres_after(std::int32_t ours, std::int32_t theirs) {
    // The remainder keeps the sign of the difference, so it lies in -99999..99999 and one fold
    // either way brings it into -49999..50000. Ours 00000 after theirs 99999 gives -99999, then
    // +1.
    std::int32_t d = (ours - theirs) % square;
    if (d > square / 2) d -= square;
    if (d <= -square / 2) d += square;
    return d;
}

TEST(Accuracy, NamesTheSameMgrsSquaresAsGeographicLib) {
    testing_support::MemoryPlatform platform("");
    console::Console console(platform);
    std::size_t compared = 0;
    for (const ExactPosition& p : exact_data()) {
        if (p.mgrs == "-") {
            continue;
        }
        // Counted after the skip, so the floor at the end of the test measures real comparisons.
        ++compared;
        SCOPED_TRACE(testing::Message() << "latitude " << p.latitude << ", longitude " << p.longitude << ", "
                                        << p.mgrs);
        const kestrin::projection::UtmResult r = dialogue::CALC_KESTRIN(console, p.longitude, p.latitude);
        kestrin::grid::References texts;
        kestrin::grid::BUILD_REFERENCES(texts, r.zone, r.band, r.easting, r.northing);
        const std::string_view ours = kestrin::grid::view(texts.MGRS_M);  // "31N EA 00000 00000"
        const std::string_view theirs = p.mgrs;                           // "31NEA0000000000"
        // Fatal, since the offsets below assume the full text. Our text has spaces between its
        // groups, so its letters start at 4 and its digits at 7 and 13, against 3, 5 and 10 in
        // theirs.
        ASSERT_EQ(theirs.size(), 15u);

        EXPECT_EQ(ours.substr(0, 3), theirs.substr(0, 3)) << "zone and band";
        EXPECT_EQ(ours.substr(4, 2), theirs.substr(3, 2)) << "column and row letters";
        // Ours rounds to the metre, GeographicLib truncates.
        const std::int32_t east_after = metres_after(digits(ours.substr(7, 5)), digits(theirs.substr(5, 5)));
        const std::int32_t north_after = metres_after(digits(ours.substr(13, 5)), digits(theirs.substr(10, 5)));
        // An easting ending in 48251.3 gives 48251 both ways, a difference of 0; one ending in
        // 48251.7 gives 48252 against 48251, a difference of 1. Ours may never be behind.
        EXPECT_TRUE(east_after == 0 || east_after == 1) << std::string(ours);
        EXPECT_TRUE(north_after == 0 || north_after == 1) << std::string(ours);
    }
    // Without this, data holding just "-" entries, or no rows, would pass.
    EXPECT_GE(compared, 4000u) << "too few MGRS references in the data";
}

}  // namespace
