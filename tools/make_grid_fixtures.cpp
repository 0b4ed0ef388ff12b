// Writes the oracle data of the grid tests, from GeographicLib, into the
// directory named by its one argument. Built and run by
// make_grid_fixtures.sh; the program itself never uses GeographicLib.
//
//   utm_zones.tsv      latitude, longitude, UTMUPS::StandardZone, and the
//                      band letter of the position ("-" outside -80..84).
//   mgrs_forward.tsv   latitude, longitude, then the grid position (zone,
//                      N or S, easting, northing) as UTMUPS::Forward gives
//                      it, then MGRS::Forward at precisions 0 to 5, or
//                      "error" where it throws. Also grid positions made
//                      directly (the ends of the ranges, just below the
//                      lines), with the latitude of their position.
//   mgrs_reverse.tsv   a reference, then MGRS::Reverse: zone, N or S, the
//                      centre's easting and northing, the south-west
//                      corner's, and the precision; or "error".
//   mgrs_squares.tsv   every 100 km square letter pair of every band: for
//                      UTM zones 1 to 6 (all the letter sets) and each band
//                      and column of the zone's set, and for each UPS band
//                      and any column letter, the 100 km row index
//                      (northing / 100 km, false northing included) that
//                      MGRS::Reverse gives for each row letter A..Z, or "-"
//                      where it refuses.
// Coordinates are written with %.17g, so they read back exactly.
#include <GeographicLib/MGRS.hpp>
#include <GeographicLib/UTMUPS.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using GeographicLib::MGRS;
using GeographicLib::UTMUPS;

constexpr std::uint64_t seed = 20250307;
// The generator from a seed; given the constant one, the same fixtures on
// every run.
std::mt19937_64 fixed_bits(std::uint64_t from) { return std::mt19937_64(from); }
constexpr double infinity = std::numeric_limits<double>::infinity();

// A uniform double in [0, 1) from the 53 high bits; std::mt19937_64 is the
// same everywhere, unlike the standard distributions.
double unit(std::mt19937_64& bits) { return static_cast<double>(bits() >> 11) * 0x1p-53; }
double uniform(std::mt19937_64& bits, double low, double high) { return low + (high - low) * unit(bits); }

double below(double x) { return std::nextafter(x, -infinity); }
double above(double x) { return std::nextafter(x, infinity); }

std::FILE* open(const std::string& directory, const char* name) {
    const std::string path = directory + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        std::perror(path.c_str());
        std::exit(2);
    }
    return file;
}

// ---- zones --------------------------------------------------------------

char band_letter(double lat) {
    if (!(lat >= -80 && lat <= 84)) return '-';
    int zone = 0;
    bool northp = false;
    double x = 0;
    double y = 0;
    UTMUPS::Forward(lat, 0.0, zone, northp, x, y, UTMUPS::UTM);
    std::string mgrs;
    MGRS::Forward(zone, northp, x, y, lat, 0, mgrs);
    return mgrs[2];
}

void write_zones(std::FILE* out, std::mt19937_64& bits) {
    static_cast<void>(std::fprintf(out, "# latitude\tlongitude\tstandard zone\tband\n"));
    std::vector<std::pair<double, double>> positions;
    // Every band edge, on both sides, with the exceptions' longitudes.
    const double lons[] = {-180, 3, 21, 179.5};
    for (int edge = -80; edge <= 88; edge += 8) {
        const double lat = edge == 88 ? 84 : edge;
        for (double lon : lons) {
            positions.push_back({lat, lon});
            positions.push_back({below(lat), lon});
            positions.push_back({above(lat), lon});
        }
    }
    // Every exception edge, on both sides of it, in and around the bands.
    const double exception_lons[] = {0, 3, 9, 12, 21, 33, 42};
    const double exception_lats[] = {55.5, 56, 60, 63.999999, 64, 71.5, 72, 80, 83.999999, 84};
    for (double lat : exception_lats) {
        for (double lon : exception_lons) {
            positions.push_back({lat, lon});
            positions.push_back({lat, below(lon)});
            positions.push_back({lat, lon - 1e-9});
        }
    }
    // Every zone edge, both sides, and the meridian's wrapping.
    for (int edge = -180; edge <= 180; edge += 6) {
        positions.push_back({45, static_cast<double>(edge)});
        positions.push_back({-45, below(edge)});
    }
    const double wraps[] = {-0.0, 0.0, -1e-300, 1e-300, 180, -180, 540, -540, 360, -360, 359.99999, 1e6, -1e6, 1e20};
    for (double lon : wraps) positions.push_back({10, lon});
    // Beyond the bands and the caps.
    const double caps[] = {-90, -89.5, below(-80), -80.5, 84.5, 90, 95, -95};
    for (double lat : caps) positions.push_back({lat, 7});
    for (int i = 0; i < 120; ++i) positions.push_back({uniform(bits, -90, 90), uniform(bits, -180, 180)});
    for (int i = 0; i < 40; ++i) positions.push_back({uniform(bits, 54, 84), uniform(bits, -2, 44)});

    for (const auto& [lat, lon] : positions) {
        static_cast<void>(
            std::fprintf(out, "%.17g\t%.17g\t%d\t%c\n", lat, lon, UTMUPS::StandardZone(lat, lon), band_letter(lat)));
    }
}

