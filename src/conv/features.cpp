/*
 * Turns one converted line into a GeoJSON feature. The converter's CSV fields are cut off one at a
 * time in step with the list of column names, so both must follow the same order. Each becomes a
 * number or text property, except an outline that parses, which becomes the feature's polygon;
 * otherwise the geometry is the point. The property, ring and text buffers are reused from call to
 * call.
 */
#include "conv/features.hpp"

#include <charconv>

namespace conv {

namespace {

using kestrin::geojson::Property;
using kestrin::geojson::ValueKind;
using kestrin::geojson::Vertex;

constexpr std::string_view outline_name = "contour_wkt";

// The next field of the converter's CSV fields: the outline's quoted
// field whole (its commas are not separators), DMS's second mark a
// character like any other.
std::string_view next_field(std::string_view& fields) {
    std::size_t end = 0;
    // The comma search starts past the closing quote: "POLYGON((1 2,3 4))",7 yields the whole
    // quoted part, then 7. With no closing quote, the field runs to the end.
    if (!fields.empty() && fields[0] == '"') end = std::min(fields.find('"', 1), fields.size() - 1) + 1;
    end = std::min(fields.find(',', end), fields.size());
    const std::string_view field = fields.substr(0, end);
    fields.remove_prefix(std::min(end + 1, fields.size()));
    return field;
}

// A UTM metre's leading zeros (0334201) are not JSON's.
std::string_view without_leading_zeros(std::string_view field) {
    // Stops before the last digit or a decimal point: 000 gives 0, and 0.5 keeps its zero.
    std::size_t k = 0;
    while (k + 1 < field.size() && field[k] == '0' && field[k + 1] >= '0' && field[k + 1] <= '9') ++k;
    return field.substr(k);
}

// The vertices of "POLYGON((lon lat, ...))", quoted or not; false when it is not one.
bool read_ring(std::string_view wkt, std::vector<Vertex>& ring) {
    ring.clear();
    const std::size_t open = wkt.find("((");
    const std::size_t close = wkt.find("))");
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return false;
    std::string_view rest = wkt.substr(open + 2, close - open - 2);
    while (!rest.empty()) {
        const std::size_t comma = std::min(rest.find(','), rest.size());
        std::string_view pair = rest.substr(0, comma);
        rest.remove_prefix(std::min(comma + 1, rest.size()));
        while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
        const std::size_t blank = pair.find(' ');
        if (blank == std::string_view::npos) return false;
        Vertex v{};
        const auto lon = std::from_chars(pair.data(), pair.data() + blank, v.longitude);
        // from_chars skips no blanks, so exactly one must separate the two numbers.
        const auto lat = std::from_chars(pair.data() + blank + 1, pair.data() + pair.size(), v.latitude);
        if (lon.ec != std::errc{} || lat.ec != std::errc{}) return false;
        ring.push_back(v);
    }
    return ring.size() >= 3;
}

}  // namespace

bool among(std::string_view names, std::string_view name) {
    bool found = false;
    for_each_name(names, [&](std::string_view n) { found = found || n == name; });
    return found;
}

std::string_view Features::feature(double latitude, double longitude, std::span<const Property> own,
                                   std::string_view names, std::string_view fields) {
    properties_.clear();
    for (const Property& p : own) {
        // A converter column replaces the line's own property of the same name, so no key comes
        // from both.
        if (!among(names, p.name)) properties_.push_back(p);
    }
    bool polygon = false;
    for_each_name(names, [&](std::string_view name) {
        const std::string_view field = next_field(fields);
        if (outline_ && name == outline_name) {
            // The field is already consumed here, so later names stay aligned. An outline that
            // does not parse falls through and is kept as a property.
            polygon = read_ring(field, ring_);
            if (polygon) return;
        }
        const std::string_view number = without_leading_zeros(field);
        if (kestrin::geojson::is_json_number(number)) {
            properties_.push_back(Property{name, number, ValueKind::number});
        } else {
            properties_.push_back(Property{name, field, ValueKind::text});
        }
    });
    text_.clear();
    if (polygon) {
        kestrin::geojson::append_polygon_feature(text_, ring_, properties_);
    } else {
        kestrin::geojson::append_point_feature(text_, latitude, longitude, properties_);
    }
    // If the caller receives a view of this buffer, the next call overwrites it.
    return text_;
}

}  // namespace conv
