// The conversion of one line, pure: the line in, the output line (or the
// error line and its reason) out. The run's I/O loop and the fuzz target
// call it line by line; it keeps only what the CSV header lines say.
//
// A position gives, by default, its UTM reference and its MGRS reference
// at 1 m; a grid reference gives its latitude and longitude. Options
// choose other fields. Positions are converted in their standard zone
// (Norway and Svalbard exceptions included) or the forced zone, by the
// Krueger series of projection/transverse_mercator.hpp; on the polar caps
// (84 degrees north and beyond, south of 80 south) in UPS (conv/ups.hpp),
// where a forced zone is refused; with the dialogue's conventions, by the
// dialogue's own projection and texts, and nothing beyond its limits.
#pragma once

#include "conv/options.hpp"
#include "conv/read_line.hpp"

#include <cstddef>
#include <string_view>

namespace conv {

/// The longest output line a conversion writes (error lines included),
/// without the line end.
inline constexpr std::size_t max_output_line = 400;

/// The southern and northern limits of UTM, degrees; the north one itself
/// belongs to the polar cap (UPS), the south one to UTM.
inline constexpr double utm_south_limit = -80.0;
inline constexpr double utm_north_limit = 84.0;

struct LineResult {
    enum class Kind { converted, passthrough, error };
    Kind kind = Kind::error;
    std::size_t length = 0;   ///< bytes written (converted and error lines)
    std::string_view reason;  ///< for an error: French, plain ASCII
    /// The point the line stands for (converted lines): for tests and fuzzing.
    Position point{};
};

class Converter {
public:
    explicit Converter(const Options& options) : options_(options) {}

    /// Converts `line` (no line end) into `out`, which holds
    /// max_output_line bytes. A passthrough line is the caller's to copy.
    LineResult convert(std::string_view line, char* out);

    /// The CSV header line (no line end) into `out`; 0 bytes in the plain layout.
    std::size_t header(char* out) const;

private:
    Options options_;
    ReadContext context_;
};

}  // namespace conv
