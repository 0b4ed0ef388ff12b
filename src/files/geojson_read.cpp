// The document is parsed whole by simdjson's DOM parser, which checks it
// (syntax, UTF-8, depth) before a single point is given: a file that is
// not JSON gives no output at all. simdjson says what is wrong but not
// where; on a fault the bytes are walked again by a small checker of our
// own (locate_fault), for the offset alone, so that a good document pays
// nothing for it.
#include "kestrin/geojson.hpp"

#include "files/utf8.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <optional>
#include <string>

#if KESTRIN_HAVE_SIMDJSON
#include <simdjson.h>
#endif

namespace kestrin::geojson {

#if KESTRIN_HAVE_SIMDJSON

namespace {

// The first byte where `text` stops being one JSON value (whitespace
// around it allowed), within max_depth levels (`deep` set when the fault
// is a bracket too many); text.size() when the fault is that it ends too
// soon, or none is found.
std::size_t locate_fault(std::string_view text, bool& deep) {
    deep = false;
    const std::size_t n = text.size();
    std::size_t i = 0;
    // Holds the opening bracket of every container still open, so that a closing one can be
    // matched against the innermost. The depth test below stops before an entry past max_depth is
    // written.
    std::array<char, max_depth + 1> stack{};  // '{' or '['
    std::size_t depth = 0;
    const auto blanks = [&] {
        while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    };
    // On success i is just past the closing quote. On false i is left where the fault is reported,
    // and the callers return it as the offset, so a new failing path must set i before it returns.
    const auto string = [&]() -> bool {  // at the opening quote
        ++i;
        while (i < n) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (c == '"') {
                ++i;
                return true;
            }
            // JSON allows control characters in a string only as escapes, so a raw newline or tab
            // is the fault.
            if (c < 0x20) return false;
            if (c == '\\') {
                if (i + 1 >= n) return false;
                const char e = text[i + 1];
                if (e == 'u') {
                    for (std::size_t k = 2; k < 6; ++k) {
                        if (i + k >= n || std::strchr("0123456789abcdefABCDEF", text[i + k]) == nullptr ||
                            text[i + k] == '\0') {
                            i += k;
                            return false;
                        }
                    }
                    i += 6;
                } else if (std::strchr("\"\\/bfnrt", e) != nullptr && e != '\0') {
                    i += 2;
                } else {
                    ++i;
                    return false;
                }
                continue;
            }
            if (c >= 0x80) {
                // A length of 0 marks a sequence that is not valid UTF-8; i then stays on its
                // first byte.
                const std::size_t width = utf8_length(text.substr(i));
                if (width == 0) return false;
                i += width;
                continue;
            }
            ++i;
        }
        return false;
    };
    // Needs i < n. On false for a number or an unknown word, i has not moved, so the offset is
    // that of the value's first byte.
    const auto scalar = [&]() -> bool {
        if (text[i] == '"') return string();
        for (const std::string_view word :
             {std::string_view("true"), std::string_view("false"), std::string_view("null")}) {
            // Only the word itself is matched: in "truex" the value ends after four bytes, and the
            // loop after a value then reports the x at offset 4.
            if (text.substr(i, word.size()) == word) {
                i += word.size();
                return true;
            }
        }
        // Takes the whole run of bytes a number may contain, then judges it at once. So 01 or
        // 1.2.3 is reported at its first digit, not at the byte that spoils it.
        std::size_t end = i;
        while (end < n && std::strchr("+-0123456789.eE", text[end]) != nullptr && text[end] != '\0') ++end;
        if (end == i || !is_json_number(text.substr(i, end - i))) return false;
        // In the grammar, but beyond a double's range.
        double value = 0.0;
        // A number such as 1e999 passes the grammar but gives result_out_of_range here, and is
        // reported at its first byte.
        if (std::from_chars(text.data() + i, text.data() + end, value).ec != std::errc{}) return false;
        i = end;
        return true;
    };
    // A member's key and its colon, from the key's first byte; the offset
    // of the fault where there is one.
    const auto member_key = [&]() -> std::optional<std::size_t> {
        if (i >= n) return n;
        // Either i is at a byte that is not a quote, or string() has left it at the fault inside
        // the key; both ways i is the answer.
        if (text[i] != '"' || !string()) return i;
        blanks();
        if (i >= n) return n;
        if (text[i] != ':') return i;
        ++i;
        return std::nullopt;
    };
    blanks();
    // One value: each container its items, separated by commas.
    for (;;) {
        // Each pass starts one value. An opening bracket is pushed and the next pass reads its
        // first item; a scalar or an empty container falls through to the loop below. For [1,] the
        // bracket is pushed, 1 is read, the comma is passed, and the next pass finds ] where a
        // value must start: the fault is at offset 3.
        blanks();
        if (i >= n) return n;
        if (text[i] == '{' || text[i] == '[') {
            // The bracket that would open level max_depth + 1 is itself the fault, and i still
            // points at it.
            if (depth == max_depth) {
                deep = true;
                return i;
            }
            stack[depth++] = text[i];
            ++i;
            blanks();
            // An empty container is already a whole value, so it skips the item reading and goes
            // on to the loop after a value. Without this test the closing bracket would be taken
            // for a bad first item.
            if (i < n && (text[i] == (stack[depth - 1] == '{' ? '}' : ']'))) {
                ++i;
                --depth;
            } else if (stack[depth - 1] == '{') {
                // The key and colon are consumed here, so the next pass finds the member's value
                // just as it finds an array's item.
                if (const std::optional<std::size_t> fault = member_key()) return *fault;
                continue;
            } else {
                continue;
            }
        } else if (!scalar()) {
            return std::min(i, n);
        }
        // After a value: the container goes on or closes.
        for (;;) {
            blanks();
            // The outermost value is complete. Anything but blanks after it is the fault;
            // otherwise none was found and the result is n.
            if (depth == 0) return i < n ? i : n;
            if (i >= n) return n;
            const char close = stack[depth - 1] == '{' ? '}' : ']';
            // A container that closes is in turn a finished value of the one around it, so the
            // loop goes round again instead of reading a new value.
            if (text[i] == close) {
                ++i;
                --depth;
                continue;
            }
            if (text[i] != ',') return i;
            ++i;
            // In an object a comma must be followed by another key, checked here, so {"a":1,}
            // fails at the brace. In an array the next pass makes the same check when it looks for
            // a value.
            if (stack[depth - 1] == '{') {
                blanks();
                if (const std::optional<std::size_t> fault = member_key()) return *fault;
            }
            break;
        }
    }
}

using simdjson::dom::element;
using simdjson::dom::element_type;

// Includes the types whose positions are not read, so that they can be told apart from an unknown
// type.
constexpr std::string_view geometry_types[] = {"Point",   "MultiPoint",   "LineString",        "MultiLineString",
                                               "Polygon", "MultiPolygon", "GeometryCollection"};

bool is_geometry(std::string_view type) {
    return std::ranges::any_of(geometry_types, [&](std::string_view t) { return t == type; });
}

// Gives an empty view when the element is no object, or its type is absent or not a string, so
// callers need only compare texts. The view points into the parser's memory.
std::string_view type_of(element e) {
    std::string_view type;
    if (!e.is_object() || e["type"].get(type) != simdjson::SUCCESS) return {};
    return type;
}

// Depth, capacity and allocation errors are answered by parse before it calls this; a code without
// a case of its own becomes other.
Syntax syntax_of(simdjson::error_code e) {
    switch (e) {
    case simdjson::TAPE_ERROR:
    case simdjson::INCOMPLETE_ARRAY_OR_OBJECT:
        return Syntax::structure;
    case simdjson::STRING_ERROR:
        return Syntax::string;
    case simdjson::UNCLOSED_STRING:
        return Syntax::unclosed_string;
    case simdjson::UTF8_ERROR:
        return Syntax::utf8;
    case simdjson::NUMBER_ERROR:
        return Syntax::number;
    case simdjson::T_ATOM_ERROR:
    case simdjson::F_ATOM_ERROR:
    case simdjson::N_ATOM_ERROR:
        return Syntax::value;
    case simdjson::EMPTY:
        return Syntax::empty;
    default:
        return Syntax::other;
    }
}

struct Position {
    double latitude;
    double longitude;
    bool has_altitude;
    double altitude;
};

// GeoJSON puts longitude first: [2.5, 48.5, 35] gives latitude 48.5, longitude 2.5 and altitude
// 35. Fewer than two items, or one of the first three that is not a number, gives false and leaves
// p as it was. Items after the third are ignored, whatever their type.
bool position(element e, Position& p) {
    simdjson::dom::array a;
    if (e.get(a) != simdjson::SUCCESS || a.size() < 2) return false;
    double values[3] = {0.0, 0.0, 0.0};
    std::size_t k = 0;
    for (element v : a) {
        if (k < 3 && v.get(values[k]) != simdjson::SUCCESS) return false;
        ++k;
    }
    p = Position{values[1], values[0], k >= 3, values[2]};
    return true;
}

}  // namespace

