// The conversions of utmups.hpp and mgrs.hpp over arrays: one call for a
// whole array, no allocation, no exception, each point independent of the
// others (its own standard zone, unless one is forced). For bindings and
// programs that convert millions of points. The results are those of the
// single-point functions, bit for bit.
//
// A point in error gives its Error in `errors` (when not null) and NaN in
// its floating-point outputs, -1 in its zone, 0 in its band and hemisphere,
// and an empty text. Output arrays that are null are not written.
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

/// utmups_forward on each point, in the zone chosen by `zone`.
KESTRIN_API void utmups_forward_n(std::size_t count, const double* latitude, const double* longitude, int zone,
                                  const GridColumns& out, Error* errors) noexcept;

/// utmups_reverse on each point; `band` may be null (no band checked).
/// Writes latitude and longitude, degrees.
KESTRIN_API void utmups_reverse_n(std::size_t count, const std::int32_t* zone, const std::uint8_t* north,
                                  const char* band, const double* easting, const double* northing, double* latitude,
                                  double* longitude, Error* errors) noexcept;

/// to_mgrs on each point, written unspaced into `texts`: `count` rows of
/// `stride` bytes (stride > mgrs_max_length holds every text), each text
/// followed by NULs to the end of its row; a row too short for its text
/// and a NUL is all NULs, with Error::precision.
KESTRIN_API void to_mgrs_n(std::size_t count, const double* latitude, const double* longitude, int precision,
                           char* texts, std::size_t stride, Error* errors, int zone = zone_standard) noexcept;

/// parse_mgrs then mgrs_reverse on each text: `count` rows of `stride`
/// bytes, each text ending at its first NUL or at the end of its row.
KESTRIN_API void mgrs_reverse_n(std::size_t count, const char* texts, std::size_t stride, CellPoint where,
                                double* latitude, double* longitude, Error* errors) noexcept;

/// distortion() on each point; any output may be null.
KESTRIN_API void distortion_n(std::size_t count, const double* latitude, const double* longitude, int zone,
                              double* scale, double* mm_per_km, double* convergence, Error* errors) noexcept;

/// One column of a strided array form: element i lies `stride` bytes after
/// element i - 1, at `data + i * stride` bytes, the way a numpy slice, a
/// typed array over an interleaved buffer or one field of an array of
/// structs lays it out. A stride of sizeof(T) is a contiguous array (the
/// default); any stride, 0 or negative included, and any alignment are
/// taken (elements are copied bytewise in and out). `data` null: the column
/// is not written (outputs) or, where the call says so, not read (inputs).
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
KESTRIN_API void utmups_forward_n(std::size_t count, Strided<const double> latitude, Strided<const double> longitude,
                                  int zone, const StridedGridColumns& out, Strided<Error> errors) noexcept;

/// utmups_reverse_n over strided columns; `band.data` may be null.
KESTRIN_API void utmups_reverse_n(std::size_t count, Strided<const std::int32_t> zone,
                                  Strided<const std::uint8_t> north, Strided<const char> band,
                                  Strided<const double> easting, Strided<const double> northing,
                                  Strided<double> latitude, Strided<double> longitude, Strided<Error> errors) noexcept;

/// to_mgrs_n with strided positions and errors (the texts already have
/// their row stride).
KESTRIN_API void to_mgrs_n(std::size_t count, Strided<const double> latitude, Strided<const double> longitude,
                           int precision, char* texts, std::size_t stride, Strided<Error> errors,
                           int zone = zone_standard) noexcept;

/// mgrs_reverse_n with strided outputs.
KESTRIN_API void mgrs_reverse_n(std::size_t count, const char* texts, std::size_t stride, CellPoint where,
                                Strided<double> latitude, Strided<double> longitude, Strided<Error> errors) noexcept;

/// distortion_n over strided columns.
KESTRIN_API void distortion_n(std::size_t count, Strided<const double> latitude, Strided<const double> longitude,
                              int zone, Strided<double> scale, Strided<double> mm_per_km, Strided<double> convergence,
                              Strided<Error> errors) noexcept;

}  // namespace kestrin