// ---- forward ------------------------------------------------------------

void write_forward_line(std::FILE* out, double lat, double lon, int zone, bool northp, double x, double y) {
    static_cast<void>(
        std::fprintf(out, "%.17g\t%.17g\t%d\t%c\t%.17g\t%.17g", lat, lon, zone, northp ? 'N' : 'S', x, y));
    for (int precision = 0; precision <= 5; ++precision) {
        std::string mgrs;
        try {
            MGRS::Forward(zone, northp, x, y, lat, precision, mgrs);
        } catch (const GeographicLib::GeographicErr&) {
            mgrs = "error";
        }
        static_cast<void>(std::fprintf(out, "\t%s", mgrs.c_str()));
    }
    static_cast<void>(std::fprintf(out, "\n"));
}

void write_position(std::FILE* out, double lat, double lon) {
    int zone = 0;
    bool northp = false;
    double x = 0;
    double y = 0;
    UTMUPS::Forward(lat, lon, zone, northp, x, y);
    write_forward_line(out, lat, lon, zone, northp, x, y);
}

// A grid position made directly; the latitude is that of the position
// where it has one, else `fallback`.
void write_grid(std::FILE* out, int zone, bool northp, double x, double y, double fallback) {
    double lat = fallback;
    double lon = 0;
    try {
        UTMUPS::Reverse(zone, northp, x, y, lat, lon);
    } catch (const GeographicLib::GeographicErr&) {
        lat = fallback;
        lon = 0;
    }
    write_forward_line(out, lat, lon, zone, northp, x, y);
}

