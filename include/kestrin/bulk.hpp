/// \file
/// The conversions of utmups.hpp and mgrs.hpp over arrays: one call for a
/// whole array, no allocation, no exception, each point independent of the
/// others (its own standard zone, unless one is forced). For bindings and
/// programs that convert millions of points. The results are those of the
/// single-point functions, bit for bit.
///
/// A point in error gives its Error in `errors` (when not null) and NaN in
/// its floating-point outputs, -1 in its zone, 0 in its band and hemisphere,
/// and an empty text. Output arrays that are null are not written; input
/// arrays are read for `count` points each and must not be null (except a
/// band, where said). Inputs and outputs must not overlap.
///
/// Each form comes twice: over contiguous arrays, and over Strided columns,
/// each with its own byte stride (numpy slices, fields of records); both
/// give the same bits. Calls on disjoint outputs may run side by side on
/// any threads: a caller may split an array across threads.
///
/// \code
/// std::vector<double> lat = {45.8326, 90.0, 91.0}, lon = {6.8652, 0.0, 0.0};
/// std::vector<std::int32_t> zone(3);
/// std::vector<double> easting(3), northing(3);
/// std::vector<kestrin::Error> errors(3);
/// kestrin::GridColumns out;
/// out.zone = zone.data();
/// out.easting = easting.data();
/// out.northing = northing.data();
/// kestrin::utmups_forward_n(3, lat.data(), lon.data(), kestrin::Zone::standard(), out, errors.data());
/// // zone {32, 0, -1}, easting {334200.77.., 2000000, NaN},
/// // errors {none, none, latitude}
/// \endcode
#pragma once

#include "kestrin/error.hpp"
#include "kestrin/export.hpp"
#include "kestrin/mgrs.hpp"
#include "kestrin/utmups.hpp"

#include <cstddef>
#include <cstdint>

