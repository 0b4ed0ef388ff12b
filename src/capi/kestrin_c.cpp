// The C interface: each function checks its pointers and sizes, copies the
// plain C structs into the C++ ones and calls the C++ function. The arrays
// go through the strided forms, whose bytewise copies let a C caller's
// uint8_t codes stand for kestrin::Error without aliasing one as the other.
#include "kestrin/kestrin.h"

#include "kestrin/bulk.hpp"
#include "kestrin/error.hpp"
#include "kestrin/mgrs.hpp"
#include "kestrin/utmups.hpp"
#include "kestrin/version.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

namespace {

using kestrin::Error;
using kestrin::Strided;

// The C codes are the enum's values.
constexpr std::array<std::pair<int, Error>, 20> codes = {{
    {KESTRIN_ERROR_NONE, Error::none},
    {KESTRIN_ERROR_NOT_FINITE, Error::not_finite},
    {KESTRIN_ERROR_LATITUDE, Error::latitude},
    {KESTRIN_ERROR_LONGITUDE, Error::longitude},
    {KESTRIN_ERROR_ZONE, Error::zone},
    {KESTRIN_ERROR_FORCED_ZONE_ON_CAP, Error::forced_zone_on_cap},
    {KESTRIN_ERROR_FAR_FROM_MERIDIAN, Error::far_from_meridian},
    {KESTRIN_ERROR_EASTING, Error::easting},
    {KESTRIN_ERROR_NORTHING, Error::northing},
    {KESTRIN_ERROR_BAND, Error::band},
    {KESTRIN_ERROR_OUTSIDE_UTM, Error::outside_utm},
    {KESTRIN_ERROR_OUTSIDE_CAP, Error::outside_cap},
    {KESTRIN_ERROR_PRECISION, Error::precision},
    {KESTRIN_ERROR_MGRS_SYNTAX, Error::mgrs_syntax},
    {KESTRIN_ERROR_MGRS_BAND, Error::mgrs_band},
    {KESTRIN_ERROR_MGRS_COLUMN, Error::mgrs_column},
    {KESTRIN_ERROR_MGRS_ROW, Error::mgrs_row},
    {KESTRIN_ERROR_MGRS_SQUARE, Error::mgrs_square},
    {KESTRIN_ERROR_MGRS_DIGITS, Error::mgrs_digits},
    {KESTRIN_ERROR_MGRS_RANGE, Error::mgrs_range},
}};
// Runs at compile time: entry i must hold the number i on both sides, so a swapped, repeated or
// skipped code stops the build. Entry 4, for example, needs both KESTRIN_ERROR_ZONE and
// Error::zone to be 4.
constexpr bool codes_are_the_enum() {
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (codes[i].first != static_cast<int>(i) || static_cast<int>(codes[i].second) != static_cast<int>(i)) {
            return false;
        }
    }
    // Ties the table's length to mgrs_range, taken as the last enumerator: its value 19 plus one
    // gives the 20 entries. A code added after it needs this line changed along with the table.
    return static_cast<std::size_t>(Error::mgrs_range) + 1 == codes.size();
}
static_assert(codes_are_the_enum());
// The argument code belongs to this interface alone and stays at 20 or above, so it cannot be
// mistaken for a code of the library.
static_assert(KESTRIN_ERROR_ARGUMENT >= static_cast<int>(codes.size()));
// Zones and precisions cross the interface as plain integers with no translation, so each C macro
// has to equal its C++ constant.
static_assert(KESTRIN_ZONE_STANDARD == kestrin::zone_standard && KESTRIN_ZONE_UPS == kestrin::zone_ups);
static_assert(KESTRIN_MGRS_GRID_ZONE_ONLY == kestrin::mgrs_grid_zone_only);
static_assert(KESTRIN_MGRS_METRE_PRECISION == kestrin::mgrs_metre_precision);
static_assert(KESTRIN_MGRS_MAX_PRECISION == kestrin::mgrs_max_precision);
// A text buffer of this length plus one byte for the NUL is enough for kestrin_write_mgrs.
static_assert(KESTRIN_MGRS_MAX_LENGTH == kestrin::mgrs_max_length);
// error_column views the caller's bytes as Error with a step of one byte, which works only while
// the enum is one byte wide.
static_assert(sizeof(Error) == sizeof(std::uint8_t));

