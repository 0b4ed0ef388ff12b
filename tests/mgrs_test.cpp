// MGRS references both ways against GeographicLib's MGRS::Forward and
// MGRS::Reverse, on the committed data of tests/data/mgrs_*.tsv
// (tools/make_grid_fixtures.sh makes them; mgrs_precisions.tsv, the grid
// zone alone and 6 to 11 digits, tools/make_mgrs_precision_fixture.sh). The forward data carry the grid
// position GeographicLib's UTMUPS::Forward gives, so the references are
// tested apart from any projection.
#include "kestrin/mgrs.hpp"

#include "support/data_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using kestrin::Error;
using kestrin::GridPoint;
using kestrin::Mgrs;

using testing_support::read_table;

double number(const std::string& text) {
    std::istringstream in(text);
    double value = 0;
    in >> value;
    return value;
}

std::string text_of(const Mgrs& ref, bool spaced) {
    std::array<char, kestrin::mgrs_max_length> out{};
    std::size_t length = 0;
    const Error e = kestrin::write_mgrs(ref, spaced, out.data(), out.size(), length);
    return e == Error::none ? std::string(out.data(), length) : "error " + std::string(kestrin::error_name(e));
}

bool same(const Mgrs& a, const Mgrs& b) {
    return a.zone == b.zone && a.band == b.band && a.column == b.column && a.row == b.row &&
           a.precision == b.precision && a.east == b.east && a.north == b.north;
}

// A latitude inside each band, for going forward from a grid position of
// the band without a projection.
double band_middle(char band) {
    const std::string_view bands = "CDEFGHJKLMNPQRSTUVWX";
    return band == 'X' ? 78.0 : -76.0 + 8.0 * static_cast<double>(bands.find(band));
}

// ---- forward ------------------------------------------------------------

TEST(MgrsForward, EqualsTheOracleAtEveryPrecision) {
    const auto rows = read_table("mgrs_forward.tsv", 1001, 12);
    int mismatches = 0;
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 12U);
        const double latitude = row[0] == "nan" ? std::numeric_limits<double>::quiet_NaN() : number(row[0]);
        const GridPoint point{std::stoi(row[2]), row[3] == "N", 0, number(row[4]), number(row[5])};
        for (int precision = 0; precision <= 5; ++precision) {
            const std::string& expected = row[6 + static_cast<std::size_t>(precision)];
            Mgrs ref{};
            const Error error = kestrin::mgrs_forward(point, latitude, kestrin::Precision{precision}, ref);
            const std::string got = error == Error::none ? text_of(ref, false) : "error";
            const bool refused = expected == "error" || expected == "INVALID";
            if (refused ? error == Error::none : got != expected) {
                ADD_FAILURE() << row[0] << ' ' << row[1] << ' ' << row[2] << row[3] << ' ' << row[4] << ' ' << row[5]
                              << " precision " << precision << ": " << got << ", expected " << expected;
                if (++mismatches == 20) return;
            }
        }
    }
}

TEST(MgrsForward, SpacedTextReadsBackToTheSameReference) {
    for (const auto& row : read_table("mgrs_forward.tsv", 1001, 12)) {
        const GridPoint point{std::stoi(row[2]), row[3] == "N", 0, number(row[4]), number(row[5])};
        for (int precision = 0; precision <= 5; ++precision) {
            Mgrs ref{};
            if (kestrin::mgrs_forward(point, number(row[0]), kestrin::Precision{precision}, ref) != Error::none)
                continue;
            const std::string spaced = text_of(ref, true);
            Mgrs back{};
            ASSERT_EQ(kestrin::parse_mgrs(spaced, back), Error::none) << spaced;
            EXPECT_TRUE(same(ref, back)) << spaced;
            std::string joined;
            for (char c : spaced) {
                if (c != ' ') joined += c;
            }
            EXPECT_EQ(joined, text_of(ref, false));
        }
    }
}