void write_forward(std::FILE* out, std::mt19937_64& bits) {
    static_cast<void>(std::fprintf(
        out, "# latitude\tlongitude\tzone\themisphere\teasting\tnorthing\tMGRS at precision 0\t1\t2\t3\t4\t5\n"));
    // Band edges on both sides, at the central meridian, a zone edge and in
    // between.
    for (int edge = -80; edge <= 84; edge += 8) {
        const double lat = edge == 88 ? 84 : edge;
        for (double lon : {3.0, 5.999999, 7.3, -177.0, -114.0000001}) {
            write_position(out, lat, lon);
            write_position(out, below(lat), lon);
            write_position(out, above(lat), lon);
        }
    }
    for (double lon : {3.0, 0.5, -60.0}) {
        write_position(out, 84, lon);
        write_position(out, below(84), lon);
        write_position(out, above(84), lon);
    }
    // Zone edges, both sides.
    for (int edge = -180; edge < 180; edge += 6) {
        const double lat = -70 + (edge + 180) * 0.4;
        write_position(out, lat, edge);
        write_position(out, lat, below(edge));
    }
    // The exceptions, their edges and inside them.
    const double exception_lats[] = {56, 59.9, below(64), 64, 72, 78.5, below(84)};
    const double exception_lons[] = {0, below(3), 3, 6.5, below(9), 9, below(12), 12, 20.9, 21, 32.9, 33, 41.99, 42};
    for (double lat : exception_lats) {
        for (double lon : exception_lons) write_position(out, lat, lon);
    }
    // The equator from both sides.
    const double equator[] = {0.0, -0.0, 1e-300, -1e-300, 1e-15, -1e-15, 1e-14, -1e-14, 1e-9, -1e-9, 1e-5, -1e-5};
    for (double lat : equator) {
        for (double lon : {3.0, 0.7, 9.0, 5.4}) write_position(out, lat, lon);
    }
    // The seams at 84N and 80S, and the caps' meridians and poles.
    for (double lon : {0.0, -0.0, 180.0, -180.0, 90.0, -90.0, 45.0, 135.0, -135.0, 17.0}) {
        for (double lat :
             {84.0, below(84), above(84), 85.0, 89.9, 90.0, -80.0, above(-80), below(-80), -80.5, -89.9, -90.0}) {
            write_position(out, lat, lon);
        }
    }
    // Random positions over the globe, in the exceptions and on the caps.
    for (int i = 0; i < 260; ++i) write_position(out, uniform(bits, -80, 84), uniform(bits, -180, 180));
    for (int i = 0; i < 60; ++i) write_position(out, uniform(bits, 56, 64), uniform(bits, 0, 15));
    for (int i = 0; i < 60; ++i) write_position(out, uniform(bits, 72, 84), uniform(bits, -3, 45));
    for (int i = 0; i < 70; ++i) write_position(out, uniform(bits, 84, 90), uniform(bits, -180, 180));
    for (int i = 0; i < 70; ++i) write_position(out, uniform(bits, -90, -80), uniform(bits, -180, 180));

    // Grid positions on and just below the 100 km lines: easting and
    // northing exactly on a line, one ulp below it (which the micrometre
    // truncation puts back on the line), a micrometre and a metre below.
    for (int zone : {31, 32}) {
        for (double line : {200000.0, 500000.0, 800000.0}) {
            for (double x : {line, below(line), line - 1e-6, line - 1.0}) write_grid(out, zone, true, x, 4700000.0, 0);
        }
        // The 2000 km row cycle and the lines around it, north and south.
        for (double line : {2000000.0, 4000000.0, 5000000.0, 6000000.0, 8000000.0}) {
            for (double y : {line, below(line), line - 1e-6, line - 1.0}) {
                write_grid(out, zone, true, 555555.5, y, 0);
                write_grid(out, zone, false, 444444.4, y, 0);
            }
        }
    }
    // The ends of the UTM ranges, and the hemispheres folded.
    const struct {
        int zone;
        bool northp;
        double x, y, fallback;
    } ends[] = {
        {31, true, 100000.0, 10.0, 0},
        {31, true, below(100000.0), 10.0, 0},
        {31, true, 900000.0, 10.0, 0},
        {31, true, below(900000.0), 10.0, 0},
        {31, true, above(900000.0), 10.0, 0},
        {31, true, 500000.0, 0.0, 0},
        {31, true, 500000.0, -0.0, 0},
        {31, true, 500000.0, -1e-9, -1e-14},
        {31, true, 500000.0, -1e-9, -1e-8},
        {31, true, 500000.0, -250000.0, -2.26},
        {31, true, 500000.0, -9000000.0, -81.1},
        {31, true, 500000.0, below(-9000000.0), -81.1},
        {31, true, 500000.0, 9500000.0, 85.5},
        {31, true, 500000.0, below(9500000.0), 85.5},
        {31, true, 500000.0, 9400000.0, 84.5},
        {31, false, 500000.0, 10000000.0, -1e-15},
        {31, false, 500000.0, 10000000.0, -1e-9},
        {31, false, 500000.0, below(10000000.0), -1e-9},
        {31, false, 500000.0, 10000000.1, 1e-6},
        {31, false, 500000.0, 10250000.0, 2.26},
        {31, false, 500000.0, 1000000.0, -81.1},
        {31, false, 500000.0, below(1000000.0), -81.1},
        {31, false, 500000.0, 19500000.0, 85.5},
        {31, false, 500000.0, 19499999.0, 85.5},
        // UPS ends: north [1300, 2700) km, south [800, 3200) km.
        {0, true, 1300000.0, 2000000.0, 85},
        {0, true, below(1300000.0), 2000000.0, 85},
        {0, true, 2700000.0, 2000000.0, 85},
        {0, true, below(2700000.0), 2000000.0, 85},
        {0, true, 2000000.0, 1300000.0, 85},
        {0, true, 2000000.0, 2700000.0, 85},
        {0, true, 2000000.0, below(2000000.0), 85},
        {0, true, below(2000000.0), 2000000.0, 85},
        {0, false, 800000.0, 2000000.0, -85},
        {0, false, below(800000.0), 2000000.0, -85},
        {0, false, 3200000.0, 2000000.0, -85},
        {0, false, below(3200000.0), 2000000.0, -85},
        {0, false, 2000000.0, 800000.0, -85},
        {0, false, 2000000.0, 3200000.0, -85},
        {0, false, 2000000.0, below(2000000.0), -85},
        {0, false, below(2000000.0), 2000000.0, -85},
    };
    for (const auto& e : ends) write_grid(out, e.zone, e.northp, e.x, e.y, e.fallback);
    // Latitudes given with the grid position: bands that have no square at
    // the northing (or do, at a band's edge rows), NaN, and UPS, which
    // ignores the latitude.
    const struct {
        int zone;
        bool northp;
        double x, y, lat;
    } given[] = {
        {31, true, 500000.0, 4700000.0, 30.0},   {31, false, 500000.0, 5000000.0, 1.0},
        {31, false, 500000.0, 5000000.0, -36.0}, {31, true, 500000.0, 7099000.0, 65.0},
        {32, true, 500000.0, 7099000.0, 63.5},   {32, true, 150000.0, 7099000.0, 63.5},
        {32, true, 150000.0, 7099000.0, 64.5},   {32, true, 450000.0, 7099000.0, 64.5},
        {32, true, 250000.0, 7999000.0, 71.9},   {32, true, 250000.0, 8001000.0, 72.1},
        {32, true, 450000.0, 8001000.0, 71.9},   {31, true, 500000.0, 100.0, 1e-20},
        {31, true, 500000.0, 100.0, -0.5},       {31, false, 500000.0, 9999000.0, 0.5},
        {31, false, 500000.0, 9999000.0, 1e-15}, {31, true, 500000.0, 4700000.0, std::nan("")},
        {0, true, 2000000.0, 2000000.0, 12.0},   {0, false, 2000000.0, 2000000.0, std::nan("")},
    };
    for (const auto& g : given) write_forward_line(out, g.lat, 0.0, g.zone, g.northp, g.x, g.y);
}

