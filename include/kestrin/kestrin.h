/** \file
 * The kestrin library from C, and from every language that calls C (R,
 * Julia, Go, Rust, ...): positions on WGS 84 to UTM, UPS and MGRS
 * references and back, with the distortion of the projection. The same
 * functions as the C++ headers, with their domains, errors and results bit
 * for bit (see kestrin/utmups.hpp, kestrin/mgrs.hpp, kestrin/bulk.hpp),
 * in plain C types: C99 or later, or C++.
 *
 * - Every function returns an error code, KESTRIN_ERROR_NONE (0) when it
 *   gave its result; nothing is thrown, nothing is allocated.
 * - Every pointer and size is checked first: a null pointer where one is
 *   needed, or a buffer too small, is KESTRIN_ERROR_ARGUMENT, and nothing
 *   is written. Outputs are written only on KESTRIN_ERROR_NONE, except
 *   where said.
 * - Every function is reentrant and thread-safe: the library keeps no state.
 * - Latitude before longitude, degrees and metres; a zone argument always
 *   follows the position.
 *
 * \code
 * #include <kestrin/kestrin.h>
 * kestrin_projected utm;
 * int e = kestrin_utmups_forward(45.8326, 6.8652, KESTRIN_ZONE_STANDARD, 0, &utm);
 * if (e != KESTRIN_ERROR_NONE) fprintf(stderr, "%s\n", kestrin_error_name(e));
 * // utm.point: zone 32, north 1, band 'T', easting 334200.77.., northing 5077664.59..
 * \endcode
 *
 * Linking: `-lkestrin` (pkg-config kestrin, or CMake's kestrin::kestrin).
 */
#ifndef KESTRIN_KESTRIN_H
#define KESTRIN_KESTRIN_H

