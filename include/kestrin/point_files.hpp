/// \file
/// The points of GPS files, GPX (1.0 and 1.1) and KML, read as a stream: the
/// files layer over the coordinates layer (kestrin/coords.hpp), which
/// kestrin-conv reads its GPX and KML through. It is the static library
/// kestrin_files, over expat; it is not part of libkestrin.
///
/// A PointReader is fed a file's bytes in pieces of any size and calls its
/// PointSink once for every point, at the point's end, with the point and
/// the place in the file where the point's reference can be written so that
/// a GPS shows it (an Addition): a writer copies the file's bytes through
/// and splices the additions in at their offsets, and every other byte of
/// the file stays as it was. Memory is bounded whatever the file: the
/// reader keeps no more than its limits below, and a file beyond them is
/// refused with an Error, not read.
///
/// The XML is expat's, with no DTD: a file that declares a document type
/// (and with it entities, the way to billion laughs and to external files)
/// is refused at its DOCTYPE.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace kestrin::files {

/// The formats read.
enum class Format : std::uint8_t {
    gpx,  ///< GPX 1.0 or 1.1: wpt, rte/rtept, trk/trkseg/trkpt
    kml,  ///< KML: a Placemark whose Point has coordinates
};

/// What a file's first bytes say it is: a UTF-8 byte order mark, blanks,
/// an XML declaration, comments, processing instructions and a DOCTYPE may
/// come first, then the root element, `<gpx` or `<kml`.
enum class Sniff : std::uint8_t {
    gpx,   ///< a GPX file
    kml,   ///< a KML file
    none,  ///< neither
    more,  ///< the bytes so far could begin either: more are needed
};

/// What `start`, the first bytes of a file, says of it. More bytes never
/// turn gpx, kml or none into another answer. A start longer than
/// max_sniff bytes that is still undecided is none.
[[nodiscard]] Sniff sniff(std::string_view start) noexcept;

/// The most bytes sniff looks at.
inline constexpr std::size_t max_sniff = 1 << 16;

/// The kinds of point.
enum class PointKind : std::uint8_t {
    waypoint,     ///< GPX wpt
    route_point,  ///< GPX rtept, in a rte
    track_point,  ///< GPX trkpt, in a trkseg of a trk
    placemark,    ///< KML Placemark with a Point
};

/// One point, as the file writes it: plain values and views into the
/// reader, valid during the PointSink call only. Texts are UTF-8 with the
/// XML's entities and character references decoded; empty when absent.
struct FilePoint {
    PointKind kind = PointKind::waypoint;  ///< what it is
    std::string_view group;                ///< the name of its route or track (GPX), empty otherwise
    std::uint32_t route = 0;               ///< 1-based number of its route or track in the file, 0 for others
    std::uint32_t segment = 0;             ///< 1-based number of its segment in its track, 0 for others
    std::string_view name;                 ///< its name
    std::string_view elevation;            ///< metres as written: GPX ele, KML's third coordinate
    std::string_view time;                 ///< as written: GPX time, KML TimeStamp/when
    double latitude = 0.0;                 ///< degrees, -90 to 90
    double longitude = 0.0;                ///< degrees, -180 to 180
    std::string_view latitude_text;        ///< the latitude as written, blanks around taken off
    std::string_view longitude_text;       ///< the longitude as written, blanks around taken off
    std::uint64_t start = 0;               ///< bytes of the file before its start tag
};

/// A place in a file as expat counts it: a line ends at LF, CR or CR LF;
/// a column counts characters (a UTF-8 sequence is one, a byte order mark
/// and a tab too).
struct Place {
    std::uint64_t line = 0;    ///< 1-based
    std::uint64_t column = 0;  ///< 1-based, in characters
};

/// Lines and columns counted as expat counts them (a Place), over a file's
/// bytes given in order from its first. The bytes must be well-formed
/// UTF-8, as those expat has read are.
class PlaceCounter {
public:
    /// Counts `bytes`, the file's next.
    void advance(std::string_view bytes) noexcept;
    /// The place of the byte after those counted.
    [[nodiscard]] Place place() const noexcept { return {line_, column_ + 1}; }

private:
    std::uint64_t line_ = 1;
    std::uint64_t column_ = 0;  // characters before, on the line
    bool after_cr_ = false;     // the last byte counted was a CR: an LF next ends no line
};

