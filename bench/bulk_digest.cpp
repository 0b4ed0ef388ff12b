// A digest of every result of the bulk API on a fixed set of inputs: the
// forward projection with each zone choice, the reverse of grid points, MGRS
// both ways at every precision, and the distortion. Each output column is
// hashed bit for bit (FNV-1a over its bytes, NaN payloads included), so two
// builds whose digests match returned the same doubles, zones, letters and
// texts on every input. A speed-up of the core must leave them unchanged:
//
//     kestrin_bulk_digest [points]          # a line per column, then the whole
//     kestrin_bulk_digest --time mgrs|forward [points]
//
// The second form runs only mgrs_reverse_n (on the references of random
// positions, at 1 m) or utmups_forward_n (standard zones), for a profiler.
//
// The inputs come from std::mt19937_64, whose output the standard fixes,
// mapped to degrees and metres by hand rather than through a distribution.
#include "kestrin/bulk.hpp"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::uint64_t seed = 20261220;
constexpr std::size_t stride = 24;  // more than mgrs_max_length

class Draw {
public:
    /// Always the same sequence: the point of a digest.
    explicit Draw(std::uint64_t fixed_seed) : engine_(fixed_seed) {}

    // A double in [low, high): the top 53 bits of one draw, scaled.
    double uniform(double low, double high) {
        constexpr double two_to_minus_53 = 1.0 / 9007199254740992.0;
        return low + (high - low) * (static_cast<double>(engine_() >> 11) * two_to_minus_53);
    }
    std::uint64_t bits() { return engine_(); }
    int below(int end) { return static_cast<int>(engine_() % static_cast<std::uint64_t>(end)); }
    // `value` moved by a few units in the last place, either way, or not.
    double near(double value) {
        const int steps = below(7) - 3;
        for (int i = 0; i < steps; ++i) value = std::nextafter(value, std::numeric_limits<double>::infinity());
        for (int i = 0; i > steps; --i) value = std::nextafter(value, -std::numeric_limits<double>::infinity());
        return value;
    }

private:
    std::mt19937_64 engine_;
};

class Digest {
public:
    template <typename T>
    void add(const std::vector<T>& column) {
        add_bytes(column.data(), column.size() * sizeof(T));
    }
    void add_bytes(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash_ ^= bytes[i];
            hash_ *= 0x100000001b3ULL;
        }
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

std::uint64_t total = 0xcbf29ce484222325ULL;

template <typename T>
void report(const char* name, const std::vector<T>& column) {
    Digest d;
    d.add(column);
    std::printf("%-34s %9zu %016llx\n", name, column.size(), static_cast<unsigned long long>(d.value()));
    total = (total ^ d.value()) * 0x100000001b3ULL;
}

/// Latitudes and longitudes: uniform over (and beyond) the globe, the caps,
/// the band and zone edges and the Norway and Svalbard lines to a few ulps,
/// and the values that are errors or edges (NaN, infinities, -0, the poles).
void positions(std::size_t count, Draw& draw, std::vector<double>& lat, std::vector<double>& lon) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const std::array<double, 16> odd = {0.0, -0.0, 90.0, -90.0,  84.0,    -80.0, 180.0,  -180.0,
                                        nan, inf,  -inf, 1e-300, -1e-300, 540.0, -540.0, 91.0};
    for (std::size_t i = 0; i < count; ++i) {
        double la = 0.0;
        double lo = 0.0;
        switch (i % 8) {
        case 0:
        case 1:
            la = draw.uniform(-80.0, 84.0);
            lo = draw.uniform(-180.0, 180.0);
            break;
        case 2:  // the caps, and a little past the poles
            la = draw.below(2) == 0 ? draw.uniform(83.5, 90.5) : draw.uniform(-90.5, -79.5);
            lo = draw.uniform(-200.0, 200.0);
            break;
        case 3:  // zone edges
            la = draw.uniform(-80.0, 84.0);
            lo = draw.near(6.0 * (draw.below(61) - 30));
            break;
        case 4:  // band edges and the exceptions' lines
            la = draw.near(8.0 * (draw.below(22) - 10));
            lo = draw.below(3) == 0 ? draw.near(3.0 * draw.below(15)) : draw.uniform(-180.0, 180.0);
            break;
        case 5:  // near the equator and the meridians 0 and 180
            la = draw.uniform(-1e-5, 1e-5);
            lo = draw.below(2) == 0 ? draw.uniform(-1e-5, 1e-5) : draw.near(180.0 * (draw.below(3) - 1));
            break;
        case 6:  // wide: beyond the domains, wrapped longitudes
            la = draw.uniform(-95.0, 95.0);
            lo = draw.uniform(-600.0, 600.0);
            break;
        default:
            la = odd[static_cast<std::size_t>(draw.below(16))];
            lo = odd[static_cast<std::size_t>(draw.below(16))];
            if (draw.below(2) == 0) la = draw.uniform(-90.0, 90.0);
            break;
        }
        lat.push_back(la);
        lon.push_back(lo);
    }
}

