/*
 * Gives the lengths of one degree of latitude and of longitude at a given latitude, from the
 * ellipsoid's two radii of curvature.
 */
#include "kestrin/ellipsoid.hpp"

#include "projection/elementary.hpp"
#include "projection/wgs84.hpp"

#include <cmath>

namespace kestrin {

DegreeLengths degree_lengths(double latitude) noexcept {
    namespace ell = projection::ellipsoid;
    namespace elem = projection::elementary;
    const double phi = latitude * ell::radians_per_degree;
    const double s = elem::sin(phi);
    const double w = 1.0 - ell::eccentricity_squared * s * s;
    const double meridian =
        ell::semi_major_axis * (1.0 - ell::eccentricity_squared) / (w * std::sqrt(w)) * ell::radians_per_degree;
    // The cosine shrinks the parallel towards the poles; fabs keeps the length from turning
    // negative if it falls below zero.
    const double parallel = ell::semi_major_axis / std::sqrt(w) * std::fabs(elem::cos(phi)) * ell::radians_per_degree;
    return {meridian, parallel};
}

}  // namespace kestrin
