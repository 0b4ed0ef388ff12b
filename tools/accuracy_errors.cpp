// Writes, for every position of tests/data/accuracy.tsv, how far our easting
// and northing lie from the exact transverse Mercator recorded there, for
// the accuracy picture that make_pictures.sh draws. Built and run by
// make_pictures.sh against the program's own core library.
//
// Usage: accuracy_errors < tests/data/accuracy.tsv > errors.tsv
// Output, one line per position, tab-separated:
//   offset from the central meridian (degrees), latitude (degrees),
//   easting error, northing error (micrometres, ours minus exact)
// and on standard error the count and the largest errors, in metres.
#include "projection/utm.hpp"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

namespace {

constexpr double micrometres_per_metre = 1e6;

// Zones as the projection numbers them: 6 degrees wide, zone 31 from the
// Greenwich meridian eastward.
constexpr double zone_width = 6.0;
constexpr int greenwich_zone = 31;

double central_meridian(int zone) { return (zone - greenwich_zone) * zone_width + zone_width / 2; }

}  // namespace

int main() {
    std::size_t count = 0;
    double worst_easting = 0;
    double worst_northing = 0;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.empty() || line.front() == '#') continue;
        std::istringstream fields(line);
        double latitude = 0;
        double longitude = 0;
        double easting = 0;
        double northing = 0;
        if (!(fields >> latitude >> longitude >> easting >> northing)) {
            static_cast<void>(std::fprintf(stderr, "accuracy_errors: unreadable line: %s\n", line.c_str()));
            return 1;
        }
        const kestrin::projection::UtmResult ours = kestrin::projection::dialogue_utm(latitude, longitude);
        const double easting_error = ours.easting - easting;
        const double northing_error = ours.northing - northing;
        worst_easting = std::fmax(worst_easting, std::fabs(easting_error));
        worst_northing = std::fmax(worst_northing, std::fabs(northing_error));
        ++count;
        std::printf("%.7f\t%.7f\t%.6g\t%.6g\n", longitude - central_meridian(ours.zone), latitude,
                    easting_error * micrometres_per_metre, northing_error * micrometres_per_metre);
    }
    static_cast<void>(std::fprintf(stderr, "%zu positions: largest easting error %.3g m, northing %.3g m\n", count,
                                   worst_easting, worst_northing));
    return count > 0 ? 0 : 1;
}