// ---- reverse ------------------------------------------------------------

void write_reverse_line(std::FILE* out, const std::string& mgrs) {
    int zone = 0;
    int precision = 0;
    int zone2 = 0;
    int precision2 = 0;
    bool northp = false;
    bool northp2 = false;
    double x = 0;
    double y = 0;
    double x0 = 0;
    double y0 = 0;
    try {
        MGRS::Reverse(mgrs, zone, northp, x, y, precision, true);
        MGRS::Reverse(mgrs, zone2, northp2, x0, y0, precision2, false);
    } catch (const GeographicLib::GeographicErr&) {
        static_cast<void>(std::fprintf(out, "%s\terror\n", mgrs.c_str()));
        return;
    }
    static_cast<void>(std::fprintf(out, "%s\t%d\t%c\t%.17g\t%.17g\t%.17g\t%.17g\t%d\n", mgrs.c_str(), zone,
                                   northp ? 'N' : 'S', x, y, x0, y0, precision));
}

void write_reverse(std::FILE* out, std::mt19937_64& bits) {
    static_cast<void>(
        std::fprintf(out,
                     "# reference\tzone\themisphere\tcentre easting\tcentre northing\tcorner easting\tcorner northing\t"
                     "precision (or: error)\n"));
    // References of random positions, at every precision, UTM and UPS.
    for (int i = 0; i < 180; ++i) {
        const double lat =
            i < 120 ? uniform(bits, -80, 84) : (i < 150 ? uniform(bits, 84, 90) : uniform(bits, -90, -80));
        const double lon = uniform(bits, -180, 180);
        int zone = 0;
        bool northp = false;
        double x = 0;
        double y = 0;
        UTMUPS::Forward(lat, lon, zone, northp, x, y);
        std::string mgrs;
        MGRS::Forward(zone, northp, x, y, lat, i % 6, mgrs);
        write_reverse_line(out, mgrs);
    }
    // Forms and letters that exist, and many that do not.
    const char* const references[] = {
        "32TLR3420077664",
        "32tlr3420077664",
        "32TLr3420077664",
        "4QFJ1234567890",
        "04QFJ1234567890",
        "004QFJ12345678",
        "31NEA0000000000",
        "31NAA",
        "31NZA",
        "31NHA",
        "31NJA",
        "32NJF",
        "33NZA",
        "33NRA",
        "31MEV9999999999",
        "31NEV",
        "31MEA",
        "32NNE",
        "32MNE",
        "31CEM0000029576",
        "31CEA",
        "31XEV",
        "31XEF",
        "32XMF",
        "32XNF",
        "34XEF",
        "36XVF",
        "31VEJ",
        "32VLJ",
        "32VMJ",
        "32VKJ",
        "32WNS",
        "32WNT",
        "32WMT",
        "31WEN",
        "60XWG",
        "1CAM",
        "01CAM",
        "60CVL",
        "0TLR",
        "00TLR",
        "61NEA",
        "99NEA",
        "TLR",
        "32ALR",
        "32BLR",
        "32YLR",
        "32ZLR",
        "32ILR",
        "32OLR",
        "32TIR",
        "32TOR",
        "32TLI",
        "32TLO",
        "32TLW",
        "32TLZ",
        "31NSA",
        "32NAA",
        "33NJA",
        "32TL",
        "32TLR1",
        "32TLR123",
        "32TLR12a4",
        "32TLR1-34",
        "32TLR1234567890",
        "32TLR+1234",
        "AAN",
        "AJN",
        "AZN",
        "AZA",
        "AZZ",
        "AJA",
        "BAN",
        "BRN",
        "BSN",
        "BAZ",
        "BDN",
        "BCA",
        "ANZ",
        "YRH",
        "YZH",
        "YAH",
        "YRA",
        "YRP",
        "YRQ",
        "ZAH",
        "ZJH",
        "ZKH",
        "ZAP",
        "ZDH",
        "ZAH0000000000",
        "ZGC4000000000",
        "YZG9999999999",
        "BAN0000000000",
        "AZN9999999999",
        "ZA",
        "0ZAH",
        "31ZAH",
        "CAN",
        "XAA",
        "31DEK",
        "31DEL",
        "31DEM",
        "31DEN",
        "31DEF",
        "31EEP",
        "31EEQ",
        "31HEA",
        "31PEA",
        "32PNA",
        "32PNV",
        "32NNV",
        "31PEV",
        "31QEH",
        "31REJ",
        "31REK",
        "31TEJ",
        "31UEP",
        "31UEQ",
        "31WDM",
        "31WDN",
        "31WEM",
        "32WNM",
        "32VNL",
        "32VPL",
        "33VVK",
        "33WVK",
        "32WPM",
        "33WWL",
        "31XEB",
        "31XEA",
        "31XEL",
        "31XEM",
    };
    for (const char* mgrs : references) write_reverse_line(out, mgrs);
}

