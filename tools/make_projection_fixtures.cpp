// Writes the exact data the projection tests compare kestrin-conv's
// projections with, to standard output. Built and run by
// make_projection_fixtures.sh; needs GeographicLib, which the program
// itself never uses.
//
//   make_projection_fixtures tm   the exact transverse Mercator
//                                 (TransverseMercatorExact::UTM, k0 0.9996)
//                                 about a central meridian at 0: latitude,
//                                 longitude offset, x, y, convergence, scale;
//   make_projection_fixtures ups  the polar stereographic of the caps
//                                 (PolarStereographic::UPS, k0 0.994): cap
//                                 (N or S), latitude, longitude, x, y,
//                                 convergence, scale.
//
// The points are the hard places, then pseudo-random ones from a fixed
// seed. Transverse Mercator: every 4 degrees of latitude from -80 to 84
// (and the equator, the limits, the pole) at offsets out to 40 degrees,
// the forced-zone limit; the wide zones (32V out to 6 degrees west at 56..64
// north, the Svalbard zones out to 9 degrees at 72..84 north); tiny
// values. Polar stereographic: both caps from a little beyond their seams
// (83.5 north, 79.5 south) to the poles, the seams themselves, the poles,
// the meridians 0, 90, 180 and their opposites.
#include <GeographicLib/PolarStereographic.hpp>
#include <GeographicLib/TransverseMercatorExact.hpp>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

constexpr std::uint64_t seed = 20260103;
// The generator from a seed; given the constant one, the same fixtures on
// every run.
std::mt19937_64 fixed_bits(std::uint64_t from) { return std::mt19937_64(from); }
constexpr double forced_zone_limit = 40.0;  // degrees from the central meridian

// A uniform double in [low, high) from the 53 high bits; std::mt19937_64 is
// the same everywhere, unlike the standard distributions.
double uniform(std::mt19937_64& bits, double low, double high) {
    return low + (high - low) * (static_cast<double>(bits() >> 11) * 0x1p-53);
}

void write_tm(double latitude, double offset) {
    double x = 0;
    double y = 0;
    double gamma = 0;
    double k = 0;
    GeographicLib::TransverseMercatorExact::UTM().Forward(0.0, latitude, offset, x, y, gamma, k);
    std::printf("%.17g\t%.17g\t%.17g\t%.17g\t%.17g\t%.17g\n", latitude, offset, x, y, gamma, k);
}

void write_ups(bool north, double latitude, double longitude) {
    double x = 0;
    double y = 0;
    double gamma = 0;
    double k = 0;
    GeographicLib::PolarStereographic::UPS().Forward(north, latitude, longitude, x, y, gamma, k);
    std::printf("%s\t%.17g\t%.17g\t%.17g\t%.17g\t%.17g\t%.17g\n", north ? "N" : "S", latitude, longitude, x, y, gamma,
                k);
}

void transverse_mercator() {
    std::printf(
        "# Exact transverse Mercator of WGS 84 (GeographicLib %s TransverseMercatorExact::UTM, k0 0.9996),\n"
        "# central meridian 0, made by tools/make_projection_fixtures.sh.\n"
        "# latitude\tlongitude offset\tx (no false easting)\ty (no false northing)\tconvergence\tscale\n",
        GEOGRAPHICLIB_VERSION_STRING);
    const double offsets[] = {0.0, 0.5, 1.0, 2.0, 3.0, 4.5, 6.0, 7.5, 9.0, 12.0, 15.0, 18.0, 24.0, 30.0, 35.0, 40.0};
    const double latitudes[] = {-80.0, -79.999999, -0.000001, 0.0, 0.000001, 83.999999, 84.0, 89.0, 90.0};
    for (const double offset : offsets) {
        for (int latitude = -80; latitude <= 84; latitude += 4) {
            write_tm(latitude, offset);
            if (offset != 0.0) write_tm(latitude + 2, -offset);
        }
        for (const double latitude : latitudes) write_tm(latitude, offset);
    }
    // The smallest values and a point just off the central meridian.
    write_tm(1e-9, 1e-9);
    write_tm(-1e-9, -1e-9);
    write_tm(45.0, 1e-12);
    write_tm(45.0, -1e-12);

    std::mt19937_64 bits = fixed_bits(seed);
    // 32V: 3 to 12 east about 9 east, 56 to 64 north.
    for (int i = 0; i < 150; ++i) write_tm(uniform(bits, 56.0, 64.0), uniform(bits, -6.0, 3.0));
    // 31X to 37X: 9 degrees wide about 3 and 39 east, 12 about 15 and 27.
    for (int i = 0; i < 150; ++i) write_tm(uniform(bits, 72.0, 84.0), uniform(bits, -9.0, 9.0));
    // Every standard zone, then forced zones out to the limit.
    for (int i = 0; i < 600; ++i) write_tm(uniform(bits, -80.0, 84.0), uniform(bits, -3.0, 3.0));
    for (int i = 0; i < 400; ++i) {
        write_tm(uniform(bits, -80.0, 84.0), uniform(bits, -forced_zone_limit, forced_zone_limit));
    }
}

void polar_stereographic() {
    std::printf(
        "# Universal polar stereographic of WGS 84 (GeographicLib %s PolarStereographic::UPS, k0 0.994),\n"
        "# no false easting or northing, made by tools/make_projection_fixtures.sh.\n"
        "# cap\tlatitude\tlongitude\tx\ty\tconvergence\tscale\n",
        GEOGRAPHICLIB_VERSION_STRING);
    const double longitudes[] = {-180.0, -135.0, -90.0, -45.0, -1e-9, 0.0,   1e-9,  30.0,
                                 45.0,   90.0,   135.0, 179.0, 180.0, 360.0, -540.0};
    const double north_latitudes[] = {83.5, 83.999999, 84.0, 84.000001, 85.0, 87.5, 89.0, 89.9, 89.999999, 90.0};
    for (const double longitude : longitudes) {
        for (const double latitude : north_latitudes) write_ups(true, latitude, longitude);
    }
    const double south_latitudes[] = {-79.5, -79.999999, -80.0, -80.000001, -82.0,
                                      -85.0, -88.0,      -89.9, -89.999999, -90.0};
    for (const double longitude : longitudes) {
        for (const double latitude : south_latitudes) write_ups(false, latitude, longitude);
    }
    std::mt19937_64 bits = fixed_bits(seed);
    for (int i = 0; i < 250; ++i) write_ups(true, uniform(bits, 83.5, 90.0), uniform(bits, -180.0, 180.0));
    for (int i = 0; i < 250; ++i) write_ups(false, uniform(bits, -90.0, -79.5), uniform(bits, -180.0, 180.0));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "tm") == 0) {
        transverse_mercator();
    } else if (argc == 2 && std::strcmp(argv[1], "ups") == 0) {
        polar_stereographic();
    } else {
        static_cast<void>(std::fprintf(stderr, "usage: make_projection_fixtures tm|ups\n"));
        return 2;
    }
}