namespace kestrin {

/// The output columns of utmups_forward_n: arrays of `count` each.
struct GridColumns {
    std::int32_t* zone = nullptr;   ///< 1..60, 0 for UPS
    std::uint8_t* north = nullptr;  ///< 1 north, 0 south
    char* band = nullptr;           ///< band letter
    double* easting = nullptr;      ///< metres
    double* northing = nullptr;     ///< metres
    double* convergence = nullptr;  ///< degrees; computed only when not null (or scale not null)
    double* scale = nullptr;        ///< point scale factor
};

/// utmups_forward on each point.
/// \param count      the number of points
/// \param latitude   `count` latitudes, degrees
/// \param longitude  `count` longitudes, degrees
/// \param zone       the zone choice for every point, as utmups_forward's
/// \param out        where the grid positions go; the convergence and the
///                   scale are computed only when one of them is asked for
/// \param errors     `count` errors, or null
KESTRIN_API void utmups_forward_n(std::size_t count, const double* latitude, const double* longitude, Zone zone,
                                  const GridColumns& out, Error* errors) noexcept;

/// utmups_reverse on each point.
/// \param count      the number of points
/// \param zone       `count` zones, 1..60 or 0 (UPS)
/// \param north      `count` hemispheres, nonzero north
/// \param band       `count` band letters (0: none checked), or null for none at all
/// \param easting    `count` eastings, metres
/// \param northing   `count` northings, metres
/// \param latitude   `count` latitudes written, degrees, or null
/// \param longitude  `count` longitudes written, degrees, or null
/// \param errors     `count` errors, or null
KESTRIN_API void utmups_reverse_n(std::size_t count, const std::int32_t* zone, const std::uint8_t* north,
                                  const char* band, const double* easting, const double* northing, double* latitude,
                                  double* longitude, Error* errors) noexcept;

/// to_mgrs on each point, written unspaced into `texts`: `count` rows of
/// `stride` bytes (stride > mgrs_max_length holds every text), each text
/// followed by NULs to the end of its row; a row too short for its text
/// and a NUL is all NULs, with Error::precision.
/// \param count      the number of points
/// \param latitude   `count` latitudes, degrees
/// \param longitude  `count` longitudes, degrees
/// \param zone       the zone choice for every point, as utmups_forward's
/// \param precision  digits a coordinate, as to_mgrs's
/// \param texts      `count` rows of `stride` bytes, or null (errors alone)
/// \param stride     the bytes of a row
/// \param errors     `count` errors, or null
///
/// \code
/// char rows[2][kestrin::mgrs_max_length + 1];
/// kestrin::to_mgrs_n(2, lat, lon, kestrin::Zone::standard(), kestrin::Precision::metre(), rows[0], sizeof rows[0],
///                    errors);
/// // rows[0] "32TLR3420077664", rows[1] "ZAH0000000000" for (45.8326, 6.8652) and (90, 0)
/// \endcode
KESTRIN_API void to_mgrs_n(std::size_t count, const double* latitude, const double* longitude, Zone zone,
                           Precision precision, char* texts, std::size_t stride, Error* errors) noexcept;

/// parse_mgrs then mgrs_reverse on each text: `count` rows of `stride`
/// bytes, each text ending at its first NUL or at the end of its row.
/// \param count      the number of texts
/// \param texts      `count` rows of `stride` bytes
/// \param stride     the bytes of a row, at least 1
/// \param where      the corner or the centre of each cell
/// \param latitude   `count` latitudes written, degrees, or null
/// \param longitude  `count` longitudes written, degrees, or null
/// \param errors     `count` errors, or null
KESTRIN_API void mgrs_reverse_n(std::size_t count, const char* texts, std::size_t stride, CellPoint where,
                                double* latitude, double* longitude, Error* errors) noexcept;

/// distortion() on each point; any output may be null.
/// \param count        the number of points
/// \param latitude     `count` latitudes, degrees
/// \param longitude    `count` longitudes, degrees
/// \param zone         the zone choice for every point, as utmups_forward's
/// \param scale        `count` point scale factors written, or null
/// \param mm_per_km    `count` distortions written, mm per km, or null
/// \param convergence  `count` convergences written, degrees, or null
/// \param errors       `count` errors, or null
KESTRIN_API void distortion_n(std::size_t count, const double* latitude, const double* longitude, Zone zone,
                              double* scale, double* mm_per_km, double* convergence, Error* errors) noexcept;

/// One column of a strided array form: element i lies `stride` bytes after
/// element i - 1, at `data + i * stride` bytes, the way a numpy slice, a
/// typed array over an interleaved buffer or one field of an array of
/// structs lays it out. A stride of sizeof(T) is a contiguous array (the
/// default); any stride, 0 or negative included, and any alignment are
/// taken (elements are copied bytewise in and out). `data` null: the column
/// is not written (outputs) or, where the call says so, not read (inputs).
///
/// \code
/// struct Fix { double latitude, longitude, easting, northing; };  // an array of records
/// std::vector<Fix> fixes = ...;
/// constexpr auto step = static_cast<std::ptrdiff_t>(sizeof(Fix));
/// kestrin::StridedGridColumns out;
/// out.easting = {&fixes[0].easting, step};
/// out.northing = {&fixes[0].northing, step};
/// kestrin::utmups_forward_n(fixes.size(), {&fixes[0].latitude, step}, {&fixes[0].longitude, step},
///                           kestrin::Zone::standard(), out, {});
/// \endcode
template <typename T>
struct Strided {
    T* data = nullptr;                                               ///< element 0
    std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(sizeof(T));  ///< bytes from one element to the next
};

/// The output columns of the strided utmups_forward_n, as GridColumns.
struct StridedGridColumns {
    Strided<std::int32_t> zone;   ///< 1..60, 0 for UPS
    Strided<std::uint8_t> north;  ///< 1 north, 0 south
    Strided<char> band;           ///< band letter
    Strided<double> easting;      ///< metres
    Strided<double> northing;     ///< metres
    Strided<double> convergence;  ///< degrees; computed only when not null (or scale not null)
    Strided<double> scale;        ///< point scale factor
};

/// utmups_forward_n over strided columns: the same results, bit for bit.
/// \param count      the number of points
/// \param latitude   latitudes, degrees
/// \param longitude  longitudes, degrees
/// \param zone       the zone choice for every point, as utmups_forward's
/// \param out        where the grid positions go, as GridColumns
/// \param errors     the errors (data null: none written)
KESTRIN_API void utmups_forward_n(std::size_t count, Strided<const double> latitude, Strided<const double> longitude,
                                  Zone zone, const StridedGridColumns& out, Strided<Error> errors) noexcept;

/// utmups_reverse_n over strided columns.
/// \param count      the number of points
/// \param zone       zones, 1..60 or 0 (UPS)
/// \param north      hemispheres, nonzero north
/// \param band       band letters (0: none checked); `band.data` null for none at all
/// \param easting    eastings, metres
/// \param northing   northings, metres
/// \param latitude   the latitudes written, degrees
/// \param longitude  the longitudes written, degrees
/// \param errors     the errors
KESTRIN_API void utmups_reverse_n(std::size_t count, Strided<const std::int32_t> zone,
                                  Strided<const std::uint8_t> north, Strided<const char> band,
                                  Strided<const double> easting, Strided<const double> northing,
                                  Strided<double> latitude, Strided<double> longitude, Strided<Error> errors) noexcept;

/// to_mgrs_n with strided positions and errors (the texts already have
/// their row stride).
/// \param count      the number of points
/// \param latitude   latitudes, degrees
/// \param longitude  longitudes, degrees
/// \param zone       the zone choice for every point
/// \param precision  digits a coordinate, as to_mgrs's
/// \param texts      `count` rows of `stride` bytes, or null
/// \param stride     the bytes of a row
/// \param errors     the errors
KESTRIN_API void to_mgrs_n(std::size_t count, Strided<const double> latitude, Strided<const double> longitude,
                           Zone zone, Precision precision, char* texts, std::size_t stride,
                           Strided<Error> errors) noexcept;

/// mgrs_reverse_n with strided outputs.
/// \param count      the number of texts
/// \param texts      `count` rows of `stride` bytes
/// \param stride     the bytes of a row, at least 1
/// \param where      the corner or the centre of each cell
/// \param latitude   the latitudes written, degrees
/// \param longitude  the longitudes written, degrees
/// \param errors     the errors
KESTRIN_API void mgrs_reverse_n(std::size_t count, const char* texts, std::size_t stride, CellPoint where,
                                Strided<double> latitude, Strided<double> longitude, Strided<Error> errors) noexcept;

/// distortion_n over strided columns.
/// \param count        the number of points
/// \param latitude     latitudes, degrees
/// \param longitude    longitudes, degrees
/// \param zone         the zone choice for every point
/// \param scale        the point scale factors written
/// \param mm_per_km    the distortions written, mm per km
/// \param convergence  the convergences written, degrees
/// \param errors       the errors
KESTRIN_API void distortion_n(std::size_t count, Strided<const double> latitude, Strided<const double> longitude,
                              Zone zone, Strided<double> scale, Strided<double> mm_per_km, Strided<double> convergence,
                              Strided<Error> errors) noexcept;

}  // namespace kestrin
