// The ring is clipped by Sutherland and Hodgman's method, one parallel or
// meridian at a time: each side of a convex window cuts at most one new
// vertex in, so four corners (eight where corners lie beyond the domain),
// a pole's two and four cuts fit in sixteen.
#include "kestrin/outline.hpp"

#include "kestrin/line_writer.hpp"
#include "kestrin/utmups.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace kestrin::coords {

namespace {

struct Vertex {
    double lon;
    double lat;
};

constexpr std::size_t max_vertices = 16;
// How far off its cap, degrees, a clipped UPS square's corner is taken.
constexpr double cap_margin = 0.01;

class Ring {
public:
    void add(Vertex v) {
        if (count_ < max_vertices) points_.at(count_++) = v;
    }
    std::size_t size() const { return count_; }
    Vertex& operator[](std::size_t i) { return points_.at(i); }
    const Vertex& operator[](std::size_t i) const { return points_.at(i); }

private:
    std::array<Vertex, max_vertices> points_{};
    std::size_t count_ = 0;
};

struct Box {
    double west, east, south, north;
};

constexpr std::string_view utm_bands = "CDEFGHJKLMNPQRSTUVWX";

// The grid zone's box, in degrees.
[[gnu::cold]] Box zone_box(const kestrin::Mgrs& cell) {
    if (cell.zone == kestrin::zone_ups) {
        const bool west = cell.band == 'A' || cell.band == 'Y';
        const bool north = cell.band >= 'Y';
        return Box{west ? -180.0 : 0.0, west ? 0.0 : 180.0, north ? 84.0 : -90.0, north ? 90.0 : -80.0};
    }
    const auto band = static_cast<int>(utm_bands.find(cell.band));
    const double south = -80.0 + 8.0 * band;
    const double north = cell.band == 'X' ? 84.0 : south + 8.0;
    double west = -180.0 + 6.0 * (cell.zone - 1);
    double east = west + 6.0;
    // Norway's 32V, widened over 31V; Svalbard's 31X to 37X.
    if (cell.band == 'V' && cell.zone == 31) east = 3.0;
    if (cell.band == 'V' && cell.zone == 32) west = 3.0;
    if (cell.band == 'X' && cell.zone >= 31 && cell.zone <= 37 && cell.zone % 2 == 1) {
        west = cell.zone == 31 ? 0.0 : west - 3.0;
        east = cell.zone == 37 ? 42.0 : east + 3.0;
    }
    return Box{west, east, south, north};
}

// One side of the window: the points with `coordinate` (0 longitude, 1
// latitude) above `limit`, or below it.
[[gnu::cold]] Ring clip_side(const Ring& in, int coordinate, double limit, bool keep_above) {
    const auto value = [&](const Vertex& v) { return coordinate == 0 ? v.lon : v.lat; };
    const auto inside = [&](const Vertex& v) { return keep_above ? value(v) >= limit : value(v) <= limit; };
    Ring out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const Vertex& a = in[i];
        const Vertex& b = in[(i + 1) % in.size()];
        if (inside(a)) out.add(a);
        if (inside(a) != inside(b)) {
            const double t = (limit - value(a)) / (value(b) - value(a));
            const Vertex cut = coordinate == 0 ? Vertex{limit, a.lat + t * (b.lat - a.lat)}
                                               : Vertex{a.lon + t * (b.lon - a.lon), limit};
            out.add(cut);
        }
    }
    return out;
}

// Twice the area, taken about the first vertex: a cell of 1e-11 degree
// has an area of 1e-22, far below the roundings of products of whole
// coordinates (1e-13), which decided its sign; differences to a vertex
// close by are exact.
[[gnu::cold]] double signed_area(const Ring& r) {
    double twice = 0.0;
    const Vertex& o = r[0];
    for (std::size_t i = 1; i + 1 < r.size(); ++i) {
        const Vertex& a = r[i];
        const Vertex& b = r[i + 1];
        twice += (a.lon - o.lon) * (b.lat - o.lat) - (b.lon - o.lon) * (a.lat - o.lat);
    }
    return twice;
}

}  // namespace

