#include "dialogue/calc_kestrin.hpp"

#include "kestrin/utmups.hpp"

#include <string_view>

namespace dialogue {

namespace {

constexpr double northern_limit = kestrin::utm_north_limit;
constexpr double southern_limit = kestrin::utm_south_limit;
constexpr std::string_view too_far_north = " Trop au Nord ";
constexpr std::string_view too_far_south = " Trop au Sud ";

}  // namespace

kestrin::projection::UtmResult CALC_KESTRIN(console::Console& console, double longitude, double latitude) {
    // Refused before anything else can fail, whatever the longitude; both
    // limits themselves convert, and a NaN passes on to have no band.
    if (latitude > northern_limit) {
        console.STOP_RUN(too_far_north);
    }
    if (latitude < southern_limit) {
        console.STOP_RUN(too_far_south);
    }
    return kestrin::projection::dialogue_utm(latitude, longitude);
}

}  // namespace dialogue
