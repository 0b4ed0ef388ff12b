/// \file
/// The reader of kestrin-conv, one input line in, what it holds out: the
/// reading under kestrin/coords.hpp's read_point, for the front ends that
/// read a line once and write it their own way. Pure: no streams, no
/// allocation, no state beyond the ReadContext that a header line of the
/// program's own CSV output sets.
///
/// A line holds, in this order and separated by blanks (space, tab, and
/// the no-break spaces U+00A0 and U+202F in UTF-8), a
/// semicolon or a comma:
///   - a geographic position, latitude then longitude, or in any order with
///     hemisphere letters (N S E W O, either case, or the words nord, sud,
///     est, ouest, north, south, east, west, before or after each value,
///     both values lettered or neither), or the GPS form (a letter, whole
///     degrees, decimal minutes: N 45 49.957 E 6 51.912); decimal degrees or degrees,
///     minutes and seconds (45d49m57.4s, 45:49:57.4, 45 degree sign 49'57.4"),
///     read exactly (the double nearest to the value written); a plain
///     decimal may have an exponent (e or E before a digit: 4.5e1);
///   - a UTM reference: zone 1..60, a band letter or a hemisphere, easting,
///     northing (32T 0334200 5077665, 32 n 334200 5077665);
///     or a UPS one, without a zone: a polar band letter (A, B, Y, Z, upper
///     case) or a hemisphere (n, s, nord, sud, north, south, any case: no
///     zone to clash with), easting, northing (Z 2000000 2000000, s 2000000
///     2000000);
///   - an MGRS reference (32TLR3420077664, 32T LR 34200 77664, 32 T LR
///     34200 77664, and the caps' ZAH0000000000, Z AH 00000 00000);
/// at least one of them; a line with several must have them agree. After
/// them may come the extras the program prints (k=, distorsion=,
/// convergence=; bare numbers in CSV rows after a header that names them),
/// and the outline of a cell (POLYGON((...)), quoted in CSV), which are
/// read and left.
///
/// Free text: a line that does not read whole may be references, a blank,
/// then text to its end, the references being its longest run of first
/// words that reads (24 words at most). What a misread value would leave is
/// never text: the text may not open with a separator, an extra's label, a
/// hemisphere letter or word (alone or glued to its number: W, ouest, W74),
/// nor with a number followed by one (30 N), a separator between them or
/// not; after an unlettered position, such a line is an error that says a
/// lettered value follows an unlettered pair. A text that opens with a
/// number is that one plain number then words (an altitude: 1200 Mont
/// Blanc); digits after a UTM or MGRS reference are no text, and a grid
/// zone alone (Y, 45N) is a reference only before a quoted text or its
/// outline. Text is UTF-8 without control bytes. A text that opens with a
/// double quote is text whatever follows: the program quotes so the text it
/// would not read back (conv/free_text.hpp). In a CSV row after the
/// program's header, which names it (texte), the text is the last field,
/// whatever it holds.
///
/// The letter after a UTM zone: an upper-case letter is a band (C..X
/// without I and O, N and S included: 33S is band S, 32..40 degrees north);
/// a lower-case n or s, or one of the words nord, sud, north, south (any
/// case), is a hemisphere. A band must hold the point, within band_margin:
/// a southern northing written with S is refused, never taken for the
/// other reading.
///
/// The comma is a decimal comma or a separator: on a line with a semicolon,
/// always a decimal comma; otherwise the line is read both ways, and must
/// make sense in exactly one of them, or in both with the same result. A
/// number has one decimal separator at most (4.27.1 is refused), so in
/// 4,27.1 the comma can only be a separator.
///
/// The pieces, in src/coords: chars.hpp (bytes), tokens.hpp (numbers and words), angle.hpp
/// (their values), forms.hpp (positions, UTM/UPS, MGRS), fast_path.hpp (the
/// common line), read_line.cpp (this line policy).
/// Comments (first non-blank byte '#') and blank lines are passed through;
/// a NUL byte, or a byte that makes no accepted character (the degree sign
/// in UTF-8, Latin-1 or code page 850 (0xF8), the UTF-8 primes and the
/// no-break spaces aside), makes the line an error.
#pragma once

#include "kestrin/export.hpp"
#include "kestrin/mgrs.hpp"
#include "kestrin/reasons.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kestrin::coords {

using kestrin::Reason;

/// The longest line read; a longer one is an error line.
inline constexpr std::size_t max_line_length = 65536;

/// How far outside its band a UTM reference's point may lie, in degrees of
/// latitude (about 1.1 km): references written with the metre rounded, or by
/// tools that draw the band edges a little differently, still read.
inline constexpr double band_margin = 0.01;

/// A geographic position as a line writes it.
struct Position {
    double latitude;   ///< degrees, north positive
    double longitude;  ///< degrees, east positive
};

/// The unit of a number's last written digit: 10^decimal, divided by 60
/// once for minutes and twice for seconds (sexagesimal 1 and 2), in the
/// number's own unit (degrees, or metres for UTM and UPS). 45.83 has
/// {-2, 0}, 45d49'57.4" {-1, 2}, 4.5e1 {0, 0}.
struct DigitUnit {
    std::int16_t decimal;      ///< the exponent of ten of the last digit
    std::uint8_t sexagesimal;  ///< 0 for degrees or metres, 1 for minutes, 2 for seconds
};

