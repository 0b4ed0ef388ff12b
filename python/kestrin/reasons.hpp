// Why a point gave no result, in French, as kestrin-conv says it after
// "ERREUR : " (plain ASCII, the same texts): one kestrin::Error can read
// two ways, forward (a position to the grid) or reverse (a reference to a
// position), on UTM or on a cap.
#pragma once

#include "kestrin/error.hpp"

#include <string_view>

namespace kestrin_python {

enum class Direction : bool { forward, reverse };

/// The French reason of `error` ("" for Error::none); `ups` for a point on
/// a polar cap's grid (zone 0).
std::string_view reason(kestrin::Error error, Direction direction, bool ups);

/// A line holding no point: a blank line, a comment or a CSV header, which
/// kestrin-conv copies as they are.
inline constexpr std::string_view no_point = "ligne sans position (vide, commentaire ou en-tete)";

}  // namespace kestrin_python
