/// \file
/// The conventions of the kestrin dialogue, for the front ends that show its
/// table: Redfearn's series of the transverse Mercator, zones from the
/// longitude alone (no exceptions), no false northing (negative south of the
/// equator), and its eight fixed-width texts, UTM and MGRS at kilometre,
/// hectometre, decametre and metre, each number rounded (halves away from
/// zero) and asterisks across a field that does not fit.
///
/// \verbatim
///   45, 7  ->  32T 0342369 4984896   32T LQ 42369 84896   -94 mm/km
/// \endverbatim
///
/// Accuracy: Redfearn's series to the eighth power of the longitude
/// difference; within 0.01 mm of the exact transverse Mercator across every
/// zone from 80S to 84N, the scale within 1e-8.
#pragma once

#include "kestrin/error.hpp"
#include "kestrin/export.hpp"

#include <array>
#include <cstdint>

namespace kestrin {

/// A position in the dialogue's grid.
struct DialogueGrid {
    int zone;         ///< floor(longitude / 6) + 31: 1..60, 61 at 180 degrees
    char band;        ///< C..X
    double easting;   ///< metres, false easting 500000 included
    double northing;  ///< metres from the equator, negative south of it
    double scale;     ///< point scale factor
};

/// The dialogue's grid position of (latitude, longitude): latitude in
/// [-80, 84] (both limits included; Error::outside_utm beyond), longitude
/// in [-180, 180] (Error::longitude beyond), Error::not_finite for NaN.
[[nodiscard]] KESTRIN_API Error dialogue_forward(double latitude, double longitude, DialogueGrid& out) noexcept;

/// The eight texts, blank-filled, exactly as the dialogue prints them.
struct DialogueTexts {
    std::array<char, 13> utm_km;    ///< UTM, kilometre: "32T 0342 4985"
    std::array<char, 15> utm_hm;    ///< UTM, hectometre: "32T 03424 49849"
    std::array<char, 17> utm_dam;   ///< UTM, decametre: "32T 034237 498490"
    std::array<char, 19> utm_m;     ///< UTM, metre: "32T 0342369 4984896"
    std::array<char, 12> mgrs_km;   ///< MGRS, kilometre: "32T LQ 42 85"
    std::array<char, 14> mgrs_hm;   ///< MGRS, hectometre: "32T LQ 424 849"
    std::array<char, 16> mgrs_dam;  ///< MGRS, decametre: "32T LQ 4237 8490"
    std::array<char, 18> mgrs_m;    ///< MGRS, metre: "32T LQ 42369 84896"
};

/// The meridian convergence at (latitude, longitude) about the central
/// meridian of the dialogue's zone (zone 61, at 180 degrees, has the
/// meridian 183), degrees, from the transverse Mercator of utmups.hpp: the
/// dialogue's series gives none. Same domain and errors as
/// dialogue_forward.
[[nodiscard]] KESTRIN_API Error dialogue_convergence(double latitude, double longitude, double& convergence) noexcept;

/// The texts of a grid position as dialogue_forward gives it.
KESTRIN_API DialogueTexts dialogue_texts(const DialogueGrid& grid) noexcept;

/// The distortion as the dialogue prints it: (scale - 1) * 1e6 rounded to a
/// whole number of mm per km, halves away from zero; INT32_MIN when it has
/// no 32-bit value.
KESTRIN_API std::int32_t dialogue_distortion(double scale) noexcept;

}  // namespace kestrin