// ---- squares ------------------------------------------------------------

int row_index(const std::string& mgrs) {
    int zone = 0;
    int precision = 0;
    bool northp = false;
    double x = 0;
    double y = 0;
    try {
        MGRS::Reverse(mgrs, zone, northp, x, y, precision, false);
    } catch (const GeographicLib::GeographicErr&) {
        return -1;
    }
    return static_cast<int>(std::floor(y / 100000.0));
}

void write_squares_line(std::FILE* out, const std::string& zone_band, char column) {
    static_cast<void>(std::fprintf(out, "%s\t%c", zone_band.c_str(), column));
    for (char row = 'A'; row <= 'Z'; ++row) {
        const int index = row_index(zone_band + column + row);
        if (index < 0) {
            static_cast<void>(std::fprintf(out, "\t-"));
        } else {
            static_cast<void>(std::fprintf(out, "\t%d", index));
        }
    }
    static_cast<void>(std::fprintf(out, "\n"));
}

void write_squares(std::FILE* out) {
    static_cast<void>(std::fprintf(
        out, "# zone and band\tcolumn\t100 km row index of the square of row letter A\tB\t...\tZ (- none)\n"));
    const char* const column_sets[] = {"ABCDEFGH", "JKLMNPQR", "STUVWXYZ"};
    for (int zone = 1; zone <= 6; ++zone) {
        for (char band : std::string("CDEFGHJKLMNPQRSTUVWX")) {
            char zone_band[4];
            static_cast<void>(std::snprintf(zone_band, sizeof zone_band, "%02d%c", zone, band));
            for (char column : std::string(column_sets[(zone - 1) % 3])) write_squares_line(out, zone_band, column);
        }
    }
    for (char band : std::string("ABYZ")) {
        for (char column = 'A'; column <= 'Z'; ++column) write_squares_line(out, std::string(1, band), column);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        static_cast<void>(std::fprintf(stderr, "usage: make_grid_fixtures DIRECTORY\n"));
        return 2;
    }
    const std::string directory = argv[1];
    std::mt19937_64 bits = fixed_bits(seed);
    std::FILE* zones = open(directory, "utm_zones.tsv");
    write_zones(zones, bits);
    std::FILE* forward = open(directory, "mgrs_forward.tsv");
    write_forward(forward, bits);
    std::FILE* reverse = open(directory, "mgrs_reverse.tsv");
    write_reverse(reverse, bits);
    std::FILE* squares = open(directory, "mgrs_squares.tsv");
    write_squares(squares);
    for (std::FILE* file : {zones, forward, reverse, squares}) {
        if (std::fclose(file) != 0) {
            std::perror("make_grid_fixtures");
            return 2;
        }
    }
    return 0;
}
