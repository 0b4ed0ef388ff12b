// The command line of kestrin-conv.
#pragma once

#include "kestrin/coords.hpp"
#include "platform/system_platform.hpp"

namespace kestrin::coords {}

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace conv {

// The reading of coordinates is the library's (src/coords); kestrin-conv
// is its front end.
using namespace kestrin::coords;

#ifndef KESTRIN_CONV_GEOJSON
#define KESTRIN_CONV_GEOJSON 1
#endif
/// Whether kestrin-conv writes and reads GeoJSON (--geojson, files that
/// begin with a brace): not in the WebAssembly page's module, whose bytes
/// are counted (there --geojson is an unknown option and a brace begins a
/// line like any other).
inline constexpr bool with_geojson = KESTRIN_CONV_GEOJSON != 0;

#ifndef KESTRIN_CONV_THREADS
#define KESTRIN_CONV_THREADS 1
#endif
/// Whether -j may convert on several threads: not in the WebAssembly
/// page's module, which runs in one worker and counts its bytes.
inline constexpr bool with_threads = KESTRIN_CONV_THREADS != 0;

/// How output lines are laid out.
enum class Layout {
    plain,        ///< fields separated by one blank, decimal point
    csv,          ///< a header line, then fields separated by commas, decimal point
    spreadsheet,  ///< the French spreadsheet form: semicolons, decimal comma
};

/// A hemisphere named on the command line, or none.
using Hemisphere = kestrin::Hemisphere;

struct Options {
    bool geographic = false;            ///< print latitude and longitude
    bool utm = false;                   ///< print the UTM reference
    bool mgrs = false;                  ///< print the MGRS reference
    bool chosen = false;                ///< what to print was chosen (else it depends on the input)
    bool scale = false;                 ///< print the point scale factor and the distortion in mm/km
    bool convergence = false;           ///< print the meridian convergence
    bool epsg = false;                  ///< print the EPSG code of the point's UTM/UPS CRS
    int mgrs_precision = 5;             ///< digits per coordinate (-p): -1 (the grid zone alone) to 11
    bool mgrs_precision_given = false;  ///< -p was given: it wins over --pas for MGRS
    /// --pas: every printed quantity to the step 10^step m (kestrin/steps.hpp);
    /// `step_from_input`: each line to the resolution of its own digits.
    bool step_given = false;
    int step = 0;
    bool step_from_input = false;
    bool resolution = false;  ///< print the resolution of the line's digits, metres
    bool outline = false;     ///< print the outline of the MGRS cell, a WKT polygon
    // Derived by the conversion (conv/convert.hpp), so that a line without
    // the fields above tests one byte for each group of them.
    bool line_resolution = false;  ///< resolution or step_from_input
    bool tail_fields = false;      ///< resolution or outline
    bool grid_extras = false;      ///< scale, convergence, epsg or outline: the grid is placed
    int forced_zone = 0;           ///< 1..60, or 0 for the standard zone (and for forced UPS)
    bool forced_ups = false;       ///< UPS forced (-z 0): positions converted on their cap's grid
    /// The hemisphere a forced zone names (-z 31n, -z 31s): a position in
    /// the other is an error line; `either` when none is named.
    Hemisphere forced_hemisphere = Hemisphere::either;
    /// --zone-premiere: the standard zone (or UPS) of the first line that
    /// converts becomes the forced zone for the rest of the input.
    bool keep_first_zone = false;
    bool dms = false;              ///< latitude and longitude in degrees, minutes, seconds
    bool corner = false;           ///< an MGRS reference gives its cell's south-west corner, not its centre
    bool dialogue = false;         ///< the dialogue's conventions for positions
    bool longitude_first = false;  ///< -w: an unlettered pair is longitude, latitude; positions written so
    Layout layout = Layout::plain;
    /// Delimited files (conv/table.hpp): the delimiter --separateur names
    /// (';', ',' or tab), 0 to find it from each file; the columns
    /// --colonnes names, as written (1 to 3 names or 1-based numbers,
    /// separated by commas), empty to take them from the header row.
    char delimiter = 0;
    std::string_view columns;
    /// -j: the conversions run side by side on this many threads, with the
    /// same bytes out as on one; 0 until the program puts in the cores it
    /// may use (run treats 0 as 1).
    int jobs = 0;
    /// The bytes of input each parallel piece of work holds at most; 0 for
    /// the run's own. Set only by tests (conv/main.cpp), to cut inputs small.
    std::size_t chunk_bytes = 0;
    /// --geojson: a FeatureCollection (RFC 7946) rather than lines, the
    /// fields as properties, written as in CSV (layout csv).
    bool geojson = false;
};

/// What the command line asks for.
struct CommandLine {
    enum class Action { convert, help, version, usage_error };
    Action action = Action::convert;
    Options options;
    std::vector<std::string_view> files;  ///< "-" for standard input; none means standard input
    std::string_view error;               ///< for usage_error: what is wrong (French, ASCII)
    std::string_view culprit;             ///< the argument at fault
};

/// Parses the arguments after the program's name.
CommandLine parse_command_line(int argc, const char* const* argv);

/// The text of --help, and of --version.
std::string_view help_text();
std::string_view version_text();

/// The text of --help naming the manual in the form `manuals` gives: the
/// manual page, or the HTML file beside the program.
std::string help_text(platform::Manuals manuals);

}  // namespace conv
