#include "dialogue/calc_kestrin.hpp"

#include <string_view>

namespace dialogue {

namespace {

constexpr double northern_limit = 84.0;
constexpr double southern_limit = -80.0;
constexpr std::string_view too_far_north = " Trop au Nord ";
constexpr std::string_view too_far_south = " Trop au Sud ";

}  // namespace

projection::UtmResult CALC_KESTRIN(console::Console& console, double longitude, double latitude) {
    // Refused before anything else can fail, whatever the longitude; both
    // limits themselves convert, and a NaN passes on to have no band.
    if (latitude > northern_limit) {
        console.STOP_RUN(too_far_north);
    }
    if (latitude < southern_limit) {
        console.STOP_RUN(too_far_south);
    }
    return projection::dialogue_utm(longitude, latitude);
}

}  // namespace dialogue