// root, names and the text properties are views into the parser's memory, so they hold only until
// the next parse. properties, values, ends and positions are working space, refilled for each
// feature.
struct GeoJsonReader::State {
    simdjson::dom::parser parser{max_document_size};
    element root;
    std::vector<std::string_view> names;
    std::vector<Property> properties;
    std::string values;  // numbers and literals written for the feature's properties
    // For each property, the size of `values` once its text was added; it marks where that text
    // ends.
    std::vector<std::size_t> ends;
    std::vector<Position> positions;

    bool altitudes = false;

    // Gathers what is known before any point is given: property names in the order first met, and
    // whether some readable position has an altitude. The geometry is no longer looked at once an
    // altitude was found. A feature whose geometry is faulty still adds its names, and its fault
    // is left for read to report.
    void add_names(element feature) {
        element geometry;
        if (!altitudes && feature.is_object() && feature["geometry"].get(geometry) == simdjson::SUCCESS &&
            geometry.is_object() && take_positions(geometry) == FeatureFault::none) {
            for (const Position& p : positions) altitudes = altitudes || p.has_altitude;
        }
        simdjson::dom::object properties;
        if (!feature.is_object() || feature["properties"].get(properties) != simdjson::SUCCESS) return;
        for (const auto field : properties) {
            bool known = false;
            for (const std::string_view name : names) known = known || name == field.key;
            if (!known) names.push_back(field.key);
        }
    }

