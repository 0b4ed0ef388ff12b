// The GeoJSON writer of the file layer (kestrin/geojson.hpp) on what
// kestrin-conv's own output never gives it: clockwise and open rings,
// every kind of byte in a string, numbers at the edges of JSON's grammar.
#include "kestrin/geojson.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kestrin::geojson::Property;
using kestrin::geojson::ValueKind;
using kestrin::geojson::Vertex;

std::string polygon(const std::vector<Vertex>& ring) {
    std::string out;
    kestrin::geojson::append_polygon_feature(out, ring, {});
    return out;
}

TEST(GeoJsonWriter, RingsComeOutClosedAndCounterClockwise) {
    const std::string ccw =
        "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[[[0,0],[1,0],[1,1],[0,1],[0,0]]]},"
        "\"properties\":{}}";
    // Latitude first: (0, 0), (0, 1), (1, 1), (1, 0) runs east, north, west.
    EXPECT_EQ(polygon({{0, 0}, {0, 1}, {1, 1}, {1, 0}}), ccw);
    EXPECT_EQ(polygon({{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}), ccw);
    // Clockwise, open or closed: reversed, from the same first vertex.
    EXPECT_EQ(polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), ccw);
    EXPECT_EQ(polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}), ccw);
    // Too few vertices for a ring: a point.
    EXPECT_EQ(polygon({{2, 1}, {2, 1}}),
              "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":[1,2]},\"properties\":{}}");
}

TEST(GeoJsonWriter, StringsAreAlwaysValidJson) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {std::string("\n\r\t\x01\x1f", 5), "\"\\n\\r\\t\\u0001\\u001f\""},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\""},
        // Latin-1, a lone continuation byte, an overlong form, a surrogate,
        // past U+10FFFF, a sequence cut short: each bad byte U+FFFD.
        {"\xe9", "\"\xef\xbf\xbd\""},
        {"\x80", "\"\xef\xbf\xbd\""},
        {"\xc0\xaf", "\"\xef\xbf\xbd\xef\xbf\xbd\""},
        {"\xed\xa0\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
        {"\xf4\x90\x80\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
        {"\xe2\x82", "\"\xef\xbf\xbd\xef\xbf\xbd\""},
    };
    for (const auto& c : cases) {
        std::string out;
        kestrin::geojson::append_json_string(out, c.in);
        EXPECT_EQ(out, c.out) << c.in;
    }
}

TEST(GeoJsonWriter, NumbersOnlyInJsonsGrammar) {
    for (const char* yes : {"0", "-0", "12", "-1.5", "1e5", "1E-5", "0.25e+3"}) {
        EXPECT_TRUE(kestrin::geojson::is_json_number(yes)) << yes;
    }
    for (const char* no : {"", "-", "01", "+1", ".5", "1.", "1e", "1e+", "0x1", "inf", "NaN", "1 ", "1,5"}) {
        EXPECT_FALSE(kestrin::geojson::is_json_number(no)) << no;
    }
    // A value given as a number that is not one is written as a string.
    std::string out;
    const Property p[] = {{"a", "0334201", ValueKind::number}, {"b", "7", ValueKind::number}};
    kestrin::geojson::append_point_feature(out, 45.5, 6.25, p);
    EXPECT_EQ(out,
              "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":[6.25,45.5]},"
              "\"properties\":{\"a\":\"0334201\",\"b\":7}}");
}

TEST(GeoJsonWriter, CoordinatesReadBackAsTheSameDouble) {
    for (const double d : {45.8326, -33.9249, 0.1, 1e-7, -179.99999999999997, 89.99999999999999, 0.0}) {
        std::string out;
        kestrin::geojson::append_coordinate(out, d);
        EXPECT_EQ(std::stod(out), d) << out;
        EXPECT_EQ(out.find('e'), std::string::npos) << out;
    }
}

}  // namespace

namespace {

TEST(GeoJsonReader, RefusesTooLargeOrTooDeepBeforeAnyPoint) {
    if (!kestrin::geojson::GeoJsonReader::available()) GTEST_SKIP() << "built without simdjson";
    kestrin::geojson::GeoJsonReader reader;
    // The size alone refuses it: nothing of the bytes is read.
    std::string small(kestrin::geojson::GeoJsonReader::padding + 2, '\0');
    small[0] = '{';
    small[1] = '}';
    EXPECT_EQ(reader.parse(small.data(), kestrin::geojson::max_document_size + 1).fault,
              kestrin::geojson::Fault::too_large);
    // max_depth levels read; one more is refused, at its bracket.
    const auto nested = [](std::size_t depth) {
        std::string text = "{\"type\":\"Point\",\"coordinates\":" + std::string(depth - 1, '[') + "1" +
                           std::string(depth - 1, ']') + "}";
        return text;
    };
    const std::string deepest = nested(kestrin::geojson::max_depth);
    std::string padded = deepest + std::string(kestrin::geojson::GeoJsonReader::padding, '\0');
    EXPECT_EQ(reader.parse(padded.data(), deepest.size()).fault, kestrin::geojson::Fault::none);
    const std::string deeper = nested(kestrin::geojson::max_depth + 1);
    padded = deeper + std::string(kestrin::geojson::GeoJsonReader::padding, '\0');
    const kestrin::geojson::FaultAt fault = reader.parse(padded.data(), deeper.size());
    EXPECT_EQ(fault.fault, kestrin::geojson::Fault::too_deep);
    EXPECT_EQ(fault.offset, 30 + kestrin::geojson::max_depth - 1);  // the first bracket at 30
}

}  // namespace
