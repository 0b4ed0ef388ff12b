/// \file
/// The outline of an MGRS cell as a WKT polygon, longitude first, as GIS
/// read it from a CSV column: POLYGON((6.8617 45.8327, ..., 6.8617 45.8327)).
///
/// - The corners are those of the cell on its zone's grid (kestrin::mgrs_cell)
///   turned into positions (kestrin::utmups_reverse), joined by straight
///   lines in longitude and latitude; the ring runs counter-clockwise from
///   the south-west corner and closes on it. A corner at a pole stands for
///   the stretch of the pole between its two neighbours' meridians.
/// - Clipped (unless `clip` is false, for a forced zone) to the cell's
///   grid zone: its zone's meridians, the Norway and Svalbard exceptions
///   included, and its band's parallels (the polar caps beyond 84 north and
///   80 south, each half of a cap by its band): a cell cut by a zone edge
///   gives the part inside its zone. A cell wholly outside its zone (written
///   in a zone that is not its position's) keeps its four corners.
/// - The grid zone alone gives its box in whole degrees.
/// - Longitudes are continuous along the ring, within [-180, 180] where the
///   grid zone is; a cell across the 180th meridian goes beyond it.
/// - 2 + precision decimals (one hundredth of the cell's side or finer):
///   7 at 1 m, 13 at 1 um.
#pragma once

#include "kestrin/export.hpp"
#include "kestrin/mgrs.hpp"

#include <cstddef>

namespace kestrin::coords {

/// The most bytes write_outline writes.
inline constexpr std::size_t max_outline_length = 720;

/// Writes the outline of a cell.
/// \param cell  a valid cell, as mgrs_forward gives it
/// \param clip  clip it to its grid zone (false for a forced zone)
/// \param out   max_outline_length bytes
/// \return the bytes written, 0 when too little of the cell has a position
///         to make a ring
KESTRIN_API std::size_t write_outline(const kestrin::Mgrs& cell, bool clip, char* out);

}  // namespace kestrin::coords
