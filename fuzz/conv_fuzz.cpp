// kestrin-conv's reader and conversion on arbitrary bytes, through the
// whole run (the I/O loop on a memory platform) and line by line.
//
// The first byte chooses the options (layout, what is printed, degrees,
// minutes and seconds, the dialogue's conventions, the cell corner), the
// second the MGRS precision, a forced zone (UPS, and a hemisphere, too) and the most bytes one read
// delivers (1 to 48, or all at once); the input's length the step (none,
// 1 km to 1 um, or each line's own), the resolution and the cell's
// outline. The other bytes are standard input.
// Files read as tables are table_fuzz's; GPX and KML files give the same
// bytes however the reads cut them. The promises:
//   - the run ends with status 0 or 1, and writes exactly one line for every
//     input line (and the CSV header first), and one message on standard
//     error for every error line;
//   - a line longer than max_line_length (a CR before its LF left out) is
//     the overlong line's error line, whatever cut the reads made;
//   - every output line is the conversion of its input line alone, within
//     max_output_line bytes (free text after the references, copied after
//     the results, aside), with no line end inside;
//   - every converted line, read back by the program, gives the same point
//     within what was printed;
//   - on three threads, with pieces and reads of 1 to 17 bytes (the
//     input's length picks), tables too, the same bytes and status.

#include "conv/convert.hpp"
#include "conv/free_text.hpp"
#include "conv/run.hpp"
#if KESTRIN_FILES
#include "kestrin/point_files.hpp"
#endif
#include "conv/table.hpp"
#include "support/file_start.hpp"
#include "support/memory_platform.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Aborts, naming the promise broken.
void check(bool ok, const char* promise) {
    if (ok) return;
    static_cast<void>(std::fprintf(stderr, "conv_fuzz: broken: %s\n", promise));
    std::abort();
}
#define CHECK(x) check(x, #x)  // NOLINT(cppcoreguidelines-macro-usage)

std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        if (lf == std::string_view::npos) {
            lines.push_back(text);
            break;
        }
        lines.push_back(text.substr(0, lf));
        text.remove_prefix(lf + 1);
    }
    return lines;
}