[[gnu::cold]] std::size_t write_outline(const kestrin::Mgrs& cell, bool clip, char* out) {
    const Box box = zone_box(cell);
    Ring ring;
    int decimals = 0;
    if (cell.precision < 0) {
        // The grid zone alone: its box.
        ring.add({box.west, box.south});
        ring.add({box.east, box.south});
        ring.add({box.east, box.north});
        ring.add({box.west, box.north});
    } else {
        kestrin::GridPoint sw{};
        double size = 0.0;
        if (kestrin::mgrs_cell(cell, sw, size) != kestrin::Error::none) return 0;
        const double e[4] = {sw.easting, sw.easting + size, sw.easting + size, sw.easting};
        const double n[4] = {sw.northing, sw.northing, sw.northing + size, sw.northing + size};
        const auto reverse = [&](double easting, double northing, Vertex& v) {
            const kestrin::GridPoint p{sw.zone, sw.north, 0, easting, northing};
            kestrin::Geographic g{};
            if (kestrin::utmups_reverse(p, g) != kestrin::Error::none) return false;
            // Clipped to its cap, a UPS square ends, as a UTM one does at
            // 80S and 84N, where the grid meets the cap's edge within its
            // margin: a corner beyond, joined straight to the cap's, would
            // cut the edge off the grid line.
            if (clip && sw.zone == kestrin::zone_ups &&
                (sw.north ? g.position.latitude < kestrin::utm_north_limit - cap_margin
                          : g.position.latitude > kestrin::utm_south_limit + cap_margin)) {
                return false;
            }
            v = {g.position.longitude, g.position.latitude};
            return true;
        };
        // A corner beyond the projection's domain (a square that runs past
        // 80 south, 84 north or the cap's edge) gives way to the last
        // points of its two sides that have a position, found by halving;
        // the box's clip then cuts the rest.
        const auto last_point = [&](std::size_t from, std::size_t to) {
            double inside = 0.0;
            double outside = 1.0;
            Vertex v{};
            constexpr int halvings = 40;
            for (int step = 0; step < halvings; ++step) {
                const double t = (inside + outside) / 2.0;
                Vertex w{};
                if (reverse(e[from] + t * (e[to] - e[from]), n[from] + t * (n[to] - n[from]), w)) {
                    inside = t;
                } else {
                    outside = t;
                }
            }
            reverse(e[from] + inside * (e[to] - e[from]), n[from] + inside * (n[to] - n[from]), v);
            return v;
        };
        std::array<Vertex, 4> corners{};
        std::array<bool, 4> known{};
        for (std::size_t i = 0; i < 4; ++i) known.at(i) = reverse(e[i], n[i], corners.at(i));
        Ring samples;
        std::array<bool, max_vertices> pole{};
        for (std::size_t i = 0; i < 4; ++i) {
            const std::size_t before = (i + 3) % 4;
            const std::size_t after = (i + 1) % 4;
            if (known.at(i)) {
                pole.at(samples.size()) = std::fabs(corners.at(i).lat) == 90.0;
                samples.add(corners.at(i));
                continue;
            }
            if (known.at(before)) samples.add(last_point(before, i));
            if (known.at(after)) samples.add(last_point(after, i));
        }
        if (samples.size() < 3) return 0;
        // Longitudes continuous along the ring (a pole's own means nothing).
        bool anchored = false;
        double previous = 0.0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            if (pole.at(i)) continue;
            double& lon = samples[i].lon;
            if (anchored) {
                while (lon - previous > 180.0) lon -= 360.0;
                while (lon - previous < -180.0) lon += 360.0;
            }
            anchored = true;
            previous = lon;
        }
        const std::size_t count = samples.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (!pole.at(i)) {
                ring.add(samples[i]);
                continue;
            }
            // The pole, from the meridian of the point before to that of the one after.
            const double lat = samples[i].lat;
            ring.add({samples[(i + count - 1) % count].lon, lat});
            ring.add({samples[(i + 1) % count].lon, lat});
        }
        // Into the box's turn of the globe.
        const double turns = std::round(((box.west + box.east) / 2.0 - ring[0].lon) / 360.0);
        for (std::size_t i = 0; i < ring.size(); ++i) ring[i].lon += 360.0 * turns;
        if (clip) {
            Ring clipped = clip_side(ring, 0, box.west, true);
            clipped = clip_side(clipped, 0, box.east, false);
            clipped = clip_side(clipped, 1, box.south, true);
            clipped = clip_side(clipped, 1, box.north, false);
            if (clipped.size() >= 3) ring = clipped;
        }
        decimals = std::min(2 + cell.precision, 13);
    }
    if (signed_area(ring) < 0.0) {
        // Counter-clockwise, from the same first vertex.
        for (std::size_t i = 1, j = ring.size() - 1; i < j; ++i, --j) std::swap(ring[i], ring[j]);
    }
    LineWriter w(out);
    w.put("POLYGON((");
    for (std::size_t i = 0; i <= ring.size(); ++i) {
        const Vertex& v = ring[i % ring.size()];
        if (i > 0) w.put(", ");
        w.put_decimal(v.lon, decimals, '.');
        w.put(' ');
        w.put_decimal(v.lat, decimals, '.');
    }
    w.put("))");
    return w.size();
}

}  // namespace kestrin::coords