/// A UTM or UPS reference as written: not checked against its zone's range.
struct UtmReference {
    int zone;         ///< 1..60; kestrin::zone_ups (0) for UPS; -1 for a written 0
    char band;        ///< 'C'..'X' (UTM), 'A', 'B', 'Y', 'Z' (UPS), or 0 when a hemisphere was written instead
    bool north;       ///< the hemisphere (of the band, when one is written)
    double easting;   ///< metres, false easting included (2000000 m in UPS)
    double northing;  ///< metres, 10000000 m false northing in the UTM south, 2000000 m in UPS; NaN for the asterisks
                      ///< of the dialogue's texts
    DigitUnit units[2];  ///< of the easting's and the northing's last digits (the asterisks: the easting's)
};

/// The columns of the program's CSV output, in their order.
enum class Column : std::uint8_t {
    latitude,
    longitude,
    zone,
    easting,
    northing,
    mgrs,
    scale,
    distortion,
    convergence,
    epsg,
    resolution,
    outline,
    text,  ///< the free text, last: empty, or a CSV field (RFC 4180)
};
/// The number of Column values.
inline constexpr int column_count = 13;
/// The header name of each column.
inline constexpr std::string_view column_names[column_count] = {
    "latitude",         "longitude",          "zone", "est",          "nord",        "mgrs", "k",
    "distorsion_mm_km", "convergence_degres", "epsg", "resolution_m", "contour_wkt", "texte"};

/// What the header lines read so far have said.
struct ReadContext {
    /// Bare numbers after the references in a CSV row: those of the last
    /// header read (k, distorsion, convergence, epsg); none before a header.
    int csv_extras = 0;
    /// The last header read names the outline column: its quoted WKT field
    /// ("POLYGON((...))") is no reference.
    bool csv_outline = false;
    /// The last header read names the text column, the last of its
    /// `csv_columns` columns, separated by `csv_separator`: in a row with as
    /// many fields, the last is the free text.
    bool csv_text = false;
    int csv_columns = 0;       ///< the columns of that header, csv_text's
    char csv_separator = ',';  ///< the separator of that header
};

/// What a line is.
enum class LineKind {
    passthrough,  ///< a comment, a blank line or a CSV header: copied as it is
    references,   ///< one or more references (the first decides)
    error,        ///< unreadable: `reason` says why
};

/// The kinds of reference a line holds.
enum class RefKind : std::uint8_t {
    position,  ///< a geographic position
    utm,       ///< a UTM or UPS reference
    mgrs,      ///< an MGRS reference
};

/// What read_line makes of a line: its kind, and the references it holds,
/// not yet checked against each other nor against their ranges.
struct Reading {
    LineKind kind = LineKind::error;    ///< what the line is
    Reason reason = Reason::none;       ///< for an error
    RefKind first = RefKind::position;  ///< the line's first reference, which decides its point
    bool has_position = false;          ///< `position` holds a position
    bool has_utm = false;               ///< `utm` holds a UTM or UPS reference
    bool has_mgrs = false;              ///< `mgrs` holds an MGRS reference
    bool lettered = false;              ///< the position's values had hemisphere letters, which fix their order
    /// Free text after the references (a name, an altitude, "# remarque"),
    /// from its first byte to the end of the line, as written (between its
    /// quotes, if it was quoted); in a CSV row after a
    /// header that names it, the text field. Empty when there is none.
    std::string_view trailing;
    Position position{};   ///< degrees as written, latitude and longitude in the order written unless `lettered`
    UtmReference utm{};    ///< the UTM or UPS reference
    kestrin::Mgrs mgrs{};  ///< the MGRS reference, as written (its digits, not its cell's centre)
    /// The units of the last digits of the position's latitude and
    /// longitude, in that order whatever the order written.
    DigitUnit position_units[2]{};
};

/// Reads one line. References are checked for their form and their
/// letters; the ranges of the values are checked by the conversion
/// (kestrin/line_point.hpp). The common lines take a fast path that reads
/// them as read_line_general does.
/// \param line     the line without its line end (a CR before it is the
///                  caller's to remove); longer than max_line_length, it is
///                  an error line
/// \param context  what the CSV header lines read so far have said; a
///                  header line read updates it
/// \return what the line is and holds; never throws, every refusal is
///         LineKind::error with its Reason
KESTRIN_API Reading read_line(std::string_view line, ReadContext& context);

/// read_line without its fast path: the reader that defines what every
/// line means, for the tests that hold the fast path to it.
/// \param line     as for read_line
/// \param context  as for read_line
/// \return the same Reading as read_line, to the bit
KESTRIN_API Reading read_line_general(std::string_view line, ReadContext& context);

/// What a text after a line's references may be (the free text's rules above).
enum class TextVerdict : std::uint8_t {
    text,      ///< free text
    not_text,  ///< the rest of a value the references misread
    lettered,  ///< a hemisphere, or a value with one: half of a lettered position
};

/// The free text's verdict on `text`, which follows a line's references
/// after a blank.
KESTRIN_API TextVerdict free_text_verdict(std::string_view text);

/// Whether `text`, which reads as nothing, writes a NaN or an infinity as
/// a value (nan, inf, infinity, a word alone).
KESTRIN_API bool writes_not_finite(std::string_view text);

/// Whether `text` holds a no-break space (U+00A0, U+202F, in UTF-8).
KESTRIN_API bool holds_no_break_space(std::string_view text);

}  // namespace kestrin::coords
