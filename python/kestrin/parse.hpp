// Text lines to positions, as kestrin-conv reads a file: the library's
// coordinates layer (kestrin/coords.hpp), whose reading of a line, of a
// table's header and rows, and whose reasons are kestrin-conv's own.
#pragma once

#include "kestrin/coords.hpp"
#include "kestrin/reasons.hpp"

#include <string_view>
#include <vector>

namespace kestrin_python {

/// One line's point, or why it has none.
struct ParsedLine {
    double latitude;         ///< degrees, NaN without a point
    double longitude;        ///< degrees in [-180, 180), NaN without a point
    kestrin::Reason reason;  ///< none for a point, and for a line that holds none (blank, comment, header)
};

/// Reads lines one after the other, as the lines of one file: the first
/// decides whether they are a table's rows, a CSV header line speaks for
/// the rows after it.
class LineParser {
public:
    /// Reads one line (no line end).
    ParsedLine parse(std::string_view line);

private:
    kestrin::SourceState source_;
    std::vector<char> scratch_;
};

}  // namespace kestrin_python