TEST(MgrsForward, RefusesWhatHasNoReference) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const struct {
        GridPoint point;
        double latitude;
        int precision;
        Error error;
    } cases[] = {
        {{61, true, 0, 500000, 5000000}, 45, 5, Error::zone},
        {{-1, true, 0, 500000, 5000000}, 45, 5, Error::zone},
        {{32, true, 0, 500000, 5000000}, 45, 12, Error::precision},
        {{32, true, 0, 500000, 5000000}, 45, -2, Error::precision},
        {{32, true, 0, nan, 5000000}, 45, 5, Error::not_finite},
        {{32, true, 0, 500000, infinity}, 45, 5, Error::not_finite},
        {{32, true, 0, 500000, 5000000}, nan, 5, Error::not_finite},
        {{32, true, 0, 500000, 5000000}, 30, 5, Error::band},
        {{32, true, 0, 1e300, 5000000}, 45, 5, Error::mgrs_range},
        {{0, true, 0, 2000000, 1e300}, 88, 5, Error::mgrs_range},
        {{0, false, 0, -infinity, 2000000}, -88, 5, Error::not_finite},
    };
    for (const auto& c : cases) {
        Mgrs ref{};
        EXPECT_EQ(kestrin::mgrs_forward(c.point, c.latitude, kestrin::Precision{c.precision}, ref), c.error)
            << c.point.zone << ' ' << c.point.easting << ' ' << c.point.northing << ' ' << c.latitude;
    }
}

TEST(WriteMgrs, Forms) {
    const struct {
        Mgrs ref;
        bool spaced;
        std::string_view text;
    } cases[] = {
        {{32, 'T', 'L', 'R', 5, 34200, 77664}, false, "32TLR3420077664"},
        {{32, 'T', 'L', 'R', 5, 34200, 77664}, true, "32T LR 34200 77664"},
        {{4, 'Q', 'F', 'J', 2, 1, 99}, false, "04QFJ0199"},
        {{4, 'Q', 'F', 'J', 0, 0, 0}, true, "04Q FJ"},
        {{0, 'Z', 'A', 'H', 5, 0, 7}, true, "Z AH 00000 00007"},
        {{0, 'A', 'J', 'N', 1, 9, 0}, false, "AJN90"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text_of(c.ref, c.spaced), c.text);
    }
}

// The text fits a buffer of its own length and writes nothing into one a
// byte short; no byte past `size` is touched either way. The longest text
// is mgrs_max_length.
TEST(WriteMgrs, NeverWritesPastItsSize) {
    std::size_t longest = 0;
    for (int precision = kestrin::mgrs_grid_zone_only; precision <= kestrin::mgrs_max_precision; ++precision) {
        for (const Mgrs& ref : {Mgrs{32, 'T', 'L', 'R', precision, 0, 0}, Mgrs{0, 'Z', 'A', 'H', precision, 0, 0}}) {
            Mgrs filled = ref;
            if (precision < 0) filled.column = filled.row = 0;
            // The last cell of the square: every digit a 9.
            filled.east = filled.north = precision <= 0 ? 0 : [&] {
                std::int64_t last = 1;
                for (int i = 0; i < precision; ++i) last *= 10;
                return last - 1;
            }();
            for (const bool spaced : {false, true}) {
                SCOPED_TRACE(std::to_string(ref.zone) + ref.band + " precision " + std::to_string(precision) +
                             (spaced ? " spaced" : ""));
                const std::string text = text_of(filled, spaced);
                ASSERT_EQ(text.rfind("error", 0), std::string::npos) << text;
                longest = std::max(longest, text.size());
                std::array<char, 64> out{};
                for (const std::size_t size : {text.size(), text.size() - 1}) {
                    out.fill('#');
                    std::size_t length = 99;
                    const Error e = kestrin::write_mgrs(filled, spaced, out.data(), size, length);
                    const std::size_t written = std::string_view(out.data(), out.size()).find_first_of('#');
                    if (size == text.size()) {
                        EXPECT_EQ(e, Error::none);
                        EXPECT_EQ(length, text.size());
                        EXPECT_EQ(std::string(out.data(), length), text);
                        EXPECT_EQ(written, text.size());
                    } else {
                        EXPECT_EQ(e, Error::precision);
                        EXPECT_EQ(length, 0U);
                        EXPECT_EQ(written, 0U);
                    }
                }
            }
        }
    }
    EXPECT_EQ(longest, kestrin::mgrs_max_length);
}