    // The feature's properties, their values in `values`.
    bool take_properties(element feature) {
        properties.clear();
        values.clear();
        ends.clear();
        simdjson::dom::element p;
        // Absent or null properties count as an empty set. Any other value that is not an object
        // makes the feature faulty.
        if (feature["properties"].get(p) != simdjson::SUCCESS || p.is_null()) return true;
        simdjson::dom::object object;
        if (p.get(object) != simdjson::SUCCESS) return false;
        // The values' texts first, the views into them once it no longer grows.
        for (const auto field : object) {
            const element v = field.value;
            Property prop{field.key, {}, ValueKind::literal};
            // Room enough for any result: a 64-bit integer takes at most 20 characters and the
            // shortest form of a double at most 24, so to_chars cannot fail here.
            char number[32];
            switch (v.type()) {
            case element_type::STRING:
                prop.kind = ValueKind::text;
                // The text stays in the parser's memory and adds nothing to `values`; its entry in
                // `ends` only repeats the one before.
                prop.value = std::string_view(v);
                break;
            case element_type::INT64:
            case element_type::UINT64:
            case element_type::DOUBLE: {
                std::to_chars_result r{};
                // Integers are written from their own type, because a double would lose digits
                // above 2^53.
                if (v.type() == element_type::INT64) {
                    r = std::to_chars(number, number + sizeof number, std::int64_t(v));
                } else if (v.type() == element_type::UINT64) {
                    r = std::to_chars(number, number + sizeof number, std::uint64_t(v));
                } else {
                    r = std::to_chars(number, number + sizeof number, double(v));
                }
                prop.kind = ValueKind::number;
                values.append(number, static_cast<std::size_t>(r.ptr - number));
                break;
            }
            default:
                // true, false, null, arrays and objects are kept as compact JSON text.
                values += simdjson::minify(v);
                break;
            }
            ends.push_back(values.size());
            properties.push_back(prop);
        }
        // Cuts `values` back into one piece per property. For 12, "x" and true, `values` is
        // "12true" and `ends` is 2, 2, 6: the first gets bytes 0 to 2, the text is passed over,
        // the third gets bytes 2 to 6. Views taken while the string was still growing could be
        // left dangling when it moved.
        std::size_t begin = 0;
        for (std::size_t k = 0; k < properties.size(); ++k) {
            if (properties[k].kind != ValueKind::text) {
                properties[k].value = std::string_view(values).substr(begin, ends[k] - begin);
            }
            begin = ends[k];
        }
        return true;
    }