/// Where a point's reference goes, so that a writer copying the file
/// through writes `before`, the reference (escaped for XML), `after` at
/// byte `offset` of the file, in place of its `erase` bytes there.
///
/// GPX: in a new `<cmt>` at its place in the point's elements (after ele,
/// time, magvar, geoidheight, name; before desc, src, link, sym, type and
/// the rest); where the point has a cmt of its own, in a new `<desc>` after
/// it; where it has both, at the end of its desc's text. KML: at the end of
/// the placemark's description, or in a new `<description>` at its place
/// (after name, visibility, open, author, link, address, AddressDetails,
/// phoneNumber, Snippet). An element written empty (`<wpt .../>`) is
/// opened and closed: its `/>` erased.
struct Addition {
    std::uint64_t offset = 0;  ///< bytes of the file before it
    std::uint64_t erase = 0;   ///< bytes of the file it replaces (0 or 2)
    std::string_view before;   ///< markup before the reference
    std::string_view after;    ///< markup after it
};

/// Why a file is refused.
enum class ErrorKind : std::uint8_t {
    none,
    not_well_formed,      ///< expat's error (the detail is expat's words): bad XML, invalid UTF-8, truncated file
    doctype,              ///< a DOCTYPE, refused
    wrong_root,           ///< the root element is not the format's (gpx, kml)
    too_deep,             ///< elements nested deeper than max_depth
    token_too_long,       ///< a tag (its attributes), comment or other markup longer than max_token
    text_too_long,        ///< a name, ele, time or coordinates text longer than max_text
    point_too_long,       ///< a point's element longer than max_point bytes
    missing_latitude,     ///< a GPX point without lat
    missing_longitude,    ///< a GPX point without lon
    bad_latitude,         ///< a lat that is no decimal number
    bad_longitude,        ///< a lon that is no decimal number
    latitude_range,       ///< a latitude outside -90 .. 90
    longitude_range,      ///< a longitude outside -180 .. 180
    missing_coordinates,  ///< a KML Point without coordinates
    bad_coordinates,      ///< KML coordinates that are not longitude,latitude[,altitude]
    stopped,              ///< the sink asked to stop
};

/// A refusal and where it is (a Place): the line and column of the fault,
/// or of the start tag of the point at fault.
struct Error {
    ErrorKind kind = ErrorKind::none;  ///< why
    std::uint64_t line = 0;            ///< 1-based
    std::uint64_t column = 0;          ///< 1-based, in characters
    std::string_view detail;           ///< with not_well_formed: expat's description (English); else the value at fault
};

/// The reader's limits: what a file may hold for it to be read.
inline constexpr std::size_t max_depth = 256;      ///< elements nested
inline constexpr std::size_t max_token = 1 << 20;  ///< bytes of one tag, comment or declaration
inline constexpr std::size_t max_text = 4096;      ///< bytes of a name, ele, time or coordinates text
inline constexpr std::size_t max_point = 1 << 20;  ///< bytes of one point's element

/// What a reader calls for every point.
class PointSink {
public:
    virtual ~PointSink() = default;
    /// One point, at the end of its element; false stops the reading
    /// (ErrorKind::stopped).
    virtual bool point(const FilePoint& point, const Addition& addition) = 0;

protected:
    PointSink() = default;                             ///< for the classes that derive from it
    PointSink(const PointSink&) = default;             ///< copied with what derives from it
    PointSink& operator=(const PointSink&) = default;  ///< copied with what derives from it
};

/// Reads one file's points from its bytes, fed in order.
class PointReader {
public:
    /// A reader of `format` that calls `sink` (which outlives it).
    PointReader(Format format, PointSink& sink);
    ~PointReader();
    PointReader(const PointReader&) = delete;
    PointReader& operator=(const PointReader&) = delete;

    /// Reads the next `bytes` of the file (`last`: they end it), calling
    /// the sink for every point they end. False once the file is refused
    /// (error() says why); nothing more is read after that.
    bool feed(std::string_view bytes, bool last);

    /// During a PointSink call: the place of the point's start tag,
    /// counted only when asked (expat's calls cost at every point),
    /// over bytes the reader keeps for it: from the open point's start or
    /// from what expat has not yet reported, so no more than max_point +
    /// max_token bytes.
    [[nodiscard]] Place point_place();

    /// The refusal, ErrorKind::none while there is none.
    [[nodiscard]] const Error& error() const noexcept;

    /// The offset before which no Addition will fall any more: a writer
    /// may write the file's bytes before it. At most the bytes fed; no more
    /// than max_point + max_token bytes behind them while the file reads.
    [[nodiscard]] std::uint64_t settled() const noexcept;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace kestrin::files