// ---- from the grid zone alone to the micrometre ----------------------------

constexpr std::array<int, 7> fixture_precisions = {kestrin::mgrs_grid_zone_only, 6, 7, 8, 9, 10, 11};

GridPoint fixture_point(const std::vector<std::string>& row) {
    return {std::stoi(row[2]), row[3] == "N", 0, number(row[4]), number(row[5])};
}

TEST(MgrsForward, EqualsTheOracleFromTheGridZoneToTheMicrometre) {
    const auto rows = read_table("mgrs_precisions.tsv", 1001, 19);
    int mismatches = 0;
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 19U);
        for (std::size_t i = 0; i < fixture_precisions.size(); ++i) {
            const int precision = fixture_precisions[i];
            Mgrs ref{};
            const Error error =
                kestrin::mgrs_forward(fixture_point(row), number(row[0]), kestrin::Precision{precision}, ref);
            const std::string got =
                error == Error::none ? text_of(ref, false) : std::string(kestrin::error_name(error));
            if (got != row[6 + i]) {
                ADD_FAILURE() << row[0] << ' ' << row[1] << ' ' << row[2] << row[3] << ' ' << row[4] << ' ' << row[5]
                              << " precision " << precision << ": " << got << ", expected " << row[6 + i];
                if (++mismatches == 20) return;
            }
            // The form that writes the text as it makes the reference: the
            // same error or the same text, and nothing past the size given.
            for (const std::size_t room : {std::size_t{0}, std::size_t{1}}) {
                std::array<char, 64> text{};
                text.fill('#');
                const std::size_t size = error == Error::none ? got.size() - room : text.size();
                std::size_t length = 99;
                Mgrs made{};
                const Error e = kestrin::mgrs_forward(fixture_point(row), number(row[0]), kestrin::Precision{precision},
                                                      made, text.data(), size, length);
                const std::size_t written = std::string_view(text.data(), text.size()).find_first_of('#');
                if (error != Error::none || room == 1) {
                    EXPECT_EQ(e, error == Error::none ? Error::precision : error) << got;
                    EXPECT_EQ(length, 0U);
                    EXPECT_EQ(written, 0U);
                } else {
                    EXPECT_EQ(e, Error::none);
                    EXPECT_EQ(std::string_view(text.data(), length), got);
                    EXPECT_EQ(written, got.size());
                }
            }
        }
    }
}

// Read back, the 11-digit reference's centre is GeoConvert's, 0.5 um over
// a micrometre line, and its corner in the cell; the grid zone alone
// stands for GeoConvert's point.
TEST(MgrsReverse, CentreAtTheMicrometreAndGridZonePointEqualTheOracle) {
    for (const auto& row : read_table("mgrs_precisions.tsv", 1001, 19)) {
        for (const std::size_t column : {6U, 12U}) {
            Mgrs ref{};
            ASSERT_EQ(kestrin::parse_mgrs(row[column], ref), Error::none) << row[column];
            for (const auto where : {kestrin::CellPoint::centre, kestrin::CellPoint::corner}) {
                if (column == 12 && where == kestrin::CellPoint::corner) {
                    GridPoint corner{};
                    Mgrs again{};
                    ASSERT_EQ(kestrin::mgrs_grid_point(ref, where, corner), Error::none);
                    ASSERT_EQ(kestrin::mgrs_forward(corner, number(row[0]), kestrin::Precision{11}, again),
                              Error::none);
                    EXPECT_TRUE(same(again, ref)) << row[column];
                    continue;
                }
                GridPoint point{};
                ASSERT_EQ(kestrin::mgrs_grid_point(ref, where, point), Error::none) << row[column];
                const std::size_t at = column == 6 ? 13 : 16;
                const bool north = row[at].back() == 'n';
                const int zone = row[at].size() == 1 ? kestrin::zone_ups : std::stoi(row[at]);
                EXPECT_EQ(point.zone, zone) << row[column];
                EXPECT_EQ(point.north, north) << row[column];
                // The grid zone's point in whole metres; the centre within
                // GeoConvert's own rounding, a step of the double and the
                // half nanometre it prints.
                const double within = column == 6 ? 0.0 : 2e-9;
                EXPECT_NEAR(point.easting, number(row[at + 1]), within) << row[column];
                EXPECT_NEAR(point.northing, number(row[at + 2]), within) << row[column];
            }
        }
    }
}

