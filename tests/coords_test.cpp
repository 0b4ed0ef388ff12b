// The coordinates layer's public face (kestrin/coords.hpp) and the
// catalogue of reasons (kestrin/reasons.hpp): read_point gives what
// kestrin-conv's converter gives for the same lines, bit for bit; the
// UTM/UPS text forms read back; the EPSG codes are the registry's.
#include "kestrin/coords.hpp"

#include "conv/convert.hpp"
#include "kestrin/reasons.hpp"
#include "kestrin/utmups.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using kestrin::LineRead;
using kestrin::Reason;

// Gives the fixture's lines without their newlines. It throws when the file cannot be opened,
// since an empty list would let a loop over it pass with nothing checked.
std::vector<std::string> lines_of(const std::string& name) {
    std::ifstream file(std::string(KESTRIN_TEST_DATA "/same_reading/") + name);
    if (!file) throw std::runtime_error("no fixture " + name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

// Every line of the plain fixture, and kestrin-conv's own output lines read
// back: the layer's point is the converter's, to the bit, and so is its
// reason.
TEST(Coords, ReadPointIsTheConvertersPoint) {
    std::vector<std::string> lines = lines_of("plain.txt");
    conv::Converter writer(conv::Options{});
    std::array<char, conv::max_output_line> out{};
    // Fixed before the loop because the loop appends to the vector it walks: without it, the
    // converter's output lines would be converted again in their turn.
    const std::size_t given = lines.size();
    for (std::size_t i = 0; i < given; ++i) {
        const conv::LineResult r = writer.convert(lines[i], out.data());
        // The text is copied into its own string, as the next convert call writes to the same
        // buffer.
        if (r.kind == conv::LineResult::Kind::converted) lines.emplace_back(out.data(), r.length);
    }
    // At least six lines must have been converted, or the read-back half of the test would cover
    // next to nothing.
    ASSERT_GT(lines.size(), given + 5);
    // A new converter and a new ReadState start level and then go through the same lines in the
    // same order, so that whatever a line leaves for the next one is the same on both sides.
    conv::Converter converter(conv::Options{});
    kestrin::ReadState state;
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        const conv::LineResult r = converter.convert(line, out.data());
        kestrin::LinePoint point;
        Reason why = Reason::none;
        const LineRead read = kestrin::read_point(line, kestrin::ReadOptions{}, state, point, why);
        switch (r.kind) {
        case conv::LineResult::Kind::converted:
            ASSERT_EQ(read, LineRead::point) << kestrin::reason_name(why);
            // Bits are compared because == on doubles takes 0.0 and -0.0 as equal and a NaN as
            // different from itself.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(point.position.latitude),
                      std::bit_cast<std::uint64_t>(r.point.latitude));
            EXPECT_EQ(std::bit_cast<std::uint64_t>(point.position.longitude),
                      std::bit_cast<std::uint64_t>(r.point.longitude));
            // point.trailing is an offset into the line while r.trailing is the text itself. An
            // offset equal to the line's length gives an empty string; a greater one makes substr
            // throw.
            EXPECT_EQ(line.substr(point.trailing), r.trailing);
            break;
        case conv::LineResult::Kind::passthrough:
            EXPECT_EQ(read, LineRead::nothing);
            break;
        case conv::LineResult::Kind::error:
            EXPECT_EQ(read, LineRead::refused);
            EXPECT_EQ(why, r.code);
            EXPECT_EQ(kestrin::reason_text(why), r.reason);
            break;
        }
    }
}

// The text form is kestrin-conv's -u field, and reads back to its point.
TEST(Coords, GridTextFormsReadBack) {
    // Two ordinary points, north and south; two beyond UTM's limits of 84 north and 80 south,
    // hence in UPS; one on the equator at zone 32's central meridian; and 60.5 4.0, which plain
    // six-degree zones put in 31 but the widened zone 32V takes in.
    const std::vector<std::array<double, 2>> positions = {{45.8326, 6.8652}, {-33.9249, 18.4241}, {85.0, 10.0},
                                                          {-85.0, -120.0},   {0.0, 9.0},          {60.5, 4.0}};
    conv::Options utm_only;
    utm_only.chosen = true;
    utm_only.utm = true;
    conv::Converter converter(utm_only);
    std::array<char, conv::max_output_line> out{};
    for (const auto& [latitude, longitude] : positions) {
        SCOPED_TRACE(std::to_string(latitude) + " " + std::to_string(longitude));
        kestrin::Projected projected{};
        ASSERT_EQ(kestrin::utmups_forward(latitude, longitude, kestrin::Zone::standard(), projected),
                  kestrin::Error::none);
        std::array<char, kestrin::max_grid_text> text{};
        const std::size_t n = kestrin::write_grid_point(projected.point, text.data());
        const std::string_view written(text.data(), n);
        // to_string writes six decimals and the positions have at most four, so the converter is
        // given the same position as utmups_forward: 45.8326 goes in as 45.832600.
        const conv::LineResult r =
            converter.convert(std::to_string(latitude) + " " + std::to_string(longitude), out.data());
        ASSERT_EQ(r.kind, conv::LineResult::Kind::converted);
        EXPECT_EQ(written, std::string_view(out.data(), r.length));
        kestrin::GridPoint back{};
        ASSERT_EQ(kestrin::parse_grid_point(written, back), Reason::none);
        EXPECT_EQ(back.zone, projected.point.zone);
        EXPECT_EQ(back.north, projected.point.north);
        // Rounding to whole metres moves a coordinate by at most half a metre; cutting the
        // decimals off could move it by nearly one.
        EXPECT_NEAR(back.easting, projected.point.easting, 0.5);
        EXPECT_NEAR(back.northing, projected.point.northing, 0.5);
    }
    kestrin::GridPoint ignored{};
    EXPECT_EQ(kestrin::parse_grid_point("32TLR3420077664", ignored), Reason::not_understood);
    // Band S runs from 32 to 40 degrees north, where northings start near 3540000, so 1200000
    // cannot lie in it and the S may have been meant for south.
    EXPECT_EQ(kestrin::parse_grid_point("33S 500000 1200000", ignored), Reason::band_s);
    // The leading # leaves the line without a point, although what follows it would read as one.
    EXPECT_EQ(kestrin::parse_grid_point("# 32T 0334201 5077665", ignored), Reason::no_point);
}

