// A program whose own code lives in namespaces projection and grid, with
// functions of the names and signatures a geodesy program would choose,
// linked statically with kestrin: the link must succeed and each call reach
// its own definition.
#include <kestrin/kestrin.hpp>

#include <cstdint>
#include <cstdio>
#include <optional>

namespace projection {

// This program's zones: 6 degrees wide from 180 degrees west, numbered from 0.
std::optional<std::int32_t> zone_of(double longitude) { return static_cast<std::int32_t>((longitude + 180.0) / 6.0); }

}  // namespace projection

namespace grid {

// This program's zone of a position: its own, whatever the latitude.
int standard_zone(double latitude, double longitude) {
    (void)latitude;
    return projection::zone_of(longitude).value_or(-1);
}

}  // namespace grid

int main() {
    const double latitude = 45.0;
    const double longitude = 7.0;
    // The library's zones: the dialogue's (from the longitude alone) and the
    // standard one, through the functions that use its own zone_of and
    // standard_zone inside.
    kestrin::DialogueGrid dialogue{};
    int standard = 0;
    if (kestrin::dialogue_forward(latitude, longitude, dialogue) != kestrin::Error::none ||
        kestrin::standard_zone(latitude, longitude, standard) != kestrin::Error::none) {
        std::fprintf(stderr, "the library fails on (%g, %g)\n", latitude, longitude);
        return 1;
    }
    const int own = grid::standard_zone(latitude, longitude);
    std::printf("own zone %d, dialogue zone %d, standard zone %d\n", own, dialogue.zone, standard);
    // The program's numbering is one below the library's: 31 and 32 at 7 degrees east.
    return own == dialogue.zone - 1 && dialogue.zone == standard ? 0 : 1;
}