// How far apart, in metres, two positions are: the chord between them on
// a sphere of the ellipsoid's largest radius of curvature (at the poles),
// so that it never falls short and holds at the poles, where a difference
// of longitude means little.
double metres_apart(const conv::Position& a, const conv::Position& b) {
    constexpr double radius = 6399593.6;
    constexpr double degree = 0.017453292519943295;
    const double xa = std::cos(a.latitude * degree) * std::cos(a.longitude * degree);
    const double ya = std::cos(a.latitude * degree) * std::sin(a.longitude * degree);
    const double xb = std::cos(b.latitude * degree) * std::cos(b.longitude * degree);
    const double yb = std::cos(b.latitude * degree) * std::sin(b.longitude * degree);
    const double z = std::sin(a.latitude * degree) - std::sin(b.latitude * degree);
    return radius * std::sqrt((xa - xb) * (xa - xb) + (ya - yb) * (ya - yb) + z * z);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint8_t choice = data[0];
    const std::uint8_t more = data[1];
    const std::string_view input(reinterpret_cast<const char*>(data + 2), size - 2);
    if (testing_support::read_as_json(input)) return 0;  // the GeoJSON reader's, fuzzed on its own

    conv::Options o;
    o.layout = static_cast<conv::Layout>((choice & 3) % 3);
    switch ((choice >> 2) & 7) {
    case 1:
        o.geographic = o.chosen = true;
        break;
    case 2:
        o.utm = o.chosen = true;
        break;
    case 3:
        o.mgrs = o.chosen = true;
        break;
    case 4:
        o.geographic = o.utm = o.mgrs = o.chosen = true;
        break;
    default:
        break;
    }
    o.dms = (choice & 32) != 0;
    o.dialogue = (choice & 64) != 0;
    o.corner = (choice & 128) != 0 && !o.dialogue;
    o.scale = (more & 1) != 0;
    o.convergence = (more & 2) != 0 && !o.dialogue;
    if (!o.dialogue) {
        o.mgrs_precision = (more >> 2) % 6;
        if ((more & 0x80) != 0) {
            // 0 forces UPS; the input's length picks the hemisphere named, or none.
            o.forced_zone = (more >> 2) % 61;
            o.forced_ups = o.forced_zone == 0;
            o.forced_hemisphere = static_cast<conv::Hemisphere>(size % 3);
        }
        o.longitude_first = (size / 3) % 2 != 0;
        const std::size_t step = (size / 6) % 12;  // 0 none, 1..10 a step, 11 each line's own
        o.step_given = step >= 1 && step <= 10;
        o.step = static_cast<int>(step) - 7;  // 1 km (3) down to 1 um (-6)
        o.step_from_input = step == 11;
        o.resolution = (size / 72) % 2 != 0;
        o.outline = (size / 144) % 2 != 0;
    }
    // Most reads of a pipe or a terminal are short; a regular file comes
    // whole, as far as the read buffer goes: a quarter of the runs read
    // their input at once.
    const std::size_t pick = (more >> 1) % 64;
    const std::size_t chunk = pick < 48 ? 1 + pick : std::numeric_limits<std::size_t>::max();

    // The whole run.
    testing_support::MemoryPlatform platform(input, {.chunk = chunk});
    const int status = conv::run(o, {}, platform);
#if KESTRIN_FILES
    // A GPX or KML file (point_files_fuzz has its reader): the same bytes
    // and status however the reads cut it.
    if (const auto kind = kestrin::files::sniff(input);
        kind == kestrin::files::Sniff::gpx || kind == kestrin::files::Sniff::kml) {
        testing_support::MemoryPlatform whole(input, {.chunk = std::numeric_limits<std::size_t>::max()});
        CHECK(conv::run(o, {}, whole) == status);
        CHECK(whole.output() == platform.output());
        CHECK(whole.error() == platform.error());
        CHECK(status >= conv::exit_status::all_converted && status <= conv::exit_status::trouble);
        return 0;
    }
#endif
    CHECK(status == conv::exit_status::all_converted || status == conv::exit_status::some_failed);
    {
        conv::Options threads = o;
        threads.jobs = 3;
        threads.chunk_bytes = 1 + size % 17;
        testing_support::MemoryPlatform cut(input, {.chunk = chunk});
        CHECK(conv::run(threads, {}, cut) == status);
        CHECK(cut.output() == platform.output());
        CHECK(cut.error() == platform.error());
    }
    // A file whose first line is a table's header is table_fuzz's; one
    // whose first line ends in a CR alone has its lines end there. A BOM
    // first is set aside.
    std::string_view lines = input;
    if (lines.starts_with(conv::byte_order_mark)) lines.remove_prefix(conv::byte_order_mark.size());
    const std::size_t stop = std::min(lines.find_first_of("\r\n"), lines.size());
    std::string_view why;
    if (conv::Table::open(testing_support::file_start(lines), o, why)) return 0;
    if (stop + 1 < lines.size() && lines[stop] == '\r' && lines[stop + 1] != '\n') return 0;
    const std::vector<std::string_view> in = lines_of(lines);
    const std::vector<std::string_view> out = lines_of(platform.output());
    const bool header = o.layout != conv::Layout::plain;
    CHECK(out.size() == in.size() + (header ? 1 : 0));
    CHECK(platform.output().empty() || platform.output().back() == '\n');
    std::size_t errors = 0;
    for (const std::string_view line : out) errors += line.starts_with("ERREUR") ? 1 : 0;
    CHECK(lines_of(platform.error()).size() == errors);
    CHECK(status == (errors == 0 ? conv::exit_status::all_converted : conv::exit_status::some_failed));

    // Line by line.
    conv::Converter writer(o);
    conv::Options geographic;
    geographic.geographic = geographic.chosen = true;
    geographic.longitude_first = o.longitude_first;
    conv::Converter reader(geographic);
    char text[conv::max_output_line];
    char back[conv::max_output_line];
    if (header) {
        const std::size_t n = writer.header(text, true);
        CHECK(out[0] == std::string_view(text, n));
        // Its own header passes through; longitude first, a header with
        // the position names the columns of a table (conv/table.hpp),
        // whose rows are read by name.
        const std::string_view written(text, n);
        std::string_view why;
        if (o.longitude_first && written.starts_with("longitude")) {
            CHECK(conv::Table::open(testing_support::file_start(written), conv::Options{}, why).has_value());
            // The line reader below learns the extra columns from the
            // same header in its own order.
            const char separator = written[9];  // after "longitude"
            const std::string own = std::string("latitude") + separator + "longitude" + std::string(written.substr(18));
            CHECK(reader.convert(own, back).kind == conv::LineResult::Kind::passthrough);
        } else {
            CHECK(reader.convert(written, back).kind == conv::LineResult::Kind::passthrough);
        }
    }
    // The MGRS cell in effect: -p's, or the step's.
    const int digits = o.step_given && !o.mgrs_precision_given ? 5 - o.step : o.mgrs_precision;
    const double cell = std::pow(10.0, 5 - digits);
    const bool only_mgrs = o.chosen && o.mgrs && !o.utm && !o.geographic;
    for (std::size_t i = 0; i < in.size(); ++i) {
        std::string_view line = in[i];
        const std::string_view printed = out[i + (header ? 1 : 0)];
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > conv::max_line_length) {
            CHECK(printed == "ERREUR : ligne trop longue (plus de 65536 octets)");
            continue;
        }
        const conv::LineResult r = writer.convert(line, text);
        CHECK(r.length <= conv::max_output_line);
        if (r.kind == conv::LineResult::Kind::passthrough) {
            CHECK(printed == line);
            continue;
        }
        const std::string_view written(text, r.length);
        // Free text after the references comes after the results (in CSV,
        // a field, empty or not), quoted where it would not read back.
        std::string text_written;
        if (r.quote_text) {
            conv::put_quoted(r.trailing, [&](std::string_view piece) {
                text_written += piece;
                return true;
            });
        } else {
            text_written = r.trailing;
        }
        const bool text_field =
            r.kind == conv::LineResult::Kind::converted && (!r.trailing.empty() || o.layout != conv::Layout::plain);
        if (!text_field) {
            CHECK(printed == written);
        } else {
            // The text is the end of the input line.
            CHECK(line.ends_with(r.trailing));
            const char separator = o.layout == conv::Layout::csv           ? ','
                                   : o.layout == conv::Layout::spreadsheet ? ';'
                                                                           : ' ';
            CHECK(printed == std::string(written) + separator + text_written);
        }
        CHECK(written.find('\n') == std::string_view::npos && written.find('\r') == std::string_view::npos);
        if (r.kind == conv::LineResult::Kind::error) {
            CHECK(written.starts_with("ERREUR : "));
            continue;
        }
        // The dialogue's texts that name nothing: zone 61 (longitude 180),
        // its square just south of the equator, and its southern northing
        // (asterisks) without the MGRS reference beside it.
        if (o.dialogue && (r.point.longitude >= 180.0 || (r.point.latitude < 0 && r.point.latitude > -1e-5))) continue;
        if (o.dialogue && written.find('*') != std::string_view::npos && o.chosen && !o.mgrs) continue;
        // Read back whole, text included: the same text as written.
        const conv::LineResult again = reader.convert(printed, back);
        if (again.kind != conv::LineResult::Kind::converted) {
            static_cast<void>(std::fprintf(stderr, "conv_fuzz: \"%.*s\" gave \"%.*s\", read back as \"%.*s\"\n",
                                           static_cast<int>(line.size()), line.data(), static_cast<int>(written.size()),
                                           written.data(), static_cast<int>(again.length), back));
        }
        CHECK(again.kind == conv::LineResult::Kind::converted);
        CHECK(again.trailing == text_written || (again.trailing.empty() && text_written.empty()));
        // Each line's own step varies from line to line: read back, and no more.
        if (o.step_from_input) continue;
        // At a step of 10^k m, the degrees (or DMS seconds, a third of the
        // step's decade on the ground) and the metres rounded to it.
        const double step = o.step_given ? std::pow(10.0, o.step) : 0.0;
        const double allowed = o.dialogue     ? 1.5
                               : only_mgrs    ? 0.75 * cell + 0.01
                               : o.step_given ? 0.75 + 2.5 * step
                                              : 0.75;
        CHECK(metres_apart(r.point, again.point) <= allowed);
    }
    return 0;
}
