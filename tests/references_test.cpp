/*
 * Checks how a zone, a band, an easting and a northing become eight fixed-width grid references,
 * four UTM and four MGRS, from kilometre down to metre precision. The integer helpers are tested
 * first, because the 100 km letters and the digits behind them rest on rounding to the metre and
 * on division that floors. The text tests then go through one helper that builds a set of
 * references and copies it into an array, indexed by an enum whose order must match. Values that
 * do not exist or do not fit are expected as asterisks for digits and blanks for letters, with the
 * width of the text unchanged.
 */
#include "grid/references.hpp"
#include "grid/rounding.hpp"
#include "projection/utm.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t int32_min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t int32_max = std::numeric_limits<std::int32_t>::max();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// ---------------------------------------------------------------- rounding

struct RoundingCase {
    double x;
    std::int32_t expected;
    // Needed because int32_min is also what ROUND_NEAREST returns when there is no result:
    // -2147483648.4 really rounds to it, while NaN merely yields it. rounds_to_int32 tells the two
    // apart.
    bool exists;
};

// Half is added away from zero and the sum cut to an integer: -2.5 becomes -3.0 and gives -3. The
// range is judged on that sum, so -2147483648.4 becomes -2147483648.9 and still fits, whereas
// -2147483648.5 becomes -2147483649 and does not. It must be judged before the conversion, since
// converting an out-of-range double to an integer is undefined in C++.
TEST(RoundNearest, RoundsHalvesAwayFromZeroAndRefusesWhatDoesNotFit) {
    const std::vector<RoundingCase> cases = {
        {0.0, 0, true},
        {-0.0, 0, true},
        {0.5, 1, true},
        {-0.5, -1, true},
        {2.5, 3, true},  // not banker's rounding
        {-2.5, -3, true},
        {12.5, 13, true},
        {-12.5, -13, true},
        {1.4, 1, true},
        {-1.4, -1, true},
        {1.6, 2, true},
        {-1.6, -2, true},
        // The half is added in double: the sum rounds to 1.0, so this
        // rounds up, where std::round would give 0.
        {0.49999999999999994, 1, true},
        {2147483647.4, int32_max, true},
        {-2147483647.4, -int32_max, true},
        {2147483647.5, int32_min, false},
        {-2147483648.4, int32_min, true},  // a real -2147483648
        {-2147483648.5, int32_min, false},
        {1e300, int32_min, false},
        {nan, int32_min, false},
        {inf, int32_min, false},
        {-inf, int32_min, false},
    };
    for (const RoundingCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "x = " << c.x);
        EXPECT_EQ(kestrin::grid::ROUND_NEAREST(c.x), c.expected);
        EXPECT_EQ(kestrin::grid::rounds_to_int32(c.x), c.exists);
    }
}

// C++'s own / and % truncate towards zero, giving -1 / 100000 = 0 and -1 % 20 = -1. Flooring gives
// -1 and 19 instead, so a point one metre south of the equator falls in the square below it and
// its row letter has a valid index.
TEST(IntegerArithmetic, RemaindersAndQuotientsFloorForNegatives) {
    EXPECT_EQ(kestrin::grid::mod(-1, 20), 19);
    EXPECT_EQ(kestrin::grid::mod(-20, 20), 0);
    EXPECT_EQ(kestrin::grid::mod(41, 20), 1);
    // The subtraction is done in 64 bits because int32_min - 1 would overflow; the lowest zone
    // number needs the same care when its column set is worked out from zone - 1.
    EXPECT_EQ(kestrin::grid::mod(std::int64_t{int32_min} - 1, 3), 0);  // 2147483649 = 3 * 715827883
    EXPECT_EQ(kestrin::grid::floor_div(-1, 100000), -1);
    EXPECT_EQ(kestrin::grid::floor_div(-100000, 100000), -1);
    EXPECT_EQ(kestrin::grid::floor_div(199999, 100000), 1);
}

// ---------------------------------------------------------- reference texts

using Texts = std::array<std::string, 8>;

// Unscoped so that a value converts to an array index. The order must stay that of the initializer
// in build, or the tests would compare the wrong texts.
enum Which { utm_km, utm_hm, utm_dam, utm_m, mgrs_km, mgrs_hm, mgrs_dam, mgrs_m };

// Each text is copied into a std::string because r, which holds the characters, ends with this
// function.
Texts build(std::int32_t zone, std::int32_t band, double easting, double northing) {
    kestrin::grid::References r;
    kestrin::grid::BUILD_REFERENCES(r, zone, band, easting, northing);
    return {std::string(kestrin::grid::view(r.UTM_KM)),   std::string(kestrin::grid::view(r.UTM_HM)),
            std::string(kestrin::grid::view(r.UTM_DAM)),  std::string(kestrin::grid::view(r.UTM_M)),
            std::string(kestrin::grid::view(r.MGRS_KM)),  std::string(kestrin::grid::view(r.MGRS_HM)),
            std::string(kestrin::grid::view(r.MGRS_DAM)), std::string(kestrin::grid::view(r.MGRS_M))};
}