int code(Error e) { return static_cast<int>(e); }

// A C flag: any non-zero value asks for convergence and scale together.
kestrin::Extras extras_of(int extras) {
    return extras != 0 ? kestrin::Extras::convergence_and_scale : kestrin::Extras::none;
}

kestrin_grid_point to_c(const kestrin::GridPoint& p) {
    return {p.zone, p.north ? 1 : 0, p.band, p.easting, p.northing};
}

kestrin::Mgrs from_c(const kestrin_mgrs& m) { return {m.zone, m.band, m.column, m.row, m.precision, m.east, m.north}; }

// The casts spell out the conversion to the C struct's 32-bit fields, since brace initialisation
// refuses an implicit narrowing.
kestrin_mgrs to_c(const kestrin::Mgrs& m) {
    return {static_cast<std::int32_t>(m.zone),      m.band, m.column, m.row,
            static_cast<std::int32_t>(m.precision), m.east, m.north};
}

// Returns false and leaves `out` alone for a value that is neither corner nor centre; the callers
// turn that into KESTRIN_ERROR_ARGUMENT.
bool cell_point(int where, kestrin::CellPoint& out) {
    if (where != KESTRIN_CELL_CORNER && where != KESTRIN_CELL_CENTRE) return false;
    out = where == KESTRIN_CELL_CENTRE ? kestrin::CellPoint::centre : kestrin::CellPoint::corner;
    return true;
}

// Whether `count` elements of `size` bytes fit in an object.
bool fits(std::size_t count, std::size_t size) {
    // Dividing the limit instead of multiplying count by size keeps the test itself from
    // overflowing. `size` must not be 0. With a 64-bit ptrdiff_t and 8-byte doubles, the largest
    // count accepted is 2^60 - 1.
    return count <= static_cast<std::size_t>(std::numeric_limits<std::ptrdiff_t>::max()) / size;
}

template <typename T>
Strided<T> column(T* data) {
    // The step is counted in bytes, not elements: 8 for a column of 8-byte doubles, 4 for one of
    // std::int32_t.
    return {data, static_cast<std::ptrdiff_t>(sizeof(T))};
}

Strided<Error> error_column(std::uint8_t* errors) { return {reinterpret_cast<Error*>(errors), 1}; }

}  // namespace