void forward(const std::vector<double>& lat, const std::vector<double>& lon, int zone, bool extras, const char* name,
             std::vector<std::int32_t>* zones_out = nullptr, std::vector<std::uint8_t>* north_out = nullptr,
             std::vector<char>* band_out = nullptr, std::vector<double>* easting_out = nullptr,
             std::vector<double>* northing_out = nullptr) {
    const std::size_t n = lat.size();
    std::vector<std::int32_t> zones(n);
    std::vector<std::uint8_t> north(n);
    std::vector<char> band(n);
    std::vector<double> easting(n);
    std::vector<double> northing(n);
    std::vector<double> convergence(n);
    std::vector<double> scale(n);
    std::vector<kestrin::Error> errors(n);
    kestrin::GridColumns out;
    out.zone = zones.data();
    out.north = north.data();
    out.band = band.data();
    out.easting = easting.data();
    out.northing = northing.data();
    if (extras) {
        out.convergence = convergence.data();
        out.scale = scale.data();
    }
    kestrin::utmups_forward_n(n, lat.data(), lon.data(), kestrin::Zone{zone}, out, errors.data());
    const std::string prefix = name;
    report((prefix + " zone").c_str(), zones);
    report((prefix + " north").c_str(), north);
    report((prefix + " band").c_str(), band);
    report((prefix + " easting").c_str(), easting);
    report((prefix + " northing").c_str(), northing);
    if (extras) {
        report((prefix + " convergence").c_str(), convergence);
        report((prefix + " scale").c_str(), scale);
    }
    report((prefix + " errors").c_str(), errors);
    if (zones_out != nullptr) {
        *zones_out = zones;
        *north_out = north;
        *band_out = band;
        *easting_out = easting;
        *northing_out = northing;
    }
}

void reverse(const std::vector<std::int32_t>& zone, const std::vector<std::uint8_t>& north,
             const std::vector<char>& band, const std::vector<double>& easting, const std::vector<double>& northing,
             const char* name) {
    const std::size_t n = zone.size();
    std::vector<double> lat(n);
    std::vector<double> lon(n);
    std::vector<kestrin::Error> errors(n);
    const std::string prefix = name;
    kestrin::utmups_reverse_n(n, zone.data(), north.data(), band.data(), easting.data(), northing.data(), lat.data(),
                              lon.data(), errors.data());
    report((prefix + " latitude").c_str(), lat);
    report((prefix + " longitude").c_str(), lon);
    report((prefix + " errors").c_str(), errors);
    kestrin::utmups_reverse_n(n, zone.data(), north.data(), nullptr, easting.data(), northing.data(), lat.data(),
                              lon.data(), errors.data());
    report((prefix + ", no band latitude").c_str(), lat);
    report((prefix + ", no band longitude").c_str(), lon);
    report((prefix + ", no band errors").c_str(), errors);
}

std::vector<char> to_texts(const std::vector<double>& lat, const std::vector<double>& lon, int precision, int zone,
                           const char* name) {
    const std::size_t n = lat.size();
    std::vector<char> texts(n * stride);
    std::vector<kestrin::Error> errors(n);
    kestrin::to_mgrs_n(n, lat.data(), lon.data(), kestrin::Zone{zone}, kestrin::Precision{precision}, texts.data(),
                       stride, errors.data());
    const std::string prefix = name;
    report((prefix + " texts").c_str(), texts);
    report((prefix + " errors").c_str(), errors);
    return texts;
}

