// Why a point gave no result, in French, as kestrin-conv says it after
// "ERREUR : " (plain ASCII, the same texts). One kestrin::Error reads
// differently by what was converted (a negative easting is an easting's
// fault in a UTM reference and beyond the grid in an MGRS one) and where
// (UTM or a polar cap).
#pragma once

#include "kestrin/error.hpp"

#include <string_view>

namespace kestrin_python {

enum class Conversion {
    to_grid,    ///< a position to UTM/UPS, its scale or convergence
    to_mgrs,    ///< a position to MGRS
    from_grid,  ///< a UTM/UPS reference to a position
    from_mgrs,  ///< an MGRS reference to a position
};

/// The French reason of `error` ("" for Error::none); `ups` for a point on
/// a polar cap's grid (zone 0). Error::not_finite is the latitude's or the
/// longitude's fault, as kestrin-conv reads a position: the caller says
/// which by passing Error::latitude or Error::longitude instead.
std::string_view reason(kestrin::Error error, Conversion conversion, bool ups);

/// A line holding no point: a blank line, a comment or a CSV header, which
/// kestrin-conv copies as they are.
inline constexpr std::string_view no_point = "ligne sans position (vide, commentaire ou en-tete)";

}  // namespace kestrin_python
