// A program of its own that uses the installed kestrin library: one
// position to UTM and MGRS, and both back.
#include <kestrin/kestrin.hpp>
#include <kestrin/version.hpp>

#include <cstdio>
#include <string_view>

namespace {

// Ends the program with the name of an error, if there is one.
bool failed(kestrin::Error error, const char* what) {
    if (error == kestrin::Error::none) return false;
    const std::string_view name = kestrin::error_name(error);
    std::fprintf(stderr, "%s: %.*s\n", what, static_cast<int>(name.size()), name.data());
    return true;
}

}  // namespace

int main() {
    const double latitude = 45.8326;
    const double longitude = 6.8652;
    std::printf("kestrin %.*s\n", static_cast<int>(kestrin::version().size()), kestrin::version().data());

    // Position to UTM, in its standard zone.
    kestrin::Projected utm{};
    if (failed(kestrin::utmups_forward(latitude, longitude, kestrin::Zone::standard(), utm), "UTM")) return 1;
    std::printf("UTM  %d%c %.3f %.3f (band %c)\n", utm.point.zone, utm.point.north ? 'N' : 'S', utm.point.easting,
                utm.point.northing, utm.point.band);

    // Position to MGRS at 1 m, as text.
    kestrin::Mgrs mgrs{};
    if (failed(kestrin::to_mgrs(latitude, longitude, kestrin::Zone::standard(), kestrin::Precision::metre(), mgrs),
               "MGRS"))
        return 1;
    char text[kestrin::mgrs_max_length];
    std::size_t length = 0;
    if (failed(kestrin::write_mgrs(mgrs, false, text, sizeof text, length), "MGRS text")) return 1;
    std::printf("MGRS %.*s\n", static_cast<int>(length), text);

    // The MGRS text back to the position of its cell's centre.
    kestrin::Mgrs parsed{};
    kestrin::LatLon centre{};
    if (failed(kestrin::parse_mgrs(std::string_view(text, length), parsed), "MGRS text")) return 1;
    if (failed(kestrin::mgrs_reverse(parsed, kestrin::CellPoint::centre, centre), "MGRS back")) return 1;
    std::printf("MGRS back %.9f %.9f\n", centre.latitude, centre.longitude);

    // The UTM position back.
    kestrin::Geographic back{};
    if (failed(kestrin::utmups_reverse(utm.point, back), "UTM back")) return 1;
    std::printf("UTM back %.9f %.9f\n", back.position.latitude, back.position.longitude);
    return 0;
}
