/*
 * Runs each line through one converter kept between calls, and turns its outcome into a point or
 * into NaN coordinates with a reason.
 */
#include "parse.hpp"

#include "reasons.hpp"

#include <array>
#include <limits>

namespace kestrin_python {

namespace {

conv::Options position_only() {
    conv::Options options;
    options.chosen = true;
    options.geographic = true;
    return options;
}

}  // namespace

LineParser::LineParser() : converter_(position_only()) {}

ParsedLine LineParser::parse(std::string_view line) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // Receives the converter's output text, dropped on return: only the result matters here.
    std::array<char, conv::max_output_line> text{};
    const conv::LineResult r = converter_.convert(line, text.data());
    switch (r.kind) {
    case conv::LineResult::Kind::converted:
        return {r.point.latitude, r.point.longitude, {}};
    case conv::LineResult::Kind::passthrough:
        // Not an error to the converter, but an empty reason would pass for a point.
        return {nan, nan, no_point};
    case conv::LineResult::Kind::error:
        break;
    }
    return {nan, nan, r.reason};
}

}  // namespace kestrin_python
