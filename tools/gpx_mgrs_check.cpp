// kestrin-conv's GPX output held to GeographicLib's MGRS (the references
// GeoConvert -m prints), point by point.
//
//   gpx_mgrs_check track N        a GPX track of N points to standard output:
//                                 positions all over the world, the caps too
//   gpx_mgrs_check compare DIGITS kestrin-conv -m -p DIGITS's output of it on
//                                 standard input, each point's cmt against
//                                 GeographicLib's reference at DIGITS digits
//                                 (GeoConvert -m -p DIGITS-5); prints the
//                                 points compared and the disagreements
#include <GeographicLib/MGRS.hpp>
#include <GeographicLib/UTMUPS.hpp>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <random>
#include <string>

namespace {

int track(long n) {
    std::mt19937_64 random(20240714);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same track every run
    std::uniform_real_distribution<double> latitude(-90.0, 90.0);
    std::uniform_real_distribution<double> longitude(-180.0, 180.0);
    std::cout << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"gpx_mgrs_check\">\n"
                 "<trk><name>check</name><trkseg>\n";
    char line[160];
    for (long i = 0; i < n; ++i) {
        const double lat = latitude(random);  // in this order on every compiler
        const double lon = longitude(random);
        static_cast<void>(std::snprintf(line, sizeof line, "<trkpt lat=\"%.7f\" lon=\"%.7f\"><ele>%ld</ele></trkpt>\n",
                                        lat, lon, i % 4000));
        std::cout << line;
    }
    std::cout << "</trkseg></trk>\n</gpx>\n";
    return 0;
}

std::string attribute(const std::string& text, std::size_t at, const char* name) {
    const std::string key = std::string(" ") + name + "=\"";
    const std::size_t from = text.find(key, at) + key.size();
    return text.substr(from, text.find('"', from) - from);
}

int compare(int digits) {
    const std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    long points = 0;
    long differ = 0;
    for (std::size_t at = text.find("<trkpt "); at != std::string::npos; at = text.find("<trkpt ", at + 1)) {
        ++points;
        const double lat = std::strtod(attribute(text, at, "lat").c_str(), nullptr);
        const double lon = std::strtod(attribute(text, at, "lon").c_str(), nullptr);
        const std::size_t end = text.find("</trkpt>", at);
        const std::size_t cmt = text.find("<cmt>", at);
        const std::string ours = cmt < end ? text.substr(cmt + 5, text.find("</cmt>", cmt) - cmt - 5) : "";
        int zone = 0;
        bool north = false;
        double x = 0;
        double y = 0;
        std::string theirs;
        try {
            GeographicLib::UTMUPS::Forward(lat, lon, zone, north, x, y);
            GeographicLib::MGRS::Forward(zone, north, x, y, lat, digits, theirs);
        } catch (const std::exception& e) {
            theirs = std::string("(") + e.what() + ")";
        }
        if (ours != theirs) {
            if (++differ <= 10) std::cerr << lat << ' ' << lon << ": " << ours << " / " << theirs << '\n';
        }
    }
    std::cout << points << " points, " << differ << " disagreements\n";
    return differ == 0 && points > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc == 3 ? argv[1] : "";
    if (mode == "track") return track(std::strtol(argv[2], nullptr, 10));
    if (mode == "compare") return compare(static_cast<int>(std::strtol(argv[2], nullptr, 10)));
    std::cerr << "usage: gpx_mgrs_check track N | compare DIGITS\n";
    return 2;
}