// The EPSG registry's codes for WGS 84's UTM and UPS CRSs.
TEST(Coords, EpsgCodes) {
    struct Case {
        int zone;
        bool north;
        int code;
    };
    // Zone n is 32600 + n in the north and 32700 + n in the south, and zone 0 stands for UPS. Zone
    // 61 must give 0, for no code: the plain sum would be 32661, which is UPS north.
    const Case cases[] = {{1, true, 32601},   {32, true, 32632},  {60, true, 32660}, {1, false, 32701},
                          {33, false, 32733}, {60, false, 32760}, {0, true, 32661},  {0, false, 32761},
                          {61, true, 0},      {-1, false, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(kestrin::epsg_code(kestrin::GridPoint{c.zone, c.north, 0, 500000.0, 0.0}), c.code) << c.zone;
    }
}

// One entry a reason: names and French texts each said once, plain ASCII,
// so that a text names its reason wherever it is read.
TEST(Coords, CatalogueOfReasons) {
    std::set<std::string_view> names;
    std::set<std::string_view> texts;
    const int count = static_cast<int>(Reason::count);
    // Starts past Reason::none, whose text is empty, and stops before Reason::count, which only
    // marks the end.
    for (int code = 1; code < count; ++code) {
        const auto reason = static_cast<Reason>(code);
        const std::string_view name = kestrin::reason_name(reason);
        const std::string_view text = kestrin::reason_text(reason);
        EXPECT_FALSE(name.empty()) << code;
        EXPECT_FALSE(text.empty()) << name;
        // insert gives false in second when the string is already there, so a repeat fails at its
        // second holder. The sets keep views, so the catalogue's strings must outlive the loop.
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_TRUE(texts.insert(text).second) << text;
        // Space to tilde leaves out accented letters and control characters, tabs and newlines
        // included, whether char is signed or not.
        for (const char c : text) EXPECT_TRUE(c >= ' ' && c <= '~') << name;
    }
    EXPECT_EQ(kestrin::reason_name(Reason::none), "none");
    EXPECT_EQ(kestrin::reason_text(Reason::none), "");
    EXPECT_EQ(kestrin::reason_name(Reason::count), "");
}

// A table as the bindings read it: the header's columns in either order,
// rows in error with the table's reasons.
TEST(Coords, SourceLinesOfATable) {
    struct Case {
        std::string line;
        LineRead read;
        Reason reason;
        double latitude;
        double longitude;
    };
    // The order matters: the header comes first and puts longitude before latitude, so
    // "a;6,8694;45,9237" has latitude 45.9237 and "f;7;91" is refused for a latitude over 90. One
    // empty coordinate is an error, but a row with every field empty is passed over.
    const std::vector<Case> cases = {
        {"\xEF\xBB\xBFid;Longitude;Latitude", LineRead::nothing, Reason::none, 0, 0},
        {"a;6,8694;45,9237", LineRead::point, Reason::none, 45.9237, 6.8694},
        {"b;\" 7.5 \";\"-33.25\"", LineRead::point, Reason::none, -33.25, 7.5},
        {"c;;45", LineRead::refused, Reason::empty_coordinate, 0, 0},
        {"d;7", LineRead::refused, Reason::missing_column, 0, 0},
        {"e;7 m;45", LineRead::refused, Reason::extra_text, 0, 0},
        {";;", LineRead::nothing, Reason::none, 0, 0},
        {"f;7;91", LineRead::refused, Reason::latitude_range, 0, 0},
    };
    // Shared by all the cases, since the rows need the columns found in the header line.
    kestrin::SourceState source;
    // The call gets a bare pointer and no size, so this has to stay roomy enough if longer lines
    // are added.
    std::vector<char> scratch(128);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        kestrin::LinePoint point;
        Reason why = Reason::none;
        EXPECT_EQ(kestrin::read_source_line(c.line, kestrin::ReadOptions{}, source, scratch.data(), point, why),
                  c.read);
        EXPECT_EQ(why, c.reason);
        if (c.read != LineRead::point) continue;
        // Exact equality is meant: a decimal comma must give the very double that the literal with
        // a point gives.
        EXPECT_EQ(point.position.latitude, c.latitude);
        EXPECT_EQ(point.position.longitude, c.longitude);
    }
}

}  // namespace