void from_texts(const std::vector<char>& texts, const char* name) {
    const std::size_t n = texts.size() / stride;
    std::vector<double> lat(n);
    std::vector<double> lon(n);
    std::vector<kestrin::Error> errors(n);
    const std::string prefix = name;
    for (const auto where : {kestrin::CellPoint::centre, kestrin::CellPoint::corner}) {
        const char* how = where == kestrin::CellPoint::centre ? ", centre" : ", corner";
        kestrin::mgrs_reverse_n(n, texts.data(), stride, where, lat.data(), lon.data(), errors.data());
        report((prefix + how + " latitude").c_str(), lat);
        report((prefix + how + " longitude").c_str(), lon);
        report((prefix + how + " errors").c_str(), errors);
    }
}

/// References made up letter by letter: every zone, band, column and row
/// letter (lower case too), digits on the cell lines (all 0s, all 9s) and
/// random, blanks, and some that break the syntax.
std::vector<char> made_up_texts(std::size_t count, Draw& draw) {
    std::vector<char> texts(count * stride, '\0');
    const std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcz";
    for (std::size_t i = 0; i < count; ++i) {
        std::string t;
        const int zone = draw.below(64);  // 0: UPS; 61..63 out of range
        if (zone > 0) t += std::to_string(zone);
        t += letters[static_cast<std::size_t>(draw.below(static_cast<int>(letters.size())))];
        if (draw.below(8) == 0) t += ' ';
        t += letters[static_cast<std::size_t>(draw.below(static_cast<int>(letters.size())))];
        t += letters[static_cast<std::size_t>(draw.below(static_cast<int>(letters.size())))];
        const int precision = draw.below(7);  // 6: too many
        const int kind = draw.below(4);
        const bool spaced = draw.below(4) == 0;
        if (spaced && precision > 0) t += ' ';
        for (int half = 0; half < 2; ++half) {
            for (int d = 0; d < precision && precision <= 6; ++d) {
                t += kind == 0 ? '0' : kind == 1 ? '9' : static_cast<char>('0' + draw.below(10));
            }
            if (spaced && half == 0 && precision > 0) t += "  ";
        }
        if (draw.below(32) == 0) t += draw.below(2) == 0 ? "x" : "1";
        if (draw.below(16) == 0) t.insert(0, " \t").push_back(' ');
        if (t.size() >= stride) t.resize(stride - 1);
        std::memcpy(texts.data() + i * stride, t.data(), t.size());
    }
    return texts;
}

/// Random grid points: UTM in every zone and hemisphere with the bands of
/// the letters, UPS in both caps, and points outside every domain.
void grid_points(std::size_t count, Draw& draw, std::vector<std::int32_t>& zone, std::vector<std::uint8_t>& north,
                 std::vector<char>& band, std::vector<double>& easting, std::vector<double>& northing) {
    const std::string_view bands = "CDEFGHJKLMNPQRSTUVWXABYZI";
    for (std::size_t i = 0; i < count; ++i) {
        const bool ups = draw.below(5) == 0;
        zone.push_back(ups ? 0 : draw.below(62));
        north.push_back(static_cast<std::uint8_t>(draw.below(2)));
        band.push_back(draw.below(4) == 0 ? '\0' : bands[static_cast<std::size_t>(draw.below(25))]);
        easting.push_back(ups ? draw.uniform(-1e5, 4.2e6) : draw.uniform(-1e5, 6.1e6));
        northing.push_back(ups ? draw.uniform(-1e5, 4.2e6) : draw.uniform(-1e5, 1.01e7));
    }
}

