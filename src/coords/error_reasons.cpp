// The library's errors as reasons, chosen as kestrin-conv chooses them for
// each kind of call.
#include "kestrin/reasons.hpp"

#include <cmath>

namespace kestrin {

// The latitude is judged from its value and not from the error code, so a bad latitude is reported
// first even when the longitude is bad too.
Reason position_reason(Error error, const LatLon& position, bool dialogue) noexcept {
    // Written as a negation so that a NaN latitude, which fails every comparison, lands here as
    // well; exactly 90 and -90 pass.
    if (!(std::fabs(position.latitude) <= 90.0)) return Reason::latitude_range;
    // The latitude is within 90 degrees by now, so its sign alone picks the side: 85 gives the
    // north reason, -81 the south one, and 0 would count as south.
    if (error == Error::outside_utm) {
        return position.latitude > 0 ? Reason::north_of_dialogue : Reason::south_of_dialogue;
    }
    // Longitude is blamed by elimination: not_finite with latitude 45 ends here.
    return dialogue ? Reason::dialogue_longitude : Reason::longitude_range;
}

Reason forward_reason(Error error) noexcept {
    switch (error) {
    case Error::forced_zone_on_cap:
        return Reason::forced_zone_on_cap;
    case Error::far_from_meridian:
        return Reason::far_from_forced;
    case Error::easting:
        return Reason::negative_easting;
    case Error::outside_cap:
        return Reason::forced_ups;
    default:
        return Reason::no_value;
    }
}

Reason reverse_reason(Error error, const GridPoint& point) noexcept {
    const bool ups = point.zone == zone_ups;
    switch (error) {
    case Error::zone:
        return Reason::zone_range;
    case Error::easting:
        return ups ? Reason::ups_range : Reason::easting_range;
    case Error::northing:
        // A NaN northing is told apart from one out of range only for UTM zones; on the caps both
        // give ups_range.
        return ups ? Reason::ups_range : std::isnan(point.northing) ? Reason::northing_unknown : Reason::northing_range;
    case Error::far_from_meridian:
        return Reason::far_from_meridian;
    case Error::outside_utm:
        return Reason::outside_utm;
    case Error::outside_cap:
        return Reason::outside_cap;
    case Error::band:
        return ups ? Reason::ups_band_side : Reason::band_mismatch;
    default:
        return Reason::no_value;
    }
}

Reason mgrs_reason(Error error) noexcept {
    switch (error) {
    case Error::none:
        return Reason::none;
    case Error::mgrs_syntax:
    case Error::precision:
        return Reason::mgrs_unreadable;
    case Error::zone:
        return Reason::zone_range;
    case Error::mgrs_band:
        return Reason::mgrs_band;
    case Error::mgrs_column:
        return Reason::mgrs_column;
    case Error::mgrs_row:
        return Reason::mgrs_row;
    case Error::mgrs_square:
        return Reason::mgrs_square;
    case Error::mgrs_digits:
        return Reason::mgrs_digits;
    case Error::mgrs_range:
    case Error::not_finite:
        return Reason::mgrs_range;
    case Error::band:
        return Reason::mgrs_latitude;
    default:
        return Reason::unknown_error;
    }
}

Reason conversion_reason(Error error, Conversion conversion, const LatLon& position, const GridPoint& point) noexcept {
    // Must come before the switch: forward_reason and reverse_reason have no case for none and
    // would turn a success into no_value.
    if (error == Error::none) return Reason::none;
    switch (conversion) {
    case Conversion::to_grid:
    case Conversion::to_mgrs:
        // A position is checked first, then projected, then (for MGRS) put
        // in its cell; a grid position beyond the UTM eastings or northings
        // is beyond the MGRS grid, as kestrin-conv says of an MGRS field.
        if (error == Error::not_finite || error == Error::latitude || error == Error::longitude)
            return position_reason(error, position, false);
        if (conversion == Conversion::to_mgrs) {
            // Caught before mgrs_reason, which has no case for these two and would answer
            // unknown_error; for to_grid the same easting error becomes negative_easting.
            if (error == Error::easting || error == Error::northing) return Reason::mgrs_range;
            // These three come from the projection step and fall through to forward_reason, so
            // they read the same for both conversions.
            if (error != Error::forced_zone_on_cap && error != Error::far_from_meridian && error != Error::outside_cap)
                return mgrs_reason(error);
        }
        return forward_reason(error);
    case Conversion::from_grid:
        return reverse_reason(error, point);
    // not_finite is intercepted because mgrs_reason would call it mgrs_range.
    case Conversion::from_mgrs:
        // A cell whose point has no position: as kestrin-conv says of an MGRS line.
        return error == Error::not_finite ? Reason::no_value : mgrs_reason(error);
    }
    // Reached only when conversion holds none of the listed values.
    return Reason::no_value;
}

}  // namespace kestrin