    // The positions of a geometry, or why it has none.
    FeatureFault take_positions(element geometry) {
        positions.clear();
        if (geometry.is_null()) return FeatureFault::no_geometry;
        const std::string_view type = type_of(geometry);
        if (type.empty()) return FeatureFault::bad_position;
        // How many arrays enclose each position: none for a Point, one for a list of positions,
        // two for a list of lines. -1 marks a type that is not read.
        const int depth = type == "Point"                                ? 0
                          : type == "MultiPoint" || type == "LineString" ? 1
                          : type == "MultiLineString"                    ? 2
                                                                         : -1;
        if (depth < 0) return is_geometry(type) ? FeatureFault::unread_geometry : FeatureFault::bad_position;
        element coordinates;
        if (geometry["coordinates"].get(coordinates) != simdjson::SUCCESS) return FeatureFault::bad_position;
        Position p{};
        if (depth == 0) {
            if (!position(coordinates, p)) return FeatureFault::bad_position;
            positions.push_back(p);
            return FeatureFault::none;
        }
        simdjson::dom::array outer;
        if (coordinates.get(outer) != simdjson::SUCCESS) return FeatureFault::bad_position;
        for (element item : outer) {
            if (depth == 1) {
                if (!position(item, p)) return FeatureFault::bad_position;
                positions.push_back(p);
                continue;
            }
            simdjson::dom::array line;
            if (item.get(line) != simdjson::SUCCESS) return FeatureFault::bad_position;
            // The lines are joined into one list in file order; where one ends and the next begins
            // is not kept.
            for (element vertex : line) {
                if (!position(vertex, p)) return FeatureFault::bad_position;
                positions.push_back(p);
            }
        }
        return FeatureFault::none;
    }

    // Returns whether to go on, which the sink decides both for a point and for a fault. The whole
    // geometry is taken before the first point is given, so a feature with one bad position gives
    // its fault and no points.
    bool feature(element f, std::size_t number, PointSink& sink) {
        if (type_of(f) != "Feature" || !take_properties(f)) return sink.fault(number, FeatureFault::bad_feature);
        element geometry;
        // A missing geometry member is reported like a null one.
        if (f["geometry"].get(geometry) != simdjson::SUCCESS) return sink.fault(number, FeatureFault::no_geometry);
        if (const FeatureFault why = take_positions(geometry); why != FeatureFault::none)
            return sink.fault(number, why);
        for (const Position& p : positions) {
            FeaturePoint point{number, p.latitude, p.longitude, p.has_altitude, p.altitude, properties};
            if (!sink.point(point)) return false;
        }
        return true;
    }
};

bool GeoJsonReader::available() noexcept { return true; }

GeoJsonReader::GeoJsonReader() : state_(std::make_unique<State>()) {}
// Defined here, where State is complete, as the owning pointer needs the full type to delete it.
GeoJsonReader::~GeoJsonReader() = default;

