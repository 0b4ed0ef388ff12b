// The printed result of one position: the linear distortion and the
// precision table, eleven records in all.
#pragma once

#include "console/console.hpp"
#include "grid/references.hpp"

namespace dialogue {

/// Writes an empty record, " distorsion lineaire (en mm par km) : " with
/// (scale_factor - 1) * 1e6 rounded halves away from zero in its 12-character
/// integer field (twelve asterisks when the scale factor is not a finite
/// number, or so far from 1 that the distortion has no 32-bit value), and an
/// empty record.
void WRITE_DISTORTION(console::Console& console, double scale_factor);

/// Writes the heading, the rule, the four rows (label, UTM text, blanks, MGRS
/// text, so every MGRS text starts in the same column) and two empty records.
void WRITE_REFERENCE_TABLE(console::Console& console, const kestrin::grid::References& texts);

}  // namespace dialogue
