// Why a point gave no result, in French, as kestrin-conv says it after
// "ERREUR : ": its own texts (conv/reasons.hpp), chosen as kestrin-conv
// chooses them for each kind of conversion.
#pragma once

#include "kestrin/error.hpp"
#include "kestrin/utmups.hpp"

#include <string_view>

namespace kestrin_python {

enum class Conversion {
    to_grid,    ///< a position to UTM/UPS, its scale or convergence
    to_mgrs,    ///< a position to MGRS
    from_grid,  ///< a UTM/UPS reference to a position
    from_mgrs,  ///< an MGRS reference to a position
};

/// The French reason of `error` ("" for Error::none). `position` is the
/// position converted (to_grid, to_mgrs); `point` the reference
/// (from_grid).
std::string_view reason(kestrin::Error error, Conversion conversion, const kestrin::LatLon& position,
                        const kestrin::GridPoint& point);

/// A line holding no point: a blank line, a comment or a CSV header, which
/// kestrin-conv copies as they are.
inline constexpr std::string_view no_point = "ligne sans position (vide, commentaire ou en-tete)";

}  // namespace kestrin_python
