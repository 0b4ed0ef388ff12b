// Writes the exact data the accuracy test compares the projection with, to
// standard output. Built and run by make_accuracy_data.sh; needs
// GeographicLib, which the program itself never uses.
//
// Positions: a regular grid (every 2 degrees of latitude from -80 to 84,
// thirteen offsets from the central meridian from -3 to 2.999999) and
// pseudo-random positions from a fixed seed (latitude in [-80, 84], offset
// in [-3, 3)), each in a zone picked over all 60. For each one:
//   - TransverseMercatorExact::UTM() about the zone's central meridian:
//     easting + 500000, northing without a false northing, point scale;
//   - the MGRS reference at metre precision (GeographicLib truncates to
//     the metre), only where GeographicLib's standard zone is the zone of
//     the longitude (no Norway or Svalbard exception, no UPS) and the
//     position is at least a metre from every 100 km line, so that rounding
//     instead of truncating cannot change the square; "-" elsewhere.
#include <GeographicLib/MGRS.hpp>
#include <GeographicLib/TransverseMercatorExact.hpp>
#include <GeographicLib/UTMUPS.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

namespace {

constexpr double zone_width = 6.0;
constexpr double false_easting = 500000.0;
constexpr double square = 100000.0;  // MGRS 100 km square, metres
constexpr double margin = 1.0;       // metres kept from a 100 km line
constexpr int metre_precision = 5;
constexpr std::uint64_t seed = 20240611;
// The generator from a seed; given the constant one, the same fixtures on
// every run.
std::mt19937_64 fixed_bits(std::uint64_t from) { return std::mt19937_64(from); }
constexpr int random_positions = 4000;

int zone_of(double lon) { return static_cast<int>(std::floor(lon / zone_width)) + 31; }
double central_meridian(int zone) { return zone * zone_width - 183.0; }

double distance_to_line(double metres) {
    const double within = metres - square * std::floor(metres / square);
    return std::fmin(within, square - within);
}

// A uniform double in [0, 1) from the 53 high bits; std::mt19937_64 is the
// same everywhere, unlike the standard distributions.
double unit(std::mt19937_64& bits) { return static_cast<double>(bits() >> 11) * 0x1p-53; }

void write_position(double lat, double lon) {
    const int zone = zone_of(lon);
    double x = 0;
    double y = 0;
    double gamma = 0;
    double k = 0;
    GeographicLib::TransverseMercatorExact::UTM().Forward(central_meridian(zone), lat, lon, x, y, gamma, k);
    const double easting = x + false_easting;
    const double northing = y;

    std::string mgrs;  // empty: none recorded
    if (GeographicLib::UTMUPS::StandardZone(lat, lon) == zone && distance_to_line(easting) >= margin &&
        distance_to_line(northing) >= margin) {
        // South of the equator GeographicLib adds a false northing of
        // 10000 km: 100 squares, 5 cycles of the 20 row letters, so its
        // letters and digits are those of the northing without it.
        int utm_zone = 0;
        bool northp = false;
        double ux = 0;
        double uy = 0;
        GeographicLib::UTMUPS::Forward(lat, lon, utm_zone, northp, ux, uy, gamma, k);
        try {
            GeographicLib::MGRS::Forward(utm_zone, northp, ux, uy, lat, metre_precision, mgrs);
        } catch (const GeographicLib::GeographicErr&) {
            mgrs.clear();  // a band GeographicLib judges inconsistent near its edge
        }
    }
    std::printf("%.17g\t%.17g\t%.17g\t%.17g\t%.17g\t%s\n", lat, lon, easting, northing, k,
                mgrs.empty() ? "-" : mgrs.c_str());
}

}  // namespace

int main() {
    std::printf(
        "# Exact transverse Mercator of WGS 84 (GeographicLib %s TransverseMercatorExact::UTM,\n"
        "# k0 0.9996) and MGRS::Forward at metre precision, made by tools/make_accuracy_data.sh.\n"
        "# latitude\tlongitude\teasting (+500000)\tnorthing (no false northing)\tscale\tMGRS or -\n",
        GEOGRAPHICLIB_VERSION_STRING);

    const double offsets[] = {-3.0, -2.5, -2.0, -1.5, -1.0, -0.5, 0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 2.999999};
    int next_zone = 0;
    for (int lat = -80; lat <= 84; lat += 2) {
        for (const double offset : offsets) {
            next_zone = (next_zone + 7) % 60;  // 7 is prime to 60: every zone in turn
            write_position(lat, central_meridian(next_zone + 1) + offset);
        }
    }

    std::mt19937_64 bits = fixed_bits(seed);
    for (int i = 0; i < random_positions;) {
        const double lat = -80.0 + 164.0 * unit(bits);
        const int zone = 1 + static_cast<int>(bits() % 60);
        const double lon = central_meridian(zone) + (-3.0 + 6.0 * unit(bits));
        if (zone_of(lon) != zone) {
            continue;  // the sum rounded onto the next zone's edge
        }
        write_position(lat, lon);
        ++i;
    }
}
