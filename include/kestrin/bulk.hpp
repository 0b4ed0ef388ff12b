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

}  // namespace kestrin
