/*
 * Turns an error into a printable name, using the enum's value as the index into a fixed table.
 */
#include "kestrin/error.hpp"

#include <array>
#include <string_view>

namespace kestrin {

namespace {

// In the order of the enum.
constexpr std::array<std::string_view, 20> names = {
    "none",      "not_finite",  "latitude", "longitude",   "zone",        "forced_zone_on_cap", "far_from_meridian",
    "easting",   "northing",    "band",     "outside_utm", "outside_cap", "precision",          "mgrs_syntax",
    "mgrs_band", "mgrs_column", "mgrs_row", "mgrs_square", "mgrs_digits", "mgrs_range",
};
// Stops the build when the table and the enum's last value disagree in length; two swapped names
// would still pass.
static_assert(static_cast<std::size_t>(Error::mgrs_range) + 1 == names.size());

}  // namespace

std::string_view error_name(Error error) noexcept {
    // A negative value would become a huge index here, so it too ends as "unknown".
    const auto index = static_cast<std::size_t>(error);
    return index < names.size() ? names[index] : std::string_view{"unknown"};
}

}  // namespace kestrin