// The digits a coordinate of a reference at `precision`, east then north.
std::string digits_of(const Mgrs& ref) {
    const std::string text = text_of(ref, true);
    const std::size_t last_space = text.rfind(' ');
    const std::size_t square = text.find(' ');
    if (ref.precision <= 0) return "";
    return text.substr(text.find(' ', square + 1) + 1, last_space - text.find(' ', square + 1) - 1) + '|' +
           text.substr(last_space + 1);
}

// A fixed sequence of numbers in [0, 1), the same on every system.
class Sequence {
public:
    explicit Sequence(std::uint64_t seed) : state_(seed) {}
    double unit() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state_ >> 11U) * 0x1p-53;
    }
    double in(double low, double high) { return low + (high - low) * unit(); }

private:
    std::uint64_t state_;
};

// A coordinate's exact digits in a 100 km square, 5 of metres and 6 below:
// printf writes a double's exact decimal value when given room for it (a
// double of 100 km or more has at most 35 decimals).
std::string exact_digits(double metres) {
    std::array<char, 64> text{};
    const int length = std::snprintf(text.data(), text.size(), "%049.40f", metres);
    const std::string s(text.data(), static_cast<std::size_t>(std::max(length, 0)));
    const std::size_t point = s.find('.');
    return s.substr(point - 5, 5) + s.substr(point + 1, 6);
}

// Positions all over the grid, and each moved onto the micrometre, decimetre
// and metre lines near it and to the doubles either side of those lines:
// at every precision the digits are the leading ones of those at 1 um,
// which are the coordinate's exact digits truncated, and the letters the
// same; the grid zone alone is the reference's zone and band.
TEST(MgrsForward, DigitsAreTheLeadingDigitsOfTheExactMicrometres) {
    Sequence random(20261220);
    int checked = 0;
    for (int i = 0; i < 4000; ++i) {
        const double latitude =
            i % 8 == 0 ? (i % 16 == 0 ? 1.0 : -1.0) * random.in(84.0, 90.0) : random.in(-80.0, 84.0);
        kestrin::Projected projected{};
        ASSERT_EQ(kestrin::utmups_forward(latitude, random.in(-180.0, 180.0), kestrin::Zone::standard(), projected),
                  Error::none);
        GridPoint point = projected.point;
        const double scale = std::array<double, 3>{1e6, 10.0, 1.0}[static_cast<std::size_t>(i % 3)];
        if (i % 2 == 1) {
            const int steps = static_cast<int>(5.0 * random.unit()) - 2;
            point.easting = std::round(point.easting * scale) / scale;
            point.northing = std::round(point.northing * scale) / scale;
            for (int s = 0; s < std::abs(steps); ++s) {
                const double to = steps < 0 ? 0.0 : 1e300;
                point.easting = std::nextafter(point.easting, to);
                point.northing = std::nextafter(point.northing, to);
            }
        }
        Mgrs finest{};
        if (kestrin::mgrs_forward(point, latitude, kestrin::Precision{kestrin::mgrs_max_precision}, finest) !=
            Error::none)
            continue;
        ++checked;
        // No carry across the hemispheres here: the exact digits are those
        // of the coordinate as it is written.
        if (point.zone != kestrin::zone_ups && point.north != (latitude >= 0)) continue;
        ASSERT_EQ(digits_of(finest), exact_digits(point.easting) + '|' + exact_digits(point.northing))
            << point.zone << ' ' << point.easting << ' ' << point.northing;
        const std::string east = digits_of(finest).substr(0, 11);
        const std::string north = digits_of(finest).substr(12);
        for (int precision = kestrin::mgrs_grid_zone_only; precision < kestrin::mgrs_max_precision; ++precision) {
            Mgrs ref{};
            ASSERT_EQ(kestrin::mgrs_forward(point, latitude, kestrin::Precision{precision}, ref), Error::none);
            const auto n = static_cast<std::size_t>(std::max(precision, 0));
            EXPECT_EQ(digits_of(ref), precision <= 0 ? "" : east.substr(0, n) + '|' + north.substr(0, n))
                << text_of(finest, true) << " at " << precision;
            const std::string head = text_of(finest, false).substr(0, text_of(ref, false).size() - 2 * n);
            EXPECT_EQ(text_of(ref, false).substr(0, head.size()), head) << text_of(finest, true) << " at " << precision;
        }
    }
    EXPECT_GT(checked, 3900);
}

