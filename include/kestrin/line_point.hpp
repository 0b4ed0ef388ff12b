/// \file
/// The steps of kestrin/coords.hpp on the reader's own Reading, for the
/// front ends that read a line once and write it their own way
/// (kestrin-conv's converter): the point of a line, and its place on the
/// grid of the run's zone.
#pragma once

#include "kestrin/coords.hpp"
#include "kestrin/export.hpp"
#include "kestrin/line_reader.hpp"

namespace kestrin::coords {

/// The point of the line's first reference (the MGRS one when the UTM
/// northing is the dialogue's asterisks), which the others must agree with:
/// read_point's steps after read_line.
/// \param options  how the run reads its points
/// \param r        a Reading of kind LineKind::references
/// \param point    the point, when the reason is none
/// \return Reason::none, or why the line has no point (a value out of its
///         range, references that disagree, ...)
KESTRIN_API Reason resolve_any(const ReadOptions& options, const Reading& r, LinePoint& point);

/// resolve_any, the common line (a position alone, standard conventions)
/// without a call: a batch's inner loop. Same parameters, same result.
inline Reason resolve(const ReadOptions& options, const Reading& r, LinePoint& point) {
    if (r.first != RefKind::position || r.has_utm || r.has_mgrs || options.dialogue || options.resolution)
        return resolve_any(options, r, point);
    point.source = LinePoint::Source::position;
    point.position = options.longitude_first && !r.lettered ? LatLon{r.position.longitude, r.position.latitude}
                                                            : LatLon{r.position.latitude, r.position.longitude};
    if (const Error e = normalize_position(point.position); e != Error::none)
        return position_reason(e, point.position, false);
    return Reason::none;
}

/// place_point of kestrin/coords.hpp, the common point (a position, no
/// hemisphere or UPS forced) without a call beyond the projection's. Same
/// parameters, same result.
inline Reason place(const LinePoint& point, const ZoneRun& run, Extras extras, Projected& out, Error& forward) {
    if (point.source != LinePoint::Source::position || run.forced_ups || run.choice.hemisphere != Hemisphere::either)
        return place_point(point, run, extras, out, forward);
    const Error e = utmups_forward(point.position.latitude, point.position.longitude, run.zone, out, extras);
    forward = e;
    if (e != Error::none && e != Error::easting && e != Error::northing) return forward_reason(e);
    return Reason::none;
}

/// The standard zone of `position` (or UPS), for a run that keeps the
/// first zone seen when no grid field is placed: the zone is fixed all the
/// same.
/// \param position  degrees, as LinePoint::position holds it
/// \param zone      1..60, or kestrin::zone_ups (0), when the reason is none
/// \return Reason::none, or why the position has no zone
KESTRIN_API Reason standard_zone(const LatLon& position, int& zone);

}  // namespace kestrin::coords
