// The steps of kestrin/coords.hpp on the reader's own Reading, for the
// front ends that read a line once and write it their own way
// (kestrin-conv's converter): the point of a line, and its place on the
// grid of the run's zone.
#pragma once

#include "coords/read_line.hpp"
#include "kestrin/coords.hpp"

namespace kestrin::coords {

/// The point of the line's first reference (the MGRS one when the UTM
/// northing is the dialogue's asterisks), which the others must agree with.
Reason resolve(const ReadOptions& options, const Reading& r, LinePoint& point);

/// The standard zone of `position` (or UPS), for a run that keeps the
/// first zone seen when no grid field is placed: the zone is fixed all the
/// same.
Reason standard_zone(const LatLon& position, int& zone);

}  // namespace kestrin::coords