extern "C" {

const char* kestrin_version(void) noexcept { return KESTRIN_VERSION; }

const char* kestrin_error_name(int error) noexcept {
    // Tested before the range check, which would otherwise answer "unknown" for this code.
    if (error == KESTRIN_ERROR_ARGUMENT) return "argument";
    // Keeps the cast below to values that are enumerators, 0 to 19.
    if (error < 0 || error >= static_cast<int>(codes.size())) return "unknown";
    // The names are string literals, NUL-terminated.
    return kestrin::error_name(static_cast<Error>(error)).data();
}

int kestrin_standard_zone(double latitude, double longitude, std::int32_t* zone) noexcept {
    if (zone == nullptr) return KESTRIN_ERROR_ARGUMENT;
    const auto r = kestrin::standard_zone(latitude, longitude);
    // On an error the caller's zone keeps its old value.
    if (r) *zone = r.value;
    return code(r.error);
}

int kestrin_utmups_forward(double latitude, double longitude, int zone, int extras, kestrin_projected* out) noexcept {
    if (out == nullptr) return KESTRIN_ERROR_ARGUMENT;
    const auto r = kestrin::utmups_forward(latitude, longitude, kestrin::Zone{zone}, extras_of(extras));
    // With an easting or northing error the projected values are still handed over, so `out` can
    // be filled although the code returned is not zero. After any other error it is untouched.
    if (r || r.error == Error::easting || r.error == Error::northing) {
        *out = {to_c(r.value.point), r.value.convergence, r.value.scale};
    }
    return code(r.error);
}

int kestrin_utmups_reverse(const kestrin_grid_point* point, int extras, kestrin_geographic* out) noexcept {
    if (point == nullptr || out == nullptr) return KESTRIN_ERROR_ARGUMENT;
    // Any non-zero `north` counts as north, while to_c gives back exactly 1 or 0.
    const kestrin::GridPoint grid{point->zone, point->north != 0, point->band, point->easting, point->northing};
    const auto r = kestrin::utmups_reverse(grid, extras_of(extras));
    if (r) *out = {{r.value.position.latitude, r.value.position.longitude}, r.value.convergence, r.value.scale};
    return code(r.error);
}

int kestrin_distortion(double latitude, double longitude, int zone, kestrin_distortion_at* out) noexcept {
    if (out == nullptr) return KESTRIN_ERROR_ARGUMENT;
    const auto r = kestrin::distortion(latitude, longitude, kestrin::Zone{zone});
    // The same rule as in kestrin_utmups_forward: the two grid range errors still come with their
    // values.
    if (r || r.error == Error::easting || r.error == Error::northing) {
        *out = {r.value.scale, r.value.mm_per_km, r.value.convergence};
    }
    return code(r.error);
}

int kestrin_to_mgrs(double latitude, double longitude, int zone, int precision, kestrin_mgrs* out) noexcept {
    if (out == nullptr) return KESTRIN_ERROR_ARGUMENT;
    // Zone and precision are not tested here; a refusal by the library comes back as its own code.
    const auto r = kestrin::to_mgrs(latitude, longitude, kestrin::Zone{zone}, kestrin::Precision{precision});
    if (r) *out = to_c(r.value);
    return code(r.error);
}

int kestrin_write_mgrs(const kestrin_mgrs* ref, int spaced, char* text, std::size_t size,
                       std::size_t* length) noexcept {
    if (ref == nullptr || text == nullptr) return KESTRIN_ERROR_ARGUMENT;
    // The reference is written to a local buffer first, so `text` stays as it was when the
    // reference is refused or does not fit.
    std::array<char, kestrin::mgrs_max_length> written{};
    std::size_t n = 0;
    if (const Error e = kestrin::write_mgrs(from_c(*ref), spaced != 0, written.data(), written.size(), n);
        e != Error::none) {
        return code(e);
    }
    // A reference of 15 characters needs a size of at least 16: with n = 15, size 15 is refused
    // and 16 accepted. A size of 0 is always refused.
    if (n >= size) return KESTRIN_ERROR_ARGUMENT;  // no room for the NUL
    std::memcpy(text, written.data(), n);
    text[n] = '\0';
    // The length is optional and leaves out the NUL.
    if (length != nullptr) *length = n;
    return KESTRIN_ERROR_NONE;
}

int kestrin_parse_mgrs(const char* text, std::size_t length, kestrin_mgrs* out) noexcept {
    if (out == nullptr || (text == nullptr && length > 0)) return KESTRIN_ERROR_ARGUMENT;
    // `text` needs no NUL, since the view is bounded by `length`. A null text of length 0 is
    // parsed as an empty one, so its code comes from the parser.
    const auto r = kestrin::parse_mgrs(text == nullptr ? std::string_view{} : std::string_view(text, length));
    if (r) *out = to_c(r.value);
    return code(r.error);
}

int kestrin_mgrs_reverse(const kestrin_mgrs* ref, int where, kestrin_lat_lon* out) noexcept {
    kestrin::CellPoint point{};
    // cell_point comes last in the test and fills `point` as a side effect; past this line it
    // holds the caller's choice.
    if (ref == nullptr || out == nullptr || !cell_point(where, point)) return KESTRIN_ERROR_ARGUMENT;
    const auto r = kestrin::mgrs_reverse(from_c(*ref), point);
    if (r) *out = {r.value.latitude, r.value.longitude};
    return code(r.error);
}

int kestrin_utmups_forward_n(std::size_t count, const double* latitude, const double* longitude, int zone,
                             std::int32_t* zone_out, std::uint8_t* north, char* band, double* easting, double* northing,
                             double* convergence, double* scale, std::uint8_t* errors) noexcept {
    // With a count of 0 the input arrays may be null.
    if (count > 0 && (latitude == nullptr || longitude == nullptr)) return KESTRIN_ERROR_ARGUMENT;
    // double is the widest element among the columns, so this one test covers the narrower ones
    // too.
    if (!fits(count, sizeof(double))) return KESTRIN_ERROR_ARGUMENT;
    // The last four columns share one type, so two of them swapped would still compile; their
    // order has to follow StridedGridColumns.
    const kestrin::StridedGridColumns out{column(zone_out), column(north),       column(band), column(easting),
                                          column(northing), column(convergence), column(scale)};
    kestrin::utmups_forward_n(count, column(latitude), column(longitude), kestrin::Zone{zone}, out,
                              error_column(errors));
    // The return value speaks for the arguments only; the outcome of each point goes through the
    // error column.
    return KESTRIN_ERROR_NONE;
}

int kestrin_utmups_reverse_n(std::size_t count, const std::int32_t* zone, const std::uint8_t* north, const char* band,
                             const double* easting, const double* northing, double* latitude, double* longitude,
                             std::uint8_t* errors) noexcept {
    // `band` is left out of this test, so a null band is passed on to the library as a column with
    // null data.
    if (count > 0 && (zone == nullptr || north == nullptr || easting == nullptr || northing == nullptr)) {
        return KESTRIN_ERROR_ARGUMENT;
    }
    if (!fits(count, sizeof(double))) return KESTRIN_ERROR_ARGUMENT;
    kestrin::utmups_reverse_n(count, column(zone), column(north), column(band), column(easting), column(northing),
                              column(latitude), column(longitude), error_column(errors));
    return KESTRIN_ERROR_NONE;
}

int kestrin_to_mgrs_n(std::size_t count, const double* latitude, const double* longitude, int zone, int precision,
                      char* texts, std::size_t stride, std::uint8_t* errors) noexcept {
    if (count > 0 && (latitude == nullptr || longitude == nullptr)) return KESTRIN_ERROR_ARGUMENT;
    // stride > 0 is tested before fits, which divides by it. The texts take count * stride bytes,
    // a size of its own beside that of the double columns.
    if (!fits(count, sizeof(double)) || (texts != nullptr && stride > 0 && !fits(count, stride))) {
        return KESTRIN_ERROR_ARGUMENT;
    }
    kestrin::to_mgrs_n(count, column(latitude), column(longitude), kestrin::Zone{zone}, kestrin::Precision{precision},
                       texts, stride, error_column(errors));
    return KESTRIN_ERROR_NONE;
}

int kestrin_mgrs_reverse_n(std::size_t count, const char* texts, std::size_t stride, int where, double* latitude,
                           double* longitude, std::uint8_t* errors) noexcept {
    kestrin::CellPoint point{};
    // Checked even when count is 0, so an unknown `where` is refused for an empty array too.
    if (!cell_point(where, point)) return KESTRIN_ERROR_ARGUMENT;
    // Must stay ahead of the next test: it turns away a stride of 0 before fits divides by it.
    // When count is 0, both tests skip the stride.
    if (count > 0 && (texts == nullptr || stride == 0)) return KESTRIN_ERROR_ARGUMENT;
    if (!fits(count, sizeof(double)) || (count > 0 && !fits(count, stride))) return KESTRIN_ERROR_ARGUMENT;
    kestrin::mgrs_reverse_n(count, texts, stride, point, column(latitude), column(longitude), error_column(errors));
    return KESTRIN_ERROR_NONE;
}

int kestrin_distortion_n(std::size_t count, const double* latitude, const double* longitude, int zone, double* scale,
                         double* mm_per_km, double* convergence, std::uint8_t* errors) noexcept {
    if (count > 0 && (latitude == nullptr || longitude == nullptr)) return KESTRIN_ERROR_ARGUMENT;
    if (!fits(count, sizeof(double))) return KESTRIN_ERROR_ARGUMENT;
    // Latitude and longitude share one type, as do the three output columns, so the compiler would
    // not notice an exchange; keep the order of the library's parameters.
    kestrin::distortion_n(count, column(latitude), column(longitude), kestrin::Zone{zone}, column(scale),
                          column(mm_per_km), column(convergence), error_column(errors));
    return KESTRIN_ERROR_NONE;
}

}  // extern "C"
