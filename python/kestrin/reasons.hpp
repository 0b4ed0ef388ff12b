// Why a point gave no result, in French, as kestrin-conv says it after
// "ERREUR : ": the library's catalogue (kestrin/reasons.hpp), chosen as
// kestrin-conv chooses for each kind of conversion.
#pragma once

#include "kestrin/reasons.hpp"

#include <string_view>

namespace kestrin_python {

using kestrin::Conversion;

/// The French reason of `error` ("" for Error::none). `position` is the
/// position converted (to_grid, to_mgrs); `point` the reference
/// (from_grid).
inline std::string_view reason(kestrin::Error error, Conversion conversion, const kestrin::LatLon& position,
                               const kestrin::GridPoint& point) {
    return kestrin::reason_text(kestrin::conversion_reason(error, conversion, position, point));
}

}  // namespace kestrin_python
