/// \file
/// Coordinates as people write them, read into points: the layer over
/// utmups.hpp and mgrs.hpp that every front end reads through (kestrin-conv,
/// the Python module, the WebAssembly build), so that one line means the
/// same everywhere.
///
/// A line holds a geographic position (decimal degrees or degrees, minutes
/// and seconds, with or without hemisphere letters), a UTM or UPS reference
/// (32T 0334200 5077665, 32 n 334200 5077665, Z 2000000 2000000) or an MGRS
/// one (32TLR3420077664), or several that must agree; kestrin-conv's manual
/// gives the grammar. A table row is read from the fields its header names
/// (latitude/lat and longitude/lon/lng/long in either order, mgrs, or
/// zone/fuseau with est/easting/x and nord/northing/y, else y and x).
///
/// Every function is pure: no streams, no allocation beyond what it is
/// given, no text but the coordinates' own; a refusal is a Reason
/// (kestrin/reasons.hpp), worded by the caller.
#pragma once

#include "kestrin/export.hpp"
#include "kestrin/reasons.hpp"
#include "kestrin/utmups.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kestrin {

/// How the points of a run are read.
struct ReadOptions {
    bool longitude_first = false;  ///< an unlettered pair is longitude, latitude
    bool dialogue = false;         ///< the dialogue's conventions: longitudes in [-180, 180], no wrapping
    bool corner = false;           ///< an MGRS cell stands for its south-west corner, not its centre
    bool resolution = false;       ///< work out the resolution of the line's digits
};

/// What the header lines of kestrin-conv's own CSV output, read so far,
/// say of the rows after them. Starts empty; read_point keeps it.
struct ReadState {
    int csv_extras = 0;        ///< bare numbers after the references (k, distorsion, convergence, epsg)
    bool csv_outline = false;  ///< the outline's quoted WKT field follows them
};

/// The point a line stands for.
struct LinePoint {
    /// The kinds of reference: a geographic position, a UTM or UPS one, an MGRS one.
    enum class Source : std::uint8_t { position, grid, mgrs };
    Source source = Source::position;  ///< the reference it comes from
    LatLon position{};                 ///< degrees; longitude as written, wrapped into [-180, 180) but with the
                                       ///< dialogue's conventions
    /// The grid position of the reference it came from (grid and mgrs): the
    /// coordinates the point keeps when it is written in its own zone, the
    /// northing with its hemisphere's false northing.
    GridPoint grid{};
    double resolution = 0.0;  ///< metres on the ground of the first reference's last digit (ReadOptions::resolution)
    /// Free text after the references (a name, an altitude, a remark): its
    /// offset in the line, the line's size when there is none.
    std::size_t trailing = 0;
};

/// What read_point makes of a line.
enum class LineRead : std::uint8_t {
    point,    ///< `out` holds its point
    nothing,  ///< a blank line, a comment or a CSV header of kestrin-conv's: no point, no fault
    refused,  ///< the returned reason says why
};

/// Reads one line (without its line end) into its point: its references
/// read, held against each other, the MGRS cell's centre (or corner)
/// taken, the position checked (normalize_position). The reason is none
/// unless the line is refused.
[[nodiscard]] KESTRIN_API LineRead read_point(std::string_view line, const ReadOptions& options, ReadState& state,
                                              LinePoint& out, Reason& reason) noexcept;

/// Where the character is that a line refused with Reason::unknown_byte
/// (read_point, coords::read_line) cannot hold: the offset of the first
/// byte of `line` that is NUL or starts no character of the references
/// (ASCII letters, digits, blanks and marks; the degree signs, primes,
/// quotes, minus sign and no-break spaces that the reader knows), so that
/// a front end can name it. A free text after the references may hold
/// other characters: in a line that reads, this may point into its text.
/// \param line  the line, as given to read_point
/// \return 0 .. line.size() - 1; line.size() when every byte is one the
///         references accept
[[nodiscard]] KESTRIN_API std::size_t unknown_character_at(std::string_view line) noexcept;

/// The hemisphere a forced zone names.
enum class Hemisphere : std::uint8_t { either, north, south };

/// Which zone a run writes its points in.
struct ZoneChoice {
    /// The policies.
    enum class Kind : std::uint8_t {
        standard,    ///< each point's standard zone, UPS on the caps
        utm,         ///< the UTM zone `zone` (1..60), `hemisphere` too when one is named
        ups,         ///< UPS, on the cap of the point's hemisphere
        first_seen,  ///< the standard zone of the first point placed, then that zone for every point
    };
    Kind kind = Kind::standard;                  ///< the policy
    int zone = 0;                                ///< with utm: 1..60
    Hemisphere hemisphere = Hemisphere::either;  ///< the hemisphere named with the zone, if any
};

/// A run's zone policy: lives as long as the run, across its files, so
/// that the first zone seen is kept for every point after it.
struct ZoneRun {
    ZoneChoice choice{};  ///< the run's policy
    /// With first_seen: set once the first point is written (zone_seen).
    bool seen = false;
    int seen_zone = 0;  ///< that point's zone (zone_ups for UPS)
    /// What utmups_forward is asked for, as the choice and the zone seen
    /// make it (zone_run and zone_seen keep it): the standard zone, a UTM
    /// zone or UPS.
    Zone zone = Zone::standard();
    bool forced_ups = false;  ///< whether UPS is forced (the cap's domain held to)
};