// A double just below a decimal line whose product with the power of ten
// rounds up onto it: the digit is the one below. The expectations are the
// exact rational values of the doubles (Python's fractions.Fraction);
// GeoConvert, which multiplies in double, writes 300000 for the first
// northing and 000007 for the second.
TEST(MgrsForward, NoProductRoundsAcrossADigit) {
    const struct {
        double easting;
        double northing;
        std::string_view text;
    } cases[] = {
        // 0.3 as a double is below 0.3; 0.3 * 10 is 3.0 in double.
        {334200.0, 0.3, "32NLF3420000000000000299999"},
        // The double nearest 5077664.000007 lies below it, that nearest
        // 334200.000001 above.
        {334200.000001, 5077664.000007, "32TLR3420000000177664000006"},
        {std::nextafter(334201.0, 0.0), std::nextafter(5077665.0, 0.0), "32TLR3420099999977664999999"},
        {334200.0000005, 5077664.0000015, "32TLR3420000000077664000001"},
        // x.999999 is x.99999899999... for these, and x 10^6 rounds up.
        {334200.999999, 5077664.999999, "32TLR3420099999877664999998"},
    };
    for (const auto& c : cases) {
        const GridPoint point{32, true, 0, c.easting, c.northing};
        Mgrs ref{};
        ASSERT_EQ(kestrin::mgrs_forward(point, c.northing < 1.0 ? 0.5 : 45.8, kestrin::Precision{11}, ref),
                  Error::none);
        EXPECT_EQ(text_of(ref, false), c.text);
    }
}

// Every precision's text reads back to the reference, spaced or not, and
// the corner of a fine cell lies in it: forward from it is the reference,
// and the double below it is in the cell below.
TEST(MgrsReverse, FineCellsReadBackAndHoldTheirCorner) {
    Sequence random(20261221);
    for (int i = 0; i < 2000; ++i) {
        const double latitude = random.in(-80.0, 84.0);
        for (int precision = kestrin::mgrs_grid_zone_only; precision <= kestrin::mgrs_max_precision; ++precision) {
            Mgrs ref{};
            ASSERT_EQ(kestrin::to_mgrs(latitude, random.in(-180.0, 180.0), kestrin::Zone::standard(),
                                       kestrin::Precision{precision}, ref),
                      Error::none);
            for (const bool spaced : {false, true}) {
                Mgrs back{};
                ASSERT_EQ(kestrin::parse_mgrs(text_of(ref, spaced), back), Error::none) << text_of(ref, spaced);
                EXPECT_TRUE(same(back, ref)) << text_of(ref, spaced);
            }
            if (precision <= kestrin::mgrs_metre_precision) continue;
            GridPoint corner{};
            ASSERT_EQ(kestrin::mgrs_grid_point(ref, kestrin::CellPoint::corner, corner), Error::none);
            Mgrs again{};
            ASSERT_EQ(kestrin::mgrs_forward(corner, latitude, kestrin::Precision{precision}, again), Error::none);
            EXPECT_EQ(text_of(again, false), text_of(ref, false));
            GridPoint below = corner;
            below.easting = std::nextafter(corner.easting, 0.0);
            below.northing = std::nextafter(corner.northing, 0.0);
            ASSERT_EQ(kestrin::mgrs_forward(below, latitude, kestrin::Precision{precision}, again), Error::none);
            EXPECT_EQ(again.east, ref.east == 0 ? again.east : ref.east - 1) << text_of(ref, false);
            EXPECT_EQ(again.north, ref.north == 0 ? again.north : ref.north - 1) << text_of(ref, false);
        }
    }
}

