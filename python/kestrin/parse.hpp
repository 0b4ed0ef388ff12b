// Text lines to positions, as kestrin-conv reads them: its own reader
// (conv::read_line) gives what a line holds, the library turns a UTM, UPS
// or MGRS reference into its position (the centre of an MGRS cell), and a
// line with several references must have them agree.
#pragma once

#include "kestrin/error.hpp"

#include <string_view>

namespace conv {
struct ReadContext;
}

namespace kestrin_python {

/// One line's point, or why it has none.
struct ParsedLine {
    double latitude;          ///< degrees, NaN without a point
    double longitude;         ///< degrees in [-180, 180), NaN without a point
    std::string_view reason;  ///< French, plain ASCII; empty for a point
};

/// Reads one line (no line end). `context` carries what CSV header lines
/// said to the lines after them, as in kestrin-conv.
ParsedLine parse_line(std::string_view line, conv::ReadContext& context);

}  // namespace kestrin_python
