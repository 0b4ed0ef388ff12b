/// \file
/// GeoJSON (RFC 7946) written and read, for the front ends that turn files
/// of points into references and back (kestrin-conv): the file layer over
/// the coordinates layer (coords.hpp). Positions are WGS 84 degrees,
/// written [longitude, latitude] as RFC 7946 has them; every function here
/// takes the latitude first.
///
/// Writing is pure (text appended to a string). Reading holds the whole
/// document in memory, padded (GeoJsonReader::padding bytes after it), and
/// refuses one larger than max_document_size; the parse is simdjson's,
/// where the build has it (GeoJsonReader::available).
///
/// This layer is linked into kestrin-conv (the kestrin_geojson library),
/// not into libkestrin: its header is not installed with the library's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin::geojson {

/// What a property's value is, as JSON writes it.
enum class ValueKind : std::uint8_t {
    text,     ///< a string: any bytes, written escaped (invalid UTF-8 as U+FFFD)
    number,   ///< a JSON number, written as it is (is_json_number); written as text when it is not one
    literal,  ///< true, false or null, or a JSON object or array already written (read from GeoJSON)
};

/// One property of a feature: its name and its value.
struct Property {
    std::string_view name;             ///< any bytes, written as a JSON string
    std::string_view value;            ///< the text, number or literal
    ValueKind kind = ValueKind::text;  ///< how the value is written
};

/// A vertex of a ring, degrees.
struct Vertex {
    double latitude = 0.0;   ///< degrees
    double longitude = 0.0;  ///< degrees
};

/// Whether `text` is a number in JSON's grammar (RFC 8259: no leading
/// zeros, no plus sign, no bare point, no infinity).
[[nodiscard]] bool is_json_number(std::string_view text) noexcept;

/// Appends `text` as a JSON string, between quotes: quotes, backslashes and
/// control characters escaped, every byte that is not part of valid UTF-8
/// made U+FFFD, so that the output is always valid JSON.
void append_json_string(std::string& out, std::string_view text);

/// Appends a coordinate (degrees) in the shortest decimal form that reads
/// back as the same double (std::to_chars), without an exponent. A value
/// that is not finite is written 0: GeoJSON has no other.
void append_coordinate(std::string& out, double degrees);

/// The text that opens a FeatureCollection, before the first feature.
inline constexpr std::string_view collection_head = "{\"type\":\"FeatureCollection\",\"features\":[";
/// The text between two features (the caller adds its line end after it).
inline constexpr std::string_view feature_separator = ",";
/// The text that closes the collection after the last feature (or none).
inline constexpr std::string_view collection_tail = "]}";

/// Appends a Feature whose geometry is the Point [longitude, latitude],
/// with `properties` in their order (a name given twice is written twice:
/// the caller keeps names unique).
void append_point_feature(std::string& out, double latitude, double longitude, std::span<const Property> properties);

/// Appends a Feature whose geometry is the Polygon of one exterior ring
/// through `ring` (at least three vertices): closed on its first vertex if
/// it is not already, and turned counter-clockwise if it runs clockwise,
/// as RFC 7946's right-hand rule has it. Fewer than three vertices give a
/// Point feature on the first (or none when `ring` is empty).
void append_polygon_feature(std::string& out, std::span<const Vertex> ring, std::span<const Property> properties);

/// The largest document read: 512 MiB. The parsed form takes up to three
/// times as much beside it.
inline constexpr std::size_t max_document_size = std::size_t{512} << 20;

/// The deepest nesting of arrays and objects read (a GeoJSON point needs 5).
inline constexpr std::size_t max_depth = 64;

/// Why a document does not read.
enum class Fault : std::uint8_t {
    none,
    too_large,    ///< more than max_document_size bytes
    malformed,    ///< not JSON (FaultAt::offset, FaultAt::detail)
    too_deep,     ///< nested deeper than max_depth
    not_geojson,  ///< JSON, but no object with a GeoJSON "type"
    unavailable,  ///< this build reads no GeoJSON (no simdjson)
};

/// What is wrong in a document that is not JSON.
enum class Syntax : std::uint8_t {
    none,
    structure,        ///< brackets, braces, commas or colons out of place
    string,           ///< a bad escape or a control character in a string
    unclosed_string,  ///< a string that does not end
    utf8,             ///< bytes that are not UTF-8
    number,           ///< a number out of JSON's grammar or beyond a double's range
    value,            ///< a word that is not true, false or null
    empty,            ///< nothing but blanks
    other,            ///< anything else the parser refuses
};

/// A fault and where it is.
struct FaultAt {
    Fault fault = Fault::none;     ///< what
    std::size_t offset = 0;        ///< the byte (from 0) where the document stops being JSON (malformed, too_deep)
    Syntax syntax = Syntax::none;  ///< for malformed: what the parser found wrong
};

/// Why one feature gives no point.
enum class FeatureFault : std::uint8_t {
    none,
    no_geometry,      ///< no geometry, or null
    unread_geometry,  ///< a geometry without points read here (Polygon, MultiPolygon, GeometryCollection...)
    bad_position,     ///< a position that is not an array of 2 or 3 numbers
    bad_feature,      ///< not an object of type Feature, or properties that are not an object
};

/// One point of a feature, as the reader gives it.
struct FeaturePoint {
    std::size_t feature = 0;    ///< the feature's number, from 1, in the document's order
    double latitude = 0.0;      ///< degrees, as written (not checked: the caller's to refuse)
    double longitude = 0.0;     ///< degrees, as written
    bool has_altitude = false;  ///< the position had a third number
    double altitude = 0.0;      ///< metres, as written
    /// The feature's properties in their order: texts unescaped, numbers
    /// in the shortest form that reads back, objects and arrays minified.
    std::span<const Property> properties;
};

/// What the reader gives to: each point, each feature that has none.
class PointSink {
public:
    virtual ~PointSink() = default;
    /// One point; false stops the reading.
    virtual bool point(const FeaturePoint& point) = 0;
    /// A feature that gives no point, and why; false stops the reading.
    virtual bool fault(std::size_t feature, FeatureFault why) = 0;
};

/// Reads GeoJSON documents: a FeatureCollection, a Feature or a bare
/// geometry. Points are those of Point and MultiPoint geometries and the
/// vertices of LineString and MultiLineString ones, in order.
class GeoJsonReader {
public:
    /// The bytes that must follow a document in memory (readable, any value).
    static constexpr std::size_t padding = 64;
    /// Whether this build reads GeoJSON.
    static bool available() noexcept;

    GeoJsonReader();
    ~GeoJsonReader();
    GeoJsonReader(const GeoJsonReader&) = delete;
    GeoJsonReader& operator=(const GeoJsonReader&) = delete;

    /// Parses the `size` bytes at `data`, followed by `padding` more. The
    /// document is checked whole before anything is given.
    FaultAt parse(const char* data, std::size_t size);

    /// The property names of every feature of the document parsed, each
    /// once, in the order they first appear.
    const std::vector<std::string_view>& property_names() const;

    /// Whether a position of the document parsed has an altitude.
    bool has_altitudes() const;

    /// Gives every point of the document parsed to `sink`, in order; false
    /// when the sink stopped it.
    bool read(PointSink& sink);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace kestrin::geojson
