// The array forms: each a loop over the single-point function, writing
// its columns in place. Nothing is allocated and nothing is shared between
// points, so a caller may split an array across threads.
#include "kestrin/bulk.hpp"

#include "grid/utmups.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

namespace kestrin {

namespace {

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

template <typename T>
void put(T* column, std::size_t i, T value) {
    if (column != nullptr) column[i] = value;
}

}  // namespace

void utmups_forward_n(std::size_t count, const double* latitude, const double* longitude, int zone,
                      const GridColumns& out, Error* errors) noexcept {
    const Extras extras =
        out.convergence != nullptr || out.scale != nullptr ? Extras::convergence_and_scale : Extras::none;
    for (std::size_t i = 0; i < count; ++i) {
        Projected p{};
        const Error e = utmups_forward(latitude[i], longitude[i], zone, p, extras);
        put(errors, i, e);
        if (e != Error::none) {
            put(out.zone, i, std::int32_t{-1});
            put(out.north, i, std::uint8_t{0});
            put(out.band, i, '\0');
            put(out.easting, i, not_a_number);
            put(out.northing, i, not_a_number);
            put(out.convergence, i, not_a_number);
            put(out.scale, i, not_a_number);
            continue;
        }
        put(out.zone, i, static_cast<std::int32_t>(p.point.zone));
        put(out.north, i, static_cast<std::uint8_t>(p.point.north ? 1 : 0));
        put(out.band, i, p.point.band);
        put(out.easting, i, p.point.easting);
        put(out.northing, i, p.point.northing);
        put(out.convergence, i, p.convergence);
        put(out.scale, i, p.scale);
    }
}

void utmups_reverse_n(std::size_t count, const std::int32_t* zone, const std::uint8_t* north, const char* band,
                      const double* easting, const double* northing, double* latitude, double* longitude,
                      Error* errors) noexcept {
    for (std::size_t i = 0; i < count; ++i) {
        const GridPoint point{zone[i], north[i] != 0, band != nullptr ? band[i] : '\0', easting[i], northing[i]};
        Geographic g{};
        const Error e = utmups_reverse(point, g);
        put(errors, i, e);
        put(latitude, i, e == Error::none ? g.position.latitude : not_a_number);
        put(longitude, i, e == Error::none ? g.position.longitude : not_a_number);
    }
}

void to_mgrs_n(std::size_t count, const double* latitude, const double* longitude, int precision, char* texts,
               std::size_t stride, Error* errors, int zone) noexcept {
    for (std::size_t i = 0; i < count; ++i) {
        Mgrs ref{};
        Error e = to_mgrs(latitude[i], longitude[i], precision, ref, zone);
        std::array<char, mgrs_max_length> text{};
        std::size_t length = 0;
        if (e == Error::none) length = write_mgrs(ref, false, text.data());
        if (texts != nullptr && stride > 0) {
            // A row too short for the text and its NUL holds none of it.
            if (length >= stride) {
                length = 0;
                e = Error::precision;
            }
            char* row = texts + i * stride;
            std::memcpy(row, text.data(), length);
            std::fill(row + length, row + stride, '\0');
        }
        put(errors, i, e);
    }
}

// mgrs_reverse's steps in two passes over a batch of rows: the texts and
// their cells (branches on letters and digits), then the projections (long
// floating-point chains), which overlap better side by side than
// interleaved with the reading: a sixth less time on random references.
void mgrs_reverse_n(std::size_t count, const char* texts, std::size_t stride, CellPoint where, double* latitude,
                    double* longitude, Error* errors) noexcept {
    constexpr std::size_t batch = 256;
    std::array<GridPoint, batch> points{};
    std::array<Error, batch> codes{};
    for (std::size_t at = 0; at < count; at += batch) {
        const std::size_t m = std::min(batch, count - at);
        for (std::size_t i = 0; i < m; ++i) {
            const char* row = texts + (at + i) * stride;
            const void* nul = std::memchr(row, '\0', stride);
            const std::size_t length =
                nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - row) : stride;
            Mgrs ref{};
            Error e = parse_mgrs(std::string_view(row, length), ref);
            if (e == Error::none) e = mgrs_grid_point(ref, where, points[i]);
            codes[i] = e;
        }
        for (std::size_t i = 0; i < m; ++i) {
            Error e = codes[i];
            LatLon p{};
            if (e == Error::none) {
                p = grid::grid_to_geographic(points[i], Extras::none).position;
                if (!std::isfinite(p.latitude) || !std::isfinite(p.longitude)) e = Error::not_finite;
            }
            put(errors, at + i, e);
            put(latitude, at + i, e == Error::none ? p.latitude : not_a_number);
            put(longitude, at + i, e == Error::none ? p.longitude : not_a_number);
        }
    }
}

void distortion_n(std::size_t count, const double* latitude, const double* longitude, int zone, double* scale,
                  double* mm_per_km, double* convergence, Error* errors) noexcept {
    for (std::size_t i = 0; i < count; ++i) {
        Distortion d{};
        const Error e = distortion(latitude[i], longitude[i], zone, d);
        put(errors, i, e);
        put(scale, i, e == Error::none ? d.scale : not_a_number);
        put(mm_per_km, i, e == Error::none ? d.mm_per_km : not_a_number);
        put(convergence, i, e == Error::none ? d.convergence : not_a_number);
    }
}

}  // namespace kestrin