// ---- reverse ------------------------------------------------------------

Error reverse_text(std::string_view text, GridPoint& corner, double& size) {
    Mgrs ref{};
    const Error parsed = kestrin::parse_mgrs(text, ref);
    return parsed != Error::none ? parsed : kestrin::mgrs_cell(ref, corner, size);
}

TEST(MgrsReverse, EqualsTheOracle) {
    const auto rows = read_table("mgrs_reverse.tsv", 201, 2);
    for (const auto& row : rows) {
        GridPoint corner{};
        double size = 0;
        const Error error = reverse_text(row[0], corner, size);
        if (row[1] == "error") {
            EXPECT_NE(error, Error::none) << row[0] << " names no cell";
            continue;
        }
        ASSERT_EQ(row.size(), 8U);
        ASSERT_EQ(error, Error::none) << row[0] << ": " << kestrin::error_name(error);
        EXPECT_EQ(corner.zone, std::stoi(row[1])) << row[0];
        EXPECT_EQ(corner.north, row[2] == "N") << row[0];
        EXPECT_EQ(corner.easting + size / 2, number(row[3])) << row[0];
        EXPECT_EQ(corner.northing + size / 2, number(row[4])) << row[0];
        EXPECT_EQ(corner.easting, number(row[5])) << row[0];
        EXPECT_EQ(corner.northing, number(row[6])) << row[0];
        EXPECT_EQ(size, std::pow(10.0, 5 - std::stoi(row[7]))) << row[0];
    }
}

// The position of each cell's centre and corner, projected again in the
// reference's zone: GeographicLib's grid position, within the bound of
// utmups.hpp.
TEST(MgrsReverse, CentreAndCornerPositionsProjectToTheOracle) {
    for (const auto& row : read_table("mgrs_reverse.tsv", 201, 2)) {
        if (row[1] == "error") continue;
        Mgrs ref{};
        ASSERT_EQ(kestrin::parse_mgrs(row[0], ref), Error::none) << row[0];
        const int zone = std::stoi(row[1]);
        const bool north = row[2] == "N";
        for (const auto where : {kestrin::CellPoint::centre, kestrin::CellPoint::corner}) {
            kestrin::LatLon p{};
            ASSERT_EQ(kestrin::mgrs_reverse(ref, where, p), Error::none) << row[0];
            kestrin::Projected again{};
            const Error e = zone == kestrin::zone_ups
                                ? kestrin::utmups_forward(p.latitude, p.longitude, kestrin::Zone::ups(), again)
                                : kestrin::utm_forward(p.latitude, p.longitude, kestrin::Zone{zone}, again);
            ASSERT_EQ(e, Error::none) << row[0];
            const std::size_t column = where == kestrin::CellPoint::centre ? 3 : 5;
            EXPECT_NEAR(again.point.easting, number(row[column]), 1e-7) << row[0];
            EXPECT_NEAR(kestrin::carry_northing(again.point.northing, again.point.north, north),
                        number(row[column + 1]), 1e-7)
                << row[0];
        }
    }
}

