// Features are appended to one string that the caller reuses, so that a
// run of points allocates only while its longest feature grows it.
#include "kestrin/geojson.hpp"

#include "files/utf8.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kestrin::geojson {

namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";  // U+FFFD

void append_value(std::string& out, const Property& p) {
    switch (p.kind) {
    case ValueKind::number:
        if (is_json_number(p.value)) {
            out += p.value;
            return;
        }
        break;
    case ValueKind::literal:
        if (!p.value.empty()) {
            out += p.value;
            return;
        }
        out += "null";
        return;
    case ValueKind::text:
        break;
    }
    append_json_string(out, p.value);
}

void append_properties(std::string& out, std::span<const Property> properties) {
    out += ",\"properties\":{";
    bool first = true;
    for (const Property& p : properties) {
        if (!first) out += ',';
        first = false;
        append_json_string(out, p.name);
        out += ':';
        append_value(out, p);
    }
    out += "}}";
}

void append_position(std::string& out, double latitude, double longitude) {
    out += '[';
    append_coordinate(out, longitude);
    out += ',';
    append_coordinate(out, latitude);
    out += ']';
}

}  // namespace

bool is_json_number(std::string_view t) noexcept {
    std::size_t i = 0;
    const auto digit = [&](std::size_t k) { return k < t.size() && t[k] >= '0' && t[k] <= '9'; };
    if (i < t.size() && t[i] == '-') ++i;
    if (!digit(i)) return false;
    if (t[i] == '0') {
        ++i;
    } else {
        while (digit(i)) ++i;
    }
    if (i < t.size() && t[i] == '.') {
        ++i;
        if (!digit(i)) return false;
        while (digit(i)) ++i;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (!digit(i)) return false;
        while (digit(i)) ++i;
    }
    return i == t.size();
}

void append_json_string(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    while (!text.empty()) {
        // The run of bytes that go as they are, copied at once.
        std::size_t plain = 0;
        while (plain < text.size()) {
            const auto c = static_cast<unsigned char>(text[plain]);
            if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
            ++plain;
        }
        out.append(text.data(), plain);
        text.remove_prefix(plain);
        if (text.empty()) break;
        const auto c = static_cast<unsigned char>(text[0]);
        if (c >= 0x80) {
            const std::size_t n = utf8_length(text);
            if (n == 0) {
                out += replacement;
                text.remove_prefix(1);
            } else {
                out.append(text.data(), n);
                text.remove_prefix(n);
            }
            continue;
        }
        out += '\\';
        switch (c) {
        case '"':
        case '\\':
            out += static_cast<char>(c);
            break;
        case '\n':
            out += 'n';
            break;
        case '\r':
            out += 'r';
            break;
        case '\t':
            out += 't';
            break;
        default:
            out += "u00";
            out += hex[c >> 4U];
            out += hex[c & 15U];
            break;
        }
        text.remove_prefix(1);
    }
    out += '"';
}

void append_coordinate(std::string& out, double degrees) {
    if (!std::isfinite(degrees)) degrees = 0.0;
    // Fixed, not scientific: 1e-05 is JSON, but not every reader of
    // coordinates takes it; 0.00001 reads everywhere. Degrees are at most
    // a few hundred, and the shortest form of a tiny one is long only for
    // values no position has.
    char buffer[400];
    // Beyond 1e15 (an altitude, never a degree) the fixed form is a long
    // integer, which JSON readers such as simdjson refuse past 64 bits: the
    // exponent form, which every reader takes as a double.
    const bool huge = std::fabs(degrees) >= 1e15;
#if defined(__cpp_lib_to_chars)
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, degrees,
                                                 huge ? std::chars_format::scientific : std::chars_format::fixed);
    if (r.ec != std::errc{}) {
        out += '0';
        return;
    }
    out.append(buffer, static_cast<std::size_t>(r.ptr - buffer));
#else
    // A library without floating-point to_chars (emscripten's libc++ 14):
    // the fewest decimals that read back, each correctly rounded by
    // snprintf, which is what to_chars's shortest fixed form is.
    int n = 0;
    for (int decimals = 0; decimals <= 330; ++decimals) {
        n = std::snprintf(buffer, sizeof buffer, huge ? "%.*e" : "%.*f", decimals, degrees);
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer) {
            out += '0';
            return;
        }
        if (std::strtod(buffer, nullptr) == degrees) break;
    }
    out.append(buffer, static_cast<std::size_t>(n));
#endif
}

void append_point_feature(std::string& out, double latitude, double longitude, std::span<const Property> properties) {
    out += "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":";
    append_position(out, latitude, longitude);
    out += '}';
    append_properties(out, properties);
}

void append_polygon_feature(std::string& out, std::span<const Vertex> ring, std::span<const Property> properties) {
    if (ring.empty()) return;
    std::size_t n = ring.size();
    const bool closed = n > 1 && ring[0].latitude == ring[n - 1].latitude && ring[0].longitude == ring[n - 1].longitude;
    if (closed) --n;  // the distinct vertices
    if (n < 3) {
        append_point_feature(out, ring[0].latitude, ring[0].longitude, properties);
        return;
    }
    // Twice the signed area, about the first vertex (longitude as x).
    double twice = 0.0;
    const Vertex& o = ring[0];
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const Vertex& a = ring[i];
        const Vertex& b = ring[i + 1];
        twice += (a.longitude - o.longitude) * (b.latitude - o.latitude) -
                 (b.longitude - o.longitude) * (a.latitude - o.latitude);
    }
    const bool clockwise = twice < 0.0;
    out += "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[[";
    for (std::size_t k = 0; k <= n; ++k) {
        // Reversed, the ring still starts and ends on its first vertex.
        const std::size_t i = k == n ? 0 : clockwise ? (n - k) % n : k;
        if (k > 0) out += ',';
        append_position(out, ring[i].latitude, ring[i].longitude);
    }
    out += "]]}";
    append_properties(out, properties);
}

}  // namespace kestrin::geojson