#include "kestrin/export.hpp"

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
/** None of the functions throws: noexcept to C++. */
#define KESTRIN_C_NOEXCEPT noexcept
extern "C" {
#else
/** None of the functions throws (nothing to say in C). */
#define KESTRIN_C_NOEXCEPT
#endif

/** The error codes: those of kestrin::Error, same names and values, and
 * KESTRIN_ERROR_ARGUMENT, the C interface's own. */
enum kestrin_error_code {
    KESTRIN_ERROR_NONE = 0,               /**< the call gave its result */
    KESTRIN_ERROR_NOT_FINITE = 1,         /**< an input that is NaN or infinite */
    KESTRIN_ERROR_LATITUDE = 2,           /**< a latitude outside [-90, 90] degrees */
    KESTRIN_ERROR_LONGITUDE = 3,          /**< a longitude outside [-540, 540) degrees */
    KESTRIN_ERROR_ZONE = 4,               /**< a zone outside 1..60 (0 for UPS), or one the call does not take */
    KESTRIN_ERROR_FORCED_ZONE_ON_CAP = 5, /**< a forced UTM zone for a position on a polar cap */
    KESTRIN_ERROR_FAR_FROM_MERIDIAN = 6,  /**< more than 40 degrees from the zone's central meridian */
    KESTRIN_ERROR_EASTING = 7,            /**< an easting outside the domain of its zone */
    KESTRIN_ERROR_NORTHING = 8,           /**< a northing outside the domain of its hemisphere */
    KESTRIN_ERROR_BAND = 9,               /**< the point does not lie in the band letter given */
    KESTRIN_ERROR_OUTSIDE_UTM = 10,       /**< the point lies beyond 80S to 84N */
    KESTRIN_ERROR_OUTSIDE_CAP = 11,       /**< the point lies off the polar cap of its UPS reference */
    KESTRIN_ERROR_PRECISION = 12,         /**< a precision outside the range the call supports */
    KESTRIN_ERROR_MGRS_SYNTAX = 13,       /**< a text that is not of the form of an MGRS reference */
    KESTRIN_ERROR_MGRS_BAND = 14,         /**< a band letter that is no band of the zone's kind */
    KESTRIN_ERROR_MGRS_COLUMN = 15,       /**< a 100 km column letter outside its set */
    KESTRIN_ERROR_MGRS_ROW = 16,          /**< a 100 km row letter outside its set */
    KESTRIN_ERROR_MGRS_SQUARE = 17,       /**< a row letter that names no 100 km square in the band */
    KESTRIN_ERROR_MGRS_DIGITS = 18,       /**< digits outside 0 .. 10^precision - 1 */
    KESTRIN_ERROR_MGRS_RANGE = 19,        /**< a grid position outside the MGRS range of its zone */
    KESTRIN_ERROR_ARGUMENT = 100          /**< a null pointer where one is needed, or a size too small */
};

/** Zone choices: the standard zone of the position, UPS, or a UTM zone
 * 1..60 forced (the number itself). */
#define KESTRIN_ZONE_STANDARD (-1)
/** UPS, zone 0. */
#define KESTRIN_ZONE_UPS 0
/** The precision of an MGRS reference that is its grid zone alone. */
#define KESTRIN_MGRS_GRID_ZONE_ONLY (-1)
/** Whole metres: 5 digits an MGRS coordinate. */
#define KESTRIN_MGRS_METRE_PRECISION 5
/** The finest MGRS precision, 1 um: 11 digits a coordinate. */
#define KESTRIN_MGRS_MAX_PRECISION 11
/** The longest MGRS text, without its NUL. */
#define KESTRIN_MGRS_MAX_LENGTH 30
/** Which point of an MGRS cell a reference stands for. */
#define KESTRIN_CELL_CORNER 0
/** The centre of the cell. */
#define KESTRIN_CELL_CENTRE 1

/** A geographic position, degrees. */
typedef struct kestrin_lat_lon {
    double latitude;  /**< north positive */
    double longitude; /**< east positive */
} kestrin_lat_lon;

/** A position on the grid of one zone. */
typedef struct kestrin_grid_point {
    int32_t zone;    /**< 1..60 for UTM, 0 for UPS */
    int32_t north;   /**< 1 north, 0 south (the hemisphere whose false northing is included) */
    char band;       /**< the band letter, or 0 where none is known (the reverse then checks none) */
    double easting;  /**< metres, false easting included */
    double northing; /**< metres, false northing included */
} kestrin_grid_point;

/** A grid position with the convergence and the scale. */
typedef struct kestrin_projected {
    kestrin_grid_point point; /**< the grid position */
    double convergence;       /**< degrees, grid north clockwise from true north; NaN without extras */
    double scale;             /**< point scale factor; NaN without extras */
} kestrin_projected;

/** A geographic position with the convergence and the scale. */
typedef struct kestrin_geographic {
    kestrin_lat_lon position; /**< latitude [-90, 90], longitude [-180, 180) (UPS: [-180, 180]) */
    double convergence;       /**< degrees; NaN without extras */
    double scale;             /**< point scale factor; NaN without extras */
} kestrin_geographic;

/** The distortion of the projection at a point. */
typedef struct kestrin_distortion_at {
    double scale;       /**< point scale factor k */
    double mm_per_km;   /**< (k - 1) * 1e6 */
    double convergence; /**< degrees */
} kestrin_distortion_at;

/** An MGRS reference, letters upper case. */
typedef struct kestrin_mgrs {
    int32_t zone;      /**< 1..60 for UTM, 0 for UPS */
    char band;         /**< C..X in UTM; A, B, Y, Z in UPS */
    char column;       /**< 100 km column letter; 0 for the grid zone alone */
    char row;          /**< 100 km row letter; 0 for the grid zone alone */
    int32_t precision; /**< digits a coordinate, KESTRIN_MGRS_GRID_ZONE_ONLY .. KESTRIN_MGRS_MAX_PRECISION */
    int64_t east;      /**< the cell in the square, units of 10^(5 - precision) m */
    int64_t north;     /**< likewise */
} kestrin_mgrs;

/** The version of the library that runs, "major.minor.patch", NUL-terminated. */
KESTRIN_API const char* kestrin_version(void) KESTRIN_C_NOEXCEPT;

/** The identifier of an error code, "none" .. "mgrs_range", "argument", or
 * "unknown" for any other value; NUL-terminated, it lives as long as the
 * program. */
KESTRIN_API const char* kestrin_error_name(int error) KESTRIN_C_NOEXCEPT;

/** The standard zone of a position (kestrin::standard_zone).
 * \param latitude   degrees
 * \param longitude  degrees
 * \param zone       where the zone goes: 1..60, or 0 for UPS
 * \return an error code */
KESTRIN_API int kestrin_standard_zone(double latitude, double longitude, int32_t* zone) KESTRIN_C_NOEXCEPT;

/** Forward: the grid position of a position in the zone chosen
 * (kestrin::utmups_forward). As there, `out` is written on
 * KESTRIN_ERROR_EASTING and KESTRIN_ERROR_NORTHING too.
 * \param latitude   degrees, [-90, 90]
 * \param longitude  degrees, [-540, 540)
 * \param zone       KESTRIN_ZONE_STANDARD, KESTRIN_ZONE_UPS or 1..60
 * \param extras     nonzero: the convergence and the scale computed too
 * \param out        where the result goes
 * \return an error code */
KESTRIN_API int kestrin_utmups_forward(double latitude, double longitude, int zone, int extras,
                                       kestrin_projected* out) KESTRIN_C_NOEXCEPT;

/** Reverse: the position of a grid position (kestrin::utmups_reverse).
 * \param point   the grid position
 * \param extras  nonzero: the convergence and the scale computed too
 * \param out     where the result goes
 * \return an error code */
KESTRIN_API int kestrin_utmups_reverse(const kestrin_grid_point* point, int extras,
                                       kestrin_geographic* out) KESTRIN_C_NOEXCEPT;

/** The distortion at a position in the zone chosen (kestrin::distortion),
 * `out` written on KESTRIN_ERROR_EASTING and KESTRIN_ERROR_NORTHING too.
 * \param latitude   degrees
 * \param longitude  degrees
 * \param zone       as kestrin_utmups_forward's
 * \param out        where the result goes
 * \return an error code */
KESTRIN_API int kestrin_distortion(double latitude, double longitude, int zone,
                                   kestrin_distortion_at* out) KESTRIN_C_NOEXCEPT;

/** The MGRS reference of a position (kestrin::to_mgrs).
 * \param latitude   degrees
 * \param longitude  degrees
 * \param zone       as kestrin_utmups_forward's
 * \param precision  KESTRIN_MGRS_GRID_ZONE_ONLY .. KESTRIN_MGRS_MAX_PRECISION
 * \param out        where the reference goes
 * \return an error code */
KESTRIN_API int kestrin_to_mgrs(double latitude, double longitude, int zone, int precision,
                                kestrin_mgrs* out) KESTRIN_C_NOEXCEPT;

/** The text of a reference (kestrin::write_mgrs), NUL-terminated:
 * "32TLR3420077664", or with `spaced` "32T LR 34200 77664". The reference
 * is checked first, as kestrin_mgrs_reverse checks it.
 * \param ref     the reference
 * \param spaced  nonzero: blanks between its parts
 * \param text    where the text and its NUL go
 * \param size    the bytes at `text`: KESTRIN_MGRS_MAX_LENGTH + 1 holds every text
 * \param length  where the length of the text (without its NUL) goes, or null
 * \return an error code; KESTRIN_ERROR_ARGUMENT for a text that does not fit */
KESTRIN_API int kestrin_write_mgrs(const kestrin_mgrs* ref, int spaced, char* text, size_t size,
                                   size_t* length) KESTRIN_C_NOEXCEPT;

/** Parses an MGRS text (kestrin::parse_mgrs): `length` bytes, no NUL needed.
 * \param text    the text; may be null when `length` is 0
 * \param length  its bytes
 * \param out     where the reference goes
 * \return an error code */
KESTRIN_API int kestrin_parse_mgrs(const char* text, size_t length, kestrin_mgrs* out) KESTRIN_C_NOEXCEPT;

/** The position of a reference's cell, its corner or its centre
 * (kestrin::mgrs_reverse).
 * \param ref    the reference
 * \param where  KESTRIN_CELL_CORNER or KESTRIN_CELL_CENTRE
 * \param out    where the position goes
 * \return an error code */
KESTRIN_API int kestrin_mgrs_reverse(const kestrin_mgrs* ref, int where, kestrin_lat_lon* out) KESTRIN_C_NOEXCEPT;

/** kestrin_utmups_forward on each of `count` points (kestrin::utmups_forward_n):
 * contiguous arrays of `count`; any output may be null (not written). A
 * point in error has its code in `errors`, NaN in its numbers, zone -1,
 * band and hemisphere 0.
 * \param count        the number of points
 * \param latitude     degrees
 * \param longitude    degrees
 * \param zone         the zone choice for every point
 * \param zone_out     zones written, or null
 * \param north        hemispheres written (1 north), or null
 * \param band         band letters written, or null
 * \param easting      metres, or null
 * \param northing     metres, or null
 * \param convergence  degrees, or null (computed only when it or `scale` is asked for)
 * \param scale        point scale factors, or null
 * \param errors       error codes, or null
 * \return KESTRIN_ERROR_NONE, or KESTRIN_ERROR_ARGUMENT (an input null, or a
 *         count no array can hold) with nothing written */
KESTRIN_API int kestrin_utmups_forward_n(size_t count, const double* latitude, const double* longitude, int zone,
                                         int32_t* zone_out, uint8_t* north, char* band, double* easting,
                                         double* northing, double* convergence, double* scale,
                                         uint8_t* errors) KESTRIN_C_NOEXCEPT;

/** kestrin_utmups_reverse on each of `count` grid positions
 * (kestrin::utmups_reverse_n), without extras.
 * \param count      the number of points
 * \param zone       zones, 1..60 or 0
 * \param north      hemispheres, nonzero north
 * \param band       band letters (0: none checked), or null for none at all
 * \param easting    metres
 * \param northing   metres
 * \param latitude   degrees written, or null
 * \param longitude  degrees written, or null
 * \param errors     error codes, or null
 * \return KESTRIN_ERROR_NONE, or KESTRIN_ERROR_ARGUMENT with nothing written */
KESTRIN_API int kestrin_utmups_reverse_n(size_t count, const int32_t* zone, const uint8_t* north, const char* band,
                                         const double* easting, const double* northing, double* latitude,
                                         double* longitude, uint8_t* errors) KESTRIN_C_NOEXCEPT;

/** kestrin_to_mgrs on each of `count` points, unspaced, into `count` rows
 * of `stride` bytes (kestrin::to_mgrs_n): each text followed by NULs to
 * the end of its row; a row too short for its text and a NUL is all NULs,
 * with KESTRIN_ERROR_PRECISION.
 * \param count      the number of points
 * \param latitude   degrees
 * \param longitude  degrees
 * \param zone       the zone choice for every point
 * \param precision  digits a coordinate
 * \param texts      `count` rows, or null (the codes alone)
 * \param stride     the bytes of a row (KESTRIN_MGRS_MAX_LENGTH + 1 holds every text)
 * \param errors     error codes, or null
 * \return KESTRIN_ERROR_NONE, or KESTRIN_ERROR_ARGUMENT with nothing written */
KESTRIN_API int kestrin_to_mgrs_n(size_t count, const double* latitude, const double* longitude, int zone,
                                  int precision, char* texts, size_t stride, uint8_t* errors) KESTRIN_C_NOEXCEPT;

/** kestrin_parse_mgrs and kestrin_mgrs_reverse on each of `count` texts,
 * rows of `stride` bytes, each ending at its first NUL or at the end of its
 * row (kestrin::mgrs_reverse_n).
 * \param count      the number of texts
 * \param texts      `count` rows
 * \param stride     the bytes of a row, at least 1
 * \param where      KESTRIN_CELL_CORNER or KESTRIN_CELL_CENTRE
 * \param latitude   degrees written, or null
 * \param longitude  degrees written, or null
 * \param errors     error codes, or null
 * \return KESTRIN_ERROR_NONE, or KESTRIN_ERROR_ARGUMENT with nothing written */
KESTRIN_API int kestrin_mgrs_reverse_n(size_t count, const char* texts, size_t stride, int where, double* latitude,
                                       double* longitude, uint8_t* errors) KESTRIN_C_NOEXCEPT;

/** kestrin_distortion on each of `count` points (kestrin::distortion_n).
 * \param count        the number of points
 * \param latitude     degrees
 * \param longitude    degrees
 * \param zone         the zone choice for every point
 * \param scale        point scale factors written, or null
 * \param mm_per_km    distortions written, or null
 * \param convergence  degrees written, or null
 * \param errors       error codes, or null
 * \return KESTRIN_ERROR_NONE, or KESTRIN_ERROR_ARGUMENT with nothing written */
KESTRIN_API int kestrin_distortion_n(size_t count, const double* latitude, const double* longitude, int zone,
                                     double* scale, double* mm_per_km, double* convergence,
                                     uint8_t* errors) KESTRIN_C_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
