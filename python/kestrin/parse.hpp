// Text lines to positions, as kestrin-conv reads them: its own line
// conversion (conv::Converter over conv::read_line and the library) asked
// for the position alone, so that a line means here what it means there
// (the forms, the centre of an MGRS cell, references that must agree, the
// French reasons).
#pragma once

#include "conv/convert.hpp"

#include <string_view>

namespace kestrin_python {

/// One line's point, or why it has none.
struct ParsedLine {
    double latitude;          ///< degrees, NaN without a point
    double longitude;         ///< degrees in [-180, 180), NaN without a point
    std::string_view reason;  ///< French, plain ASCII; empty for a point
};

/// Reads lines one after the other: a CSV header line speaks for the rows
/// after it, as in a file.
class LineParser {
public:
    LineParser();

    /// Reads one line (no line end).
    ParsedLine parse(std::string_view line);

private:
    conv::Converter converter_;
};

}  // namespace kestrin_python