// Every letter pair of every band, UTM (zones 1 to 6 hold all the letter
// sets) and UPS: the 100 km square GeographicLib gives, or a refusal; and
// forward from the square's corner gives the reference back.
TEST(MgrsReverse, EverySquareOfEveryBand) {
    const auto rows = read_table("mgrs_squares.tsv", 1, 28);
    ASSERT_EQ(rows.size(), 6U * 20 * 8 + 4 * 26) << "tests/data/mgrs_squares.tsv";
    int mismatches = 0;
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 28U);
        for (int letter = 0; letter < 26; ++letter) {
            const std::string text = row[0] + row[1] + static_cast<char>('A' + letter);
            const std::string& expected = row[2 + static_cast<std::size_t>(letter)];
            GridPoint corner{};
            double size = 0;
            const Error error = reverse_text(text, corner, size);
            const bool ok = expected == "-" ? error != Error::none
                                            : error == Error::none && corner.northing == 100000.0 * std::stoi(expected);
            if (!ok) {
                ADD_FAILURE() << text << ": " << (error == Error::none ? std::to_string(corner.northing) : "error")
                              << ", expected " << expected;
                if (++mismatches == 20) return;
                continue;
            }
            if (error != Error::none) continue;
            const char band = row[0].back();
            const double latitude = corner.zone == kestrin::zone_ups ? 0.0 : band_middle(band);
            Mgrs ref{};
            ASSERT_EQ(kestrin::mgrs_forward(corner, latitude, kestrin::Precision{0}, ref), Error::none) << text;
            EXPECT_EQ(text_of(ref, false), text);
        }
    }
}

// Forms that GeographicLib reads differently or not at all, and references
// put together by hand: the rule is this reader's own.
TEST(ParseMgrs, FormsAndRefusals) {
    const struct {
        std::string_view text;
        Error error;
        std::string_view same_as;  // the unspaced form it reads as, if any
    } cases[] = {
        {"32T LR 34200 77664", Error::none, "32TLR3420077664"},
        {"32TLR 34200 77664", Error::none, "32TLR3420077664"},
        {"32T LR3420077664", Error::none, "32TLR3420077664"},
        {"32TLR 3420077664", Error::none, "32TLR3420077664"},
        {"32tlr 342 776", Error::none, "32TLR342776"},
        {" \t32T\tLR\t34 77 \t", Error::none, "32TLR3477"},
        {"4q fj 1 2", Error::none, "04QFJ12"},
        {"z ah 12345 67890", Error::none, "ZAH1234567890"},
        {"32T LR", Error::none, "32TLR"},
        {"32T", Error::none, "32T"},  // a grid zone, no square
        {" 4q ", Error::none, "04Q"},
        {"z", Error::none, "Z"},  // a cap, no square
        {"32TLR342000776640", Error::none, "32TLR342000776640"},
        {"32TLR 342000 776640", Error::none, "32TLR342000776640"},
        {"32TLR 34200123456 77664123456", Error::none, "32TLR3420012345677664123456"},
        {"ZAH0000000000100000000001", Error::none, "ZAH0000000000100000000001"},
        {"32TLR342001234567766412345", Error::mgrs_syntax, ""},       // 21 digits: odd
        {"32TLR 342001234567 776641234567", Error::mgrs_syntax, ""},  // 12 digits a coordinate
        {"32TLR342001234567776641234567", Error::mgrs_syntax, ""},
        {"32T L", Error::mgrs_syntax, ""},
        {"32 T", Error::mgrs_syntax, ""},
        {"N", Error::mgrs_band, ""},  // not a cap
        {"", Error::mgrs_syntax, ""},
        {"   ", Error::mgrs_syntax, ""},
        {"32TLR342007766", Error::mgrs_syntax, ""},    // 9 digits: odd
        {"32TLR 34200 7766", Error::mgrs_syntax, ""},  // unequal runs
        {"32TLR 34200 ", Error::mgrs_syntax, ""},      // trailing blanks go; then 5 digits is odd
        {"32 TLR3477", Error::mgrs_syntax, ""},
        {"32T L R3477", Error::mgrs_syntax, ""},
        {"32T LR 34 7 7", Error::mgrs_syntax, ""},
        {"032TLR", Error::mgrs_syntax, ""},
        {std::string_view("32TLR34\0"
                          "77",
                          9),
         Error::mgrs_syntax, ""},
        {"32TLR3477x", Error::mgrs_syntax, ""},
        {"32TLR\xb0"
         "3477",
         Error::mgrs_syntax, ""},
        {"61TLR", Error::zone, ""},
        {"0ZAH", Error::zone, ""},
        {"32ZAH", Error::mgrs_band, ""},
        {"TLR", Error::mgrs_band, ""},  // a UTM band without a zone
        {"32TAR", Error::mgrs_column, ""},
        {"YAH", Error::mgrs_column, ""},
        {"32TLW", Error::mgrs_row, ""},
        {"ZAQ", Error::mgrs_row, ""},
    };
    for (const auto& c : cases) {
        Mgrs ref{};
        const Error error = kestrin::parse_mgrs(c.text, ref);
        EXPECT_EQ(error, c.error) << '"' << c.text << '"' << ": " << kestrin::error_name(error);
        if (c.error == Error::none && error == Error::none) {
            Mgrs unspaced{};
            ASSERT_EQ(kestrin::parse_mgrs(c.same_as, unspaced), Error::none) << c.same_as;
            EXPECT_TRUE(same(ref, unspaced)) << c.text;
            EXPECT_EQ(text_of(ref, false), c.same_as);
        }
    }
}