int time_only(const char* what, std::size_t n) {
    Draw draw(seed);
    std::vector<double> lat(n);
    std::vector<double> lon(n);
    for (std::size_t i = 0; i < n; ++i) {
        lat[i] = draw.uniform(-80.0, 84.0);
        lon[i] = draw.uniform(-180.0, 180.0);
    }
    std::vector<kestrin::Error> errors(n);
    std::vector<double> a(n);
    std::vector<double> b(n);
    double seconds = 0.0;
    if (std::strcmp(what, "mgrs") == 0) {
        std::vector<char> texts(n * stride);
        kestrin::to_mgrs_n(n, lat.data(), lon.data(), kestrin::Zone::standard(), kestrin::Precision{5}, texts.data(),
                           stride, errors.data());
        const auto start = std::chrono::steady_clock::now();
        kestrin::mgrs_reverse_n(n, texts.data(), stride, kestrin::CellPoint::centre, a.data(), b.data(), errors.data());
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    } else if (std::strcmp(what, "forward") == 0) {
        std::vector<std::int32_t> zones(n);
        std::vector<std::uint8_t> north(n);
        std::vector<char> band(n);
        kestrin::GridColumns out;
        out.zone = zones.data();
        out.north = north.data();
        out.band = band.data();
        out.easting = a.data();
        out.northing = b.data();
        const auto start = std::chrono::steady_clock::now();
        kestrin::utmups_forward_n(n, lat.data(), lon.data(), kestrin::Zone::standard(), out, errors.data());
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    } else {
        std::fprintf(stderr, "kestrin_bulk_digest: --time mgrs or --time forward\n");
        return 2;
    }
    Digest d;
    d.add(a);
    d.add(b);
    std::printf("%016llx %.1f ns a point\n", static_cast<unsigned long long>(d.value()),
                seconds * 1e9 / static_cast<double>(n));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--time") == 0) {
        return time_only(argv[2], argc >= 4 ? std::strtoull(argv[3], nullptr, 10) : 1000000);
    }
    const std::size_t n = argc >= 2 ? std::strtoull(argv[1], nullptr, 10) : 2000000;
    Draw draw(seed);
    std::vector<double> lat;
    std::vector<double> lon;
    positions(n, draw, lat, lon);

    std::vector<std::int32_t> zone;
    std::vector<std::uint8_t> north;
    std::vector<char> band;
    std::vector<double> easting;
    std::vector<double> northing;
    forward(lat, lon, kestrin::zone_standard, true, "forward standard", &zone, &north, &band, &easting, &northing);
    forward(lat, lon, kestrin::zone_standard, false, "forward standard, no extras");
    forward(lat, lon, kestrin::zone_ups, true, "forward ups");
    forward(lat, lon, 32, false, "forward zone 32");
    forward(lat, lon, 61, false, "forward zone 61");
    // Each point in a forced zone of its own, near its standard one.
    std::vector<double> one_lat(1);
    std::vector<double> one_lon(1);
    std::vector<double> forced_e(n);
    std::vector<double> forced_n(n);
    std::vector<double> forced_c(n);
    std::vector<double> forced_k(n);
    std::vector<kestrin::Error> forced_errors(n);
    for (std::size_t i = 0; i < n; ++i) {
        const int z = 1 + static_cast<int>(((zone[i] > 0 ? zone[i] : 30) + draw.below(9) - 4 + 59) % 60);
        kestrin::GridColumns out;
        out.easting = &forced_e[i];
        out.northing = &forced_n[i];
        out.convergence = &forced_c[i];
        out.scale = &forced_k[i];
        kestrin::utmups_forward_n(1, &lat[i], &lon[i], kestrin::Zone{z}, out, &forced_errors[i]);
    }
    report("forward forced easting", forced_e);
    report("forward forced northing", forced_n);
    report("forward forced convergence", forced_c);
    report("forward forced scale", forced_k);
    report("forward forced errors", forced_errors);

    reverse(zone, north, band, easting, northing, "reverse of forward");
    std::vector<std::int32_t> gz;
    std::vector<std::uint8_t> gn;
    std::vector<char> gb;
    std::vector<double> ge;
    std::vector<double> gy;
    grid_points(n, draw, gz, gn, gb, ge, gy);
    reverse(gz, gn, gb, ge, gy, "reverse of random");

    for (int precision = 0; precision <= 5; ++precision) {
        const std::string name = "mgrs " + std::to_string(precision);
        const std::vector<char> texts = to_texts(lat, lon, precision, kestrin::zone_standard, name.c_str());
        from_texts(texts, (name + " back").c_str());
    }
    to_texts(lat, lon, 3, 31, "mgrs 3 zone 31");
    from_texts(made_up_texts(n, draw), "mgrs made up");

    std::vector<double> scale(n);
    std::vector<double> mm(n);
    std::vector<double> convergence(n);
    std::vector<kestrin::Error> errors(n);
    kestrin::distortion_n(n, lat.data(), lon.data(), kestrin::Zone::standard(), scale.data(), mm.data(),
                          convergence.data(), errors.data());
    report("distortion scale", scale);
    report("distortion mm/km", mm);
    report("distortion convergence", convergence);
    report("distortion errors", errors);

    std::printf("%-34s %9zu %016llx\n", "all", n, static_cast<unsigned long long>(total));
    return 0;
}
