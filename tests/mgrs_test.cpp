// MGRS references both ways against GeographicLib's MGRS::Forward and
// MGRS::Reverse, on the committed data of tests/data/mgrs_*.tsv
// (tools/make_grid_fixtures.sh makes them). The forward data carry the grid
// position GeographicLib's UTMUPS::Forward gives, so the references are
// tested apart from any projection.
#include "kestrin/mgrs.hpp"

#include "support/data_table.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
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
    const std::size_t length = kestrin::write_mgrs(ref, spaced, out.data());
    return {out.data(), length};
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
    const auto rows = read_table("mgrs_forward.tsv");
    ASSERT_GT(rows.size(), 1000U) << "tests/data/mgrs_forward.tsv missing or short";
    int mismatches = 0;
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 12U);
        const double latitude = row[0] == "nan" ? std::numeric_limits<double>::quiet_NaN() : number(row[0]);
        const GridPoint point{std::stoi(row[2]), row[3] == "N", 0, number(row[4]), number(row[5])};
        for (int precision = 0; precision <= 5; ++precision) {
            const std::string& expected = row[6 + static_cast<std::size_t>(precision)];
            Mgrs ref{};
            const Error error = kestrin::mgrs_forward(point, latitude, precision, ref);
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
    for (const auto& row : read_table("mgrs_forward.tsv")) {
        const GridPoint point{std::stoi(row[2]), row[3] == "N", 0, number(row[4]), number(row[5])};
        for (int precision = 0; precision <= 5; ++precision) {
            Mgrs ref{};
            if (kestrin::mgrs_forward(point, number(row[0]), precision, ref) != Error::none) continue;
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
        {{32, true, 0, 500000, 5000000}, 45, 6, Error::precision},
        {{32, true, 0, 500000, 5000000}, 45, -1, Error::precision},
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
        EXPECT_EQ(kestrin::mgrs_forward(c.point, c.latitude, c.precision, ref), c.error)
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

// ---- reverse ------------------------------------------------------------

Error reverse_text(std::string_view text, GridPoint& corner, double& size) {
    Mgrs ref{};
    const Error parsed = kestrin::parse_mgrs(text, ref);
    return parsed != Error::none ? parsed : kestrin::mgrs_cell(ref, corner, size);
}

TEST(MgrsReverse, EqualsTheOracle) {
    const auto rows = read_table("mgrs_reverse.tsv");
    ASSERT_GT(rows.size(), 200U) << "tests/data/mgrs_reverse.tsv missing or short";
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
    for (const auto& row : read_table("mgrs_reverse.tsv")) {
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
                                ? kestrin::utmups_forward(p.latitude, p.longitude, kestrin::zone_ups, again)
                                : kestrin::utm_forward(p.latitude, p.longitude, zone, again);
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
    const auto rows = read_table("mgrs_squares.tsv");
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
            ASSERT_EQ(kestrin::mgrs_forward(corner, latitude, 0, ref), Error::none) << text;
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
        {"32T", Error::mgrs_syntax, ""},  // a grid zone, no square
        {"Z", Error::mgrs_syntax, ""},    // a cap, no square
        {"", Error::mgrs_syntax, ""},
        {"   ", Error::mgrs_syntax, ""},
        {"32TLR342007766", Error::mgrs_syntax, ""},     // 9 digits: odd
        {"32TLR342000776640", Error::mgrs_syntax, ""},  // 6 digits a coordinate
        {"32TLR 342000 776640", Error::mgrs_syntax, ""},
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
        {{61, 'T', 'L', 'R', 0, 0, 0}, Error::zone},          {{-3, 'T', 'L', 'R', 0, 0, 0}, Error::zone},
        {{5, 'Z', 'A', 'H', 0, 0, 0}, Error::mgrs_band},   // a cap's band in a zone
        {{32, 't', 'L', 'R', 0, 0, 0}, Error::mgrs_band},  // letters are upper case
        {{32, 'T', 'L', 'R', 2, 100, 0}, Error::mgrs_digits}, {{32, 'T', 'L', 'R', 2, 0, -1}, Error::mgrs_digits},
        {{32, 'T', 'L', 'R', 6, 0, 0}, Error::precision},     {{32, 'T', 'L', 'R', -1, 0, 0}, Error::precision},
        {{32, 'T', 'L', 'A', 0, 0, 0}, Error::mgrs_square},  // row A is 4000 km north, band T from 4.8e6
        {{31, 'N', 'E', 'V', 0, 0, 0}, Error::mgrs_square},  // V is just south of the equator
        {{32, 'V', 'N', 'L', 0, 0, 0}, Error::none},          {{0, 'Z', 'D', 'H', 0, 0, 0}, Error::mgrs_column},
        {{0, 'Y', 'R', 'Q', 0, 0, 0}, Error::mgrs_row},
    };
    for (const auto& c : cases) {
        GridPoint corner{};
        double size = 0;
        EXPECT_EQ(kestrin::mgrs_cell(c.ref, corner, size), c.error)
            << c.ref.zone << c.ref.band << c.ref.column << c.ref.row << ' ' << c.ref.precision;
    }
}

}  // namespace