struct FullCase {
    const char* name;
    std::int32_t zone;
    std::int32_t band;
    double easting;
    double northing;
    Texts expected;
};

// Each UTM precision is rounded on its own rather than cut from a longer text: northing 4984896
// gives 49849 hectometres, not 49848. MGRS digits come from the remainder within the 100 km
// square, taken after rounding to the metre: -8870424 lies in square row floor(-88.7) = -89,
// leaving 29576, and -89 mod 20 = 11 is the letter M. Since the letters are settled at the metre,
// a remainder that rounds up to 100 kilometres becomes ** instead of moving to the next square.
TEST(BuildReferences, WritesAllEightTexts) {
    const std::vector<FullCase> cases = {
        {"central meridian on the equator",
         31,
         11,
         500000.0,
         0.0,
         {"31N 0500 0000", "31N 05000 00000", "31N 050000 000000", "31N 0500000 0000000", "31N EA 00 00",
          "31N EA 000 000", "31N EA 0000 0000", "31N EA 00000 00000"}},
        {"latitude 45, longitude 7",
         32,
         16,
         342369.3593,
         4984896.1713,
         {"32T 0342 4985", "32T 03424 49849", "32T 034237 498490", "32T 0342369 4984896", "32T LQ 42 85",
          "32T LQ 424 849", "32T LQ 4237 8490", "32T LQ 42369 84896"}},
        {"even zone, row wraps to A",
         32,
         17,
         477118.9256,
         5550910.1485,
         {"32U 0477 5551", "32U 04771 55509", "32U 047712 555091", "32U 0477119 5550910", "32U MA 77 51",
          "32U MA 771 509", "32U MA 7712 5091", "32U MA 77119 50910"}},
        {"south: UTM northing asterisks, MGRS complete",
         31,
         1,
         500000.0,
         -8870424.3221,
         {"31C 0500 ****", "31C 05000 *****", "31C 050000 ******", "31C 0500000 *******", "31C EM 00 30",
          "31C EM 000 296", "31C EM 0000 2958", "31C EM 00000 29576"}},
        // The northing rounds to 0 at the metre, and the row letter is
        // taken from that rounded metre: the square north of the equator.
        {"northing rounding up to the equator",
         31,
         10,
         500000.0,
         -0.4,
         {"31M 0500 0000", "31M 05000 00000", "31M 050000 000000", "31M 0500000 0000000", "31M EA 00 00",
          "31M EA 000 000", "31M EA 0000 0000", "31M EA 00000 00000"}},
        {"easting remainder 99600: kilometre overflows",
         31,
         11,
         399600.0,
         0.0,
         {"31N 0400 0000", "31N 03996 00000", "31N 039960 000000", "31N 0399600 0000000", "31N CA ** 00",
          "31N CA 996 000", "31N CA 9960 0000", "31N CA 99600 00000"}},
        {"northing remainder 99960: kilometre and hectometre overflow",
         31,
         11,
         500000.0,
         99960.0,
         {"31N 0500 0100", "31N 05000 01000", "31N 050000 009996", "31N 0500000 0099960", "31N EA 00 **",
          "31N EA 000 ***", "31N EA 0000 9996", "31N EA 00000 99960"}},
        // Letters and digits both from the rounded 200000: square B, digits 0.
        {"easting half a metre below a 100 km line",
         31,
         11,
         199999.6,
         0.0,
         {"31N 0200 0000", "31N 02000 00000", "31N 020000 000000", "31N 0200000 0000000", "31N BA 00 00",
          "31N BA 000 000", "31N BA 0000 0000", "31N BA 00000 00000"}},
        {"nothing exists but the zone",
         32,
         kestrin::projection::no_index,
         nan,
         nan,
         {"32  **** ****", "32  ***** *****", "32  ****** ******", "32  ******* *******", "32     ** **",
          "32     *** ***", "32     **** ****", "32     ***** *****"}},
    };
    for (const FullCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(build(c.zone, c.band, c.easting, c.northing), c.expected);
    }
}

struct OneTextCase {
    const char* name;
    std::int32_t zone;
    std::int32_t band;
    double easting;
    double northing;
    // Selects the single text to compare, so that a case can concentrate on the field it is about.
    Which which;
    const char* expected;
};

