/// \file
/// Why a conversion gave no result. Every function of the API reports
/// through one of these values; none throws. The names are stable English
/// identifiers for programs and logs; a front end says them in its own
/// language.
///
/// \code
/// kestrin::Mgrs ref{};
/// const kestrin::Error e = kestrin::parse_mgrs("32ILR3420077664", ref);
/// // e == kestrin::Error::mgrs_band (no band I); kestrin::error_name(e) == "mgrs_band"
/// \endcode
#pragma once

#include "kestrin/export.hpp"

#include <cstdint>
#include <string_view>

namespace kestrin {

/// Why a conversion gave no result: none when it gave one.
enum class [[nodiscard]] Error : std::uint8_t{
    none = 0,
    not_finite,          ///< an input that is NaN or infinite
    latitude,            ///< a latitude outside [-90, 90] degrees
    longitude,           ///< a longitude outside [-540, 540) degrees (or [-180, 180] for the dialogue's conventions)
    zone,                ///< a zone outside 1..60 (0 for UPS), or a zone choice the call does not take
    forced_zone_on_cap,  ///< a forced UTM zone asked for a position on a polar cap
    far_from_meridian,   ///< more than 40 degrees of longitude from the central meridian of the zone
    easting,             ///< an easting outside the domain of its zone
    northing,            ///< a northing outside the domain of its hemisphere
    band,                ///< the point does not lie in the band letter given
    outside_utm,         ///< the point lies beyond the UTM domain, 80S to 84N
    outside_cap,         ///< a position beyond the UPS domain of its cap (its MGRS squares)
    precision,           ///< a precision outside the range the call supports
    mgrs_syntax,         ///< a text that is not of the form of an MGRS reference
    mgrs_band,           ///< a band letter that is no band of the zone's kind (UTM or UPS)
    mgrs_column,         ///< a 100 km column letter outside the zone's or the cap's set
    mgrs_row,            ///< a 100 km row letter outside the row set
    mgrs_square,         ///< a UTM row letter that names no 100 km square in the band
    mgrs_digits,         ///< digits outside 0 .. 10^precision - 1
    mgrs_range,          ///< a grid position outside the MGRS range of its zone and hemisphere
};

/// A value and the Error of the call that gave it: the form of the
/// functions that return their result instead of writing it through a
/// reference. `value` is meaningful only when `error` is Error::none
/// (except where a function says otherwise, as utmups_forward on
/// Error::easting); it is value-initialised before the call.
///
///     if (const auto utm = kestrin::utmups_forward(45.8326, 6.8652, kestrin::Zone::standard())) use(utm.value);
///     else report(kestrin::error_name(utm.error));
template <typename T>
struct [[nodiscard]] Result {
    T value{};                  ///< the result of the call
    Error error = Error::none;  ///< why there is none, Error::none when there is one

    /// Whether the call gave a result.
    constexpr explicit operator bool() const noexcept { return error == Error::none; }
};

/// The identifier of an error, as in the enum.
/// \param error  any value, named or not
/// \return "none" .. "mgrs_range", or "unknown" for a value outside the enum;
///         the text lives as long as the program
KESTRIN_API std::string_view error_name(Error error) noexcept;

}  // namespace kestrin
