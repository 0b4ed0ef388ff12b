#include "reasons.hpp"

#include "conv/reasons.hpp"

namespace kestrin_python {

using kestrin::Error;

std::string_view reason(Error error, Conversion conversion, const kestrin::LatLon& position,
                        const kestrin::GridPoint& point) {
    if (error == Error::none) return "";
    switch (conversion) {
    case Conversion::to_grid:
    case Conversion::to_mgrs:
        // A position is checked first, then projected, then (for MGRS) put
        // in its cell; a grid position beyond the UTM eastings or northings
        // is beyond the MGRS grid.
        if (error == Error::not_finite || error == Error::latitude || error == Error::longitude)
            return conv::position_reason(error, position, false);
        if (conversion == Conversion::to_mgrs) {
            if (error == Error::easting || error == Error::northing) return conv::mgrs_reason(Error::mgrs_range);
            if (error != Error::forced_zone_on_cap && error != Error::far_from_meridian && error != Error::outside_cap)
                return conv::mgrs_reason(error);
        }
        return conv::forward_reason(error);
    case Conversion::from_grid:
        return conv::reverse_reason(error, point);
    case Conversion::from_mgrs:
        return error == Error::not_finite ? conv::no_value_reason : conv::mgrs_reason(error);
    }
    return conv::no_value_reason;
}

}  // namespace kestrin_python