TEST(BuildReferences, HundredKilometreLetters) {
    const std::vector<OneTextCase> cases = {
        {"even zone, just before the wrap", 32, 11, 500000.0, 1450000.0, mgrs_m, "32N NV 00000 50000"},
        {"even zone, just after the wrap", 32, 11, 500000.0, 1550000.0, mgrs_m, "32N NA 00000 50000"},
        {"even zone, 1950 km", 32, 11, 500000.0, 1950000.0, mgrs_m, "32N NE 00000 50000"},
        {"odd zone, 1950 km", 31, 11, 500000.0, 1950000.0, mgrs_m, "31N EV 00000 50000"},
        {"set 0, first column", 1, 12, 171071.2639, 1106908.8542, mgrs_m, "01P AM 71071 06909"},
        {"zone 61 repeats zone 1", 61, 12, 171071.2639, 1106908.8542, mgrs_m, "61P AM 71071 06909"},
        {"set 1, first column", 2, 11, 166021.4, 0.0, mgrs_m, "02N JF 66021 00000"},
        {"set 2, last column", 3, 11, 833978.6, 0.0, mgrs_m, "03N ZA 33979 00000"},
        {"set 2 in zone 30", 30, 12, 774071.0534, 1106451.2783, mgrs_m, "30P YS 74071 06451"},
        {"odd zone, one square south", 31, 11, 500000.0, -50000.0, mgrs_km, "31N EV 00 50"},
        {"even zone, one square south", 32, 11, 500000.0, -50000.0, mgrs_km, "32N NE 00 50"},
        {"odd zone, just below the equator", 31, 10, 500000.0, -0.6, mgrs_m, "31M EV 00000 99999"},
        {"column 24, the last letter", 1, 11, 2450000.0, 0.0, mgrs_km, "01N ZA 50 00"},
        {"column 25, no letter", 1, 11, 2550000.0, 0.0, mgrs_km, "01N  A 50 00"},
    };
    for (const OneTextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(build(c.zone, c.band, c.easting, c.northing)[c.which], c.expected);
    }
}

TEST(BuildReferences, ZonesAndBandsWithoutAField) {
    const std::vector<OneTextCase> cases = {
        {"zone 100", 100, 11, 500000.0, 0.0, mgrs_km, "**N EF 00 00"},
        {"zone -3", -3, 11, 500000.0, 0.0, mgrs_km, "**N WA 00 00"},
        {"zone 0", 0, 11, 500000.0, 0.0, mgrs_km, "00N WF 00 00"},
        {"zone 99", 99, 11, 500000.0, 0.0, utm_m, "99N 0500000 0000000"},
        {"zone of the 32-bit minimum", int32_min, 11, 500000.0, 0.0, mgrs_km, "**N EF 00 00"},
        {"zone of the 32-bit maximum", int32_max, 11, 500000.0, 0.0, mgrs_km, "**N EA 00 00"},
        {"band 0", 31, 0, 500000.0, 0.0, utm_km, "31  0500 0000"},
        {"band 1", 31, 1, 500000.0, 0.0, utm_km, "31C 0500 0000"},
        {"band 20", 31, 20, 500000.0, 0.0, utm_km, "31X 0500 0000"},
        {"band 21", 31, 21, 500000.0, 0.0, mgrs_km, "31  EA 00 00"},
    };
    for (const OneTextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(build(c.zone, c.band, c.easting, c.northing)[c.which], c.expected);
    }
}

// Easting and northing fail separately: a missing one loses its own digits and square letter, and
// the other keeps both. UTM and MGRS can also differ for one value. Easting -1 is 0 at the
// kilometre, so UTM shows 0000, while MGRS floors it into column -1, which has no letter, with
// remainder 99999. Likewise -2147483648 is too wide for UTM, but -2147483648 + 2147500000 leaves
// the digits 16352.
TEST(BuildReferences, MissingValuesGiveAsterisksAndBlankLetters) {
    struct Case {
        const char* name;
        double easting;
        double northing;
        const char* utm_km;
        const char* mgrs_m;
    };
    const std::vector<Case> cases = {
        {"northing NaN", 500000.0, nan, "31N 0500 ****", "31N E  00000 *****"},
        {"easting NaN", nan, 0.0, "31N **** 0000", "31N  A ***** 00000"},
        {"northing +inf", 500000.0, inf, "31N 0500 ****", "31N E  00000 *****"},
        {"easting -inf", -inf, 0.0, "31N **** 0000", "31N  A ***** 00000"},
        // Finite, but beyond 32 bits at the metre: no square either.
        {"easting 1e10", 1e10, 0.0, "31N **** 0000", "31N  A ***** 00000"},
        // These exist; only the column has no letter.
        {"easting in the first 100 km", 50000.0, 0.0, "31N 0050 0000", "31N  A 50000 00000"},
        {"easting -1", -1.0, 0.0, "31N 0000 0000", "31N  A 99999 00000"},
        {"easting of the 32-bit minimum", -2147483648.0, 0.0, "31N **** 0000", "31N  A 16352 00000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Zone and band are fixed at 31 and 11, so differences between the expected texts come
        // from the coordinates alone.
        const Texts texts = build(31, 11, c.easting, c.northing);
        EXPECT_EQ(texts[utm_km], c.utm_km);
        EXPECT_EQ(texts[mgrs_m], c.mgrs_m);
    }
}

// Both calls use the same References. The second has no band letter, column letter or easting
// digits, so a build that skipped missing fields instead of writing blanks and asterisks would
// leave the T, the L or the digits of the first call visible.
TEST(BuildReferences, RebuildsEveryTextInFull) {
    kestrin::grid::References r;
    kestrin::grid::BUILD_REFERENCES(r, 32, 16, 342369.3593, 4984896.1713);
    kestrin::grid::BUILD_REFERENCES(r, 31, kestrin::projection::no_index, nan, 0.0);
    EXPECT_EQ(kestrin::grid::view(r.UTM_M), "31  ******* 0000000");
    EXPECT_EQ(kestrin::grid::view(r.MGRS_M), "31   A ***** 00000");
}

}  // namespace
