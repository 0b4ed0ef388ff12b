// The conversion of one line, pure: the line in, the output line (or the
// error line and its reason) out. The run's I/O loop and the fuzz target
// call it line by line; it keeps only what the CSV header lines say.
//
// A position gives, by default, its UTM reference and its MGRS reference
// at 1 m; a grid reference gives its latitude and longitude. Options
// choose other fields. Every conversion is the library's (kestrin/*.hpp):
// positions in their standard zone (Norway and Svalbard exceptions
// included) or the forced zone, UPS on the polar caps (84 degrees north
// and beyond, south of 80 south), where a forced zone is refused; with the
// dialogue's conventions, by the dialogue's own projection and texts, and
// nothing beyond its limits. A reference written in the zone it is printed
// in keeps its own coordinates.
#pragma once

#include "conv/options.hpp"
#include "kestrin/coords.hpp"
#include "kestrin/line_reader.hpp"
#include "kestrin/outline.hpp"
#include "kestrin/reasons.hpp"
#include "kestrin/steps.hpp"

#include <array>
#include <cstddef>
#include <string_view>

namespace conv {

/// The longest output line a conversion writes (error lines included),
/// without the line end.
inline constexpr std::size_t max_output_line = 1024;

struct LineResult {
    enum class Kind { converted, passthrough, error };
    Kind kind = Kind::error;
    std::size_t length = 0;                        ///< bytes written (converted and error lines)
    kestrin::Reason code = kestrin::Reason::none;  ///< for an error: why
    std::string_view reason;                       ///< for an error: its French text, plain ASCII
    /// The point the line stands for (converted lines): for tests and fuzzing.
    Position point{};
    /// Free text after the references, a view into the line: the caller
    /// copies it after the output (converted lines), between quotes when
    /// `quote_text` (conv/free_text.hpp).
    std::string_view trailing;
    bool quote_text = false;
};

/// The digits of a line's fields: the defaults, or a step's
/// (kestrin/steps.hpp), and the cell's outline with --contour.
struct LineDigits {
    bool has_step = false;  ///< else the defaults
    Printing printing{};
    int mgrs = 0;              ///< MGRS digits per coordinate
    std::string_view outline;  ///< the cell's WKT polygon (a view into the converter's buffer)
};

/// The run's zone choice that the command line makes.
kestrin::ZoneChoice zone_choice(const Options& options);

class Converter {
public:
    explicit Converter(const Options& options);

    /// Converts `line` (no line end) into `out`, which holds
    /// max_output_line bytes. A passthrough line is the caller's to copy.
    /// Inline, so that a line costs no call beyond its reading's.
    LineResult convert(std::string_view line, char* out) { return convert(read_line(line, context_), out); }

    /// convert on what the reader made of a line, or of a table row's
    /// fields (kestrin/table_fields.hpp): its free text a view that `r` holds.
    LineResult convert(const Reading& r, char* out);

    /// The CSV header line (no line end) into `out`; 0 bytes in the plain
    /// layout. With `text`, the free text's column last (the lines read one
    /// by one, whose text the caller writes in that column).
    std::size_t header(char* out, bool text = false) const;

    /// The run's zone policy, which lives as long as the run: this
    /// converter's own, or the one it was given to share.
    kestrin::ZoneRun& zones() { return shared_zones_ != nullptr ? *shared_zones_ : zones_; }
    /// Places points by `run` (another converter's, which outlives this
    /// one) from now on: one first zone for every file of the run.
    void share_zones(kestrin::ZoneRun& run) { shared_zones_ = &run; }

    /// What the CSV header lines read so far have said, which the lines
    /// after them depend on: a parallel run carries it from piece to piece.
    ReadContext& context() { return context_; }

private:
    Options options_;
    kestrin::ReadOptions read_options_;
    ReadContext context_;
    kestrin::ZoneRun zones_;
    kestrin::ZoneRun* shared_zones_ = nullptr;
    std::array<char, max_outline_length> outline_;  // the line's cell outline, with --contour
    // The digits of every line (--pas, -p), or of the last (--pas=entree).
    LineDigits digits_;
};

}  // namespace conv