TEST(MgrsReverse, RefusesReferencesMadeByHand) {
    const struct {
        Mgrs ref;
        Error error;
    } cases[] = {
        {{0, 'T', 'L', 'R', 0, 0, 0}, Error::mgrs_band},  // a UTM band on the caps
        {{61, 'T', 'L', 'R', 0, 0, 0}, Error::zone},
        {{-3, 'T', 'L', 'R', 0, 0, 0}, Error::zone},
        {{5, 'Z', 'A', 'H', 0, 0, 0}, Error::mgrs_band},   // a cap's band in a zone
        {{32, 't', 'L', 'R', 0, 0, 0}, Error::mgrs_band},  // letters are upper case
        {{32, 'T', 'L', 'R', 2, 100, 0}, Error::mgrs_digits},
        {{32, 'T', 'L', 'R', 2, 0, -1}, Error::mgrs_digits},
        {{32, 'T', 'L', 'R', 12, 0, 0}, Error::precision},
        {{32, 'T', 'L', 'R', 12, 1, 1}, Error::precision},
        {{32, 'T', 'L', 'R', 1000, 1, 1}, Error::precision},
        {{32, 'T', 'L', 'R', -2, 0, 0}, Error::precision},
        {{32, 'T', 'L', 'R', 5, 123456789, 1}, Error::mgrs_digits},
        {{32, 'T', 0, 0, -1, 0, 0}, Error::none},
        {{32, 'T', 0, 0, -1, 1, 0}, Error::mgrs_digits},
        {{32, 'T', 'L', 'R', 11, 99999999999, 0}, Error::none},
        {{32, 'T', 'L', 'R', 11, 100000000000, 0}, Error::mgrs_digits},
        {{32, 'T', 'L', 'A', 0, 0, 0}, Error::mgrs_square},  // row A is 4000 km north, band T from 4.8e6
        {{31, 'N', 'E', 'V', 0, 0, 0}, Error::mgrs_square},  // V is just south of the equator
        {{32, 'V', 'N', 'L', 0, 0, 0}, Error::none},
        {{0, 'Z', 'D', 'H', 0, 0, 0}, Error::mgrs_column},
        {{0, 'Y', 'R', 'Q', 0, 0, 0}, Error::mgrs_row},
    };
    for (const auto& c : cases) {
        GridPoint corner{};
        double size = 0;
        EXPECT_EQ(kestrin::mgrs_cell(c.ref, corner, size), c.error)
            << c.ref.zone << c.ref.band << c.ref.column << c.ref.row << ' ' << c.ref.precision;
        // Written only when it reads back; refused, nothing written.
        std::array<char, 4096> out{};
        out.fill('#');
        std::size_t length = 99;
        for (const bool spaced : {false, true}) {
            EXPECT_EQ(kestrin::write_mgrs(c.ref, spaced, out.data(), kestrin::mgrs_max_length, length), c.error)
                << c.ref.zone << c.ref.band << c.ref.column << c.ref.row << ' ' << c.ref.precision;
            if (c.error == Error::none) continue;
            EXPECT_EQ(length, 0U);
            EXPECT_EQ(std::string_view(out.data(), out.size()).find_first_not_of('#'), std::string_view::npos);
        }
    }
}

}  // namespace