FaultAt GeoJsonReader::parse(const char* data, std::size_t size) {
    State& s = *state_;
    // Cleared before any return, so a document that fails leaves no names or altitudes of the one
    // before.
    s.names.clear();
    s.altitudes = false;
    if (size > max_document_size) return {Fault::too_large, 0, Syntax::none};
    // simdjson refuses a document as deep as its limit: one more, so that max_depth levels read.
    if (s.parser.allocate(size, max_depth + 1) != simdjson::SUCCESS) return {Fault::too_large, 0, Syntax::none};
    // With false simdjson does not copy the input into a padded buffer, and it may read past the
    // end: the caller must have SIMDJSON_PADDING readable bytes allocated after data + size.
    const auto parsed = s.parser.parse(data, size, false);
    if (parsed.error() != simdjson::SUCCESS) {
        const simdjson::error_code e = parsed.error();
        bool deep = false;
        const std::size_t at = locate_fault(std::string_view(data, size), deep);
        // Depth is tested first, and from either source, since the checker may meet a bracket too
        // many where simdjson names another error.
        if (e == simdjson::DEPTH_ERROR || deep) return {Fault::too_deep, at, Syntax::none};
        // These concern the size or the memory, not a byte of the text, so the offset is 0.
        if (e == simdjson::CAPACITY || e == simdjson::MEMALLOC) return {Fault::too_large, 0, Syntax::none};
        return {Fault::malformed, at, syntax_of(e)};
    }
    s.root = parsed.value_unsafe();
    const std::string_view type = type_of(s.root);
    // Only the outer shape is judged here. A faulty feature, or a bare geometry of a type that is
    // not read, still passes, and read reports it to the sink.
    if (type == "FeatureCollection") {
        simdjson::dom::array features;
        if (s.root["features"].get(features) != simdjson::SUCCESS) return {Fault::not_geojson, 0, Syntax::none};
        for (element f : features) s.add_names(f);
    } else if (type == "Feature") {
        s.add_names(s.root);
    } else if (!is_geometry(type)) {
        return {Fault::not_geojson, 0, Syntax::none};
    } else if (s.take_positions(s.root) == FeatureFault::none) {
        for (const Position& p : s.positions) s.altitudes = s.altitudes || p.has_altitude;
    }
    return {};
}

const std::vector<std::string_view>& GeoJsonReader::property_names() const { return state_->names; }

bool GeoJsonReader::has_altitudes() const { return state_->altitudes; }

// Walks the document kept by the last successful parse. False means that the sink asked to stop;
// true that the end was reached, even if faults were reported on the way.
bool GeoJsonReader::read(PointSink& sink) {
    State& s = *state_;
    const std::string_view type = type_of(s.root);
    if (type == "FeatureCollection") {
        std::size_t number = 0;
        simdjson::dom::array features;
        if (s.root["features"].get(features) != simdjson::SUCCESS) return true;  // checked by parse
        for (element f : features) {
            // Numbers start at 1 and count faulty features too, so a number is the feature's place
            // in the array.
            if (!s.feature(f, ++number, sink)) return false;
        }
        return true;
    }
    if (type == "Feature") return s.feature(s.root, 1, sink);
    // A bare geometry: one feature without properties.
    s.properties.clear();
    if (const FeatureFault why = s.take_positions(s.root); why != FeatureFault::none) return sink.fault(1, why);
    for (const Position& p : s.positions) {
        if (!sink.point(FeaturePoint{1, p.latitude, p.longitude, p.has_altitude, p.altitude, {}})) return false;
    }
    return true;
}

#else

// The build without simdjson keeps the same interface. names stays empty and exists so that
// property_names has something to refer to.
struct GeoJsonReader::State {
    std::vector<std::string_view> names;
};

bool GeoJsonReader::available() noexcept { return false; }
GeoJsonReader::GeoJsonReader() : state_(std::make_unique<State>()) {}
GeoJsonReader::~GeoJsonReader() = default;
FaultAt GeoJsonReader::parse(const char* data, std::size_t size) {
    static_cast<void>(data);
    static_cast<void>(size);
    // Every document gets this answer, whatever its content; available() lets a caller know
    // beforehand.
    return {Fault::unavailable, 0, Syntax::none};
}
const std::vector<std::string_view>& GeoJsonReader::property_names() const { return state_->names; }
bool GeoJsonReader::has_altitudes() const { return false; }
bool GeoJsonReader::read(PointSink& sink) {
    static_cast<void>(sink);
    // Nothing was given to the sink, so it did not ask to stop.
    return true;
}

#endif

}  // namespace kestrin::geojson