/// A run's zone policy at its start.
[[nodiscard]] KESTRIN_API ZoneRun zone_run(const ZoneChoice& choice) noexcept;

/// Whether the run's choice is a forced zone (utm, ups, or first_seen once seen).
[[nodiscard]] KESTRIN_API bool zone_forced(const ZoneRun& run) noexcept;

/// Places `point` on the grid of the run's zone: utmups_forward in the
/// zone chosen (a reference written in that zone keeps its own
/// coordinates), a forced hemisphere's northings (the equator's carried
/// over), UPS forced kept to its cap's domain. `forward` is utmups_forward's
/// error, which leaves a grid position to hold (Error::easting or
/// Error::northing: beyond the range written, but a position all the same).
/// With first_seen, the zone is the standard one until zone_seen.
[[nodiscard]] KESTRIN_API Reason place_point(const LinePoint& point, const ZoneRun& run, Extras extras, Projected& out,
                                             Error& forward) noexcept;

/// With first_seen, the zone of the first point the front end has written
/// (placed and printed) becomes the run's for every point after it; once.
KESTRIN_API void zone_seen(ZoneRun& run, int zone) noexcept;

/// The EPSG code of the CRS a grid position is written in: WGS 84 / UTM
/// zone zzN (326zz) or zzS (327zz), UPS North (32661) or UPS South (32761);
/// 0 for a zone outside 0..60.
[[nodiscard]] KESTRIN_API int epsg_code(const GridPoint& point) noexcept;

/// The most bytes write_grid_point writes.
inline constexpr std::size_t max_grid_text = 24;

/// A grid position in the UTM/UPS text form that read_point reads back:
/// zone in two digits and band (or the polar band alone), easting and
/// northing in whole metres (halves up), 7 digits or 8: "32T 0334201
/// 5077665", "Z 2096454 1452981". Into `out` (max_grid_text bytes); the
/// bytes written, 0 when a metre is outside 0 .. 99999999.
[[nodiscard]] KESTRIN_API std::size_t write_grid_point(const GridPoint& point, char* out) noexcept;

/// The grid position of a text in the UTM/UPS form alone (read_point's
/// grammar: a band or a hemisphere, metres), checked by utmups_reverse: its
/// zone, hemisphere, band (0 when a hemisphere was written), easting and
/// northing (with its hemisphere's false northing). Reason::none when it
/// reads.
[[nodiscard]] KESTRIN_API Reason parse_grid_point(std::string_view text, GridPoint& out) noexcept;

/// The columns of a table a point is read from.
struct TableColumns {
    /// What the columns hold: a position, an MGRS reference, a UTM/UPS one.
    enum class Source : std::uint8_t { position, mgrs, utm };
    Source source = Source::position;    ///< what the columns hold
    std::array<std::size_t, 3> index{};  ///< 0-based: latitude, longitude; the MGRS reference; zone, easting, northing
    std::size_t count = 0;               ///< 2, 1 or 3, as the source has
};

/// The coordinate columns that a header row names (any case, blanks
/// around): latitude/lat and longitude/lon/lng/long; else mgrs; else
/// zone/fuseau with est/easting/x and nord/northing/y; else y and x as
/// latitude and longitude. False when it names none of these.
[[nodiscard]] KESTRIN_API bool header_columns(std::string_view record, char delimiter, TableColumns& out) noexcept;

/// How a file is read, from its first record (its byte order mark taken
/// off) when no delimiter or columns are imposed: as a table when that
/// record is a header row (header_columns, with the first of ';', tab and
/// ',' that makes it one) that read_point does not read as references, nor
/// as kestrin-conv's own CSV header (a header that names the results too,
/// latitude,longitude,zone,est,nord,mgrs; one of the coordinate columns
/// alone, latitude,longitude, is a table's). False, the file read line by
/// line, otherwise.
[[nodiscard]] KESTRIN_API bool table_header(std::string_view first, char& delimiter, TableColumns& out) noexcept;

/// What the lines of one file read so far say of the lines after them.
struct SourceState {
    bool started = false;    ///< its first line has been read
    bool table = false;      ///< its first line was a table's header row (table_header)
    char delimiter = 0;      ///< the table's
    TableColumns columns{};  ///< the table's coordinate columns
    ReadState state{};       ///< the plain lines' reading state
};

/// The lines of one file, one after the other, as kestrin-conv reads a
/// file without options: the first line (a UTF-8 byte order mark before it
/// taken off) decides whether the file is a table (table_header: then each
/// line is a row, its coordinate fields each read as the value its column
/// holds, and text beside a coordinate in its field is Reason::extra_text)
/// or lines (read_point).
/// `scratch` holds text.size() + 8 bytes. ReadOptions::longitude_first
/// does not apply to a table, whose header names its columns.
[[nodiscard]] KESTRIN_API LineRead read_source_line(std::string_view text, const ReadOptions& options,
                                                    SourceState& source, char* scratch, LinePoint& out,
                                                    Reason& reason) noexcept;

}  // namespace kestrin
