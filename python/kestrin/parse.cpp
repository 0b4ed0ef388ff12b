/*
 * Turns one text line into degrees, or into NaNs with the reason, while source_ carries from call
 * to call what earlier lines settled.
 */
#include "parse.hpp"

#include <limits>

namespace kestrin_python {

ParsedLine LineParser::parse(std::string_view line) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // The buffer only grows, so later lines reuse it.
    if (scratch_.size() < line.size() + 8) scratch_.resize(line.size() + 8);
    kestrin::LinePoint point;
    kestrin::Reason reason = kestrin::Reason::none;
    if (kestrin::read_source_line(line, kestrin::ReadOptions{}, source_, scratch_.data(), point, reason) ==
        kestrin::LineRead::point) {
        return {point.position.latitude, point.position.longitude, kestrin::Reason::none};
    }
    return {nan, nan, reason};
}

}  // namespace kestrin_python
