// The WebAssembly face of kestrin: C entry points over the library's bulk
// API (include/kestrin/bulk.hpp), its coordinates layer (kestrin/coords.hpp)
// and its catalogue of reasons, for the npm package's JavaScript
// (js/index.js), which copies arrays into the module's heap, makes one call
// per array and copies the results out. The library alone: kestrin-conv's
// run is the web page's (web/conv_entry.cpp). The page's module builds
// this file with KESTRIN_WASM_PAGE=1, without the entries its page never
// calls, for its bytes (web/CMakeLists.txt).
//
// Pointers are offsets into the module's heap; counts are numbers of
// points. Nothing here computes a coordinate: every number comes from the
// library.
#include "kestrin/coords.hpp"
#include "kestrin/kestrin.hpp"
#include "kestrin/reasons.hpp"

#include <emscripten/em_macros.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace {

using kestrin::Error;

#if !KESTRIN_WASM_PAGE
// Where an error arose: kestrin-conv words some errors differently for a
// position, a grid reference, an MGRS reference and the dialogue's
// conventions (kestrin/reasons.hpp, the catalogue whose texts these are).
enum class Context : int {
    position = 0,  ///< a position to UTM, UPS or MGRS; detail: its latitude
    grid = 1,      ///< a UTM or UPS grid position back; detail: its zone
    mgrs = 2,      ///< an MGRS reference back
    dialogue = 3,  ///< the dialogue's conventions; detail: the latitude
    to_mgrs = 4,   ///< a position to MGRS, as kestrin-conv words an MGRS field; detail: its latitude
};

std::string_view reason(Context context, Error error, double detail) {
    using kestrin::Conversion;
    if (error == Error::none) return "";
    if (context == Context::grid) {
        const int zone =
            detail >= kestrin::zone_ups && detail <= kestrin::utm_zone_last ? static_cast<int>(detail) : -1;
        return kestrin::reason_text(kestrin::conversion_reason(error, Conversion::from_grid, kestrin::LatLon{},
                                                               kestrin::GridPoint{zone, true, 0, 0.0, 0.0}));
    }
    if (context == Context::mgrs) {
        return kestrin::reason_text(
            kestrin::conversion_reason(error, Conversion::from_mgrs, kestrin::LatLon{}, kestrin::GridPoint{}));
    }
    // position_reason tells a latitude's fault from a longitude's by the
    // latitude, and the cap by its sign: a latitude that stands for the one
    // given (NaN, refused, when it was the latitude's fault).
    const bool latitude_at_fault = error == Error::latitude || (error == Error::not_finite && std::isnan(detail));
    const double latitude = latitude_at_fault ? __builtin_nan("") : std::isnan(detail) ? 0.0 : detail;
    const kestrin::LatLon position{latitude, 0.0};
    if (context == Context::dialogue) return kestrin::reason_text(kestrin::position_reason(error, position, true));
    // As the Python module words the same calls.
    const Conversion conversion = context == Context::to_mgrs ? Conversion::to_mgrs : Conversion::to_grid;
    return kestrin::reason_text(kestrin::conversion_reason(error, conversion, position, kestrin::GridPoint{}));
}

/// The number of error codes: one past the last.
constexpr int error_count = static_cast<int>(Error::mgrs_range) + 1;
#endif

/// Where the one-point calls leave their results: JavaScript reads them
/// through views it takes once, so that a call for one point allocates
/// nothing and copies no array. The layout is js/index.js's.
struct Scratch {
    std::array<double, 4> numbers;  ///< easting, northing; or latitude, longitude; or scale, mm/km, convergence
    std::int32_t zone;
    std::uint8_t north;
    char band;
    std::uint8_t error;
    std::uint8_t length;        ///< the bytes of `text`
    std::array<char, 32> text;  ///< an MGRS reference in: NUL-ended; out: `length` bytes
};
static_assert(offsetof(Scratch, zone) == 32 && offsetof(Scratch, north) == 36 && offsetof(Scratch, band) == 37 &&
              offsetof(Scratch, error) == 38 && offsetof(Scratch, length) == 39 && offsetof(Scratch, text) == 40);

Scratch scratch{};

}  // namespace

extern "C" {

/// The position each of `count` lines stands for, as kestrin-conv reads
/// the lines of a file (the coordinates layer: the first line may be a
/// table's header row; a CSV header sets what the rows after it hold).
/// Line i is text[ends[i - 1] .. ends[i]) (from 0 for the first). A line
/// that reads gives its position; one refused, NaN, kestrin-conv's reason
/// (a static text: its address and length) and its code in the catalogue;
/// a comment, a blank line or a header, NaN, no reason and code 0.
EMSCRIPTEN_KEEPALIVE void kestrin_parse(std::size_t count, const char* text, const std::uint32_t* ends,
                                        double* latitude, double* longitude, const char** reason,
                                        std::uint32_t* reason_length, std::uint8_t* code) {
    kestrin::SourceState source;
    std::vector<char> scratch;
    std::uint32_t begin = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view line(text + begin, ends[i] - begin);
        begin = ends[i];
        if (scratch.size() < line.size() + 8) scratch.resize(line.size() + 8);
        kestrin::LinePoint point;
        kestrin::Reason why = kestrin::Reason::none;
        const bool read = kestrin::read_source_line(line, kestrin::ReadOptions{}, source, scratch.data(), point, why) ==
                          kestrin::LineRead::point;
        latitude[i] = read ? point.position.latitude : __builtin_nan("");
        longitude[i] = read ? point.position.longitude : __builtin_nan("");
        const std::string_view words = kestrin::reason_text(why);
        reason[i] = words.empty() ? nullptr : words.data();
        reason_length[i] = static_cast<std::uint32_t>(words.size());
        code[i] = static_cast<std::uint8_t>(why);
    }
}

#if !KESTRIN_WASM_PAGE
EMSCRIPTEN_KEEPALIVE void kestrin_to_utm(std::size_t count, const double* latitude, const double* longitude, int zone,
                                         std::int32_t* zone_out, std::uint8_t* north, char* band, double* easting,
                                         double* northing, double* convergence, double* scale, Error* errors) {
    kestrin::GridColumns out;
    out.zone = zone_out;
    out.north = north;
    out.band = band;
    out.easting = easting;
    out.northing = northing;
    out.convergence = convergence;
    out.scale = scale;
    kestrin::utmups_forward_n(count, latitude, longitude, kestrin::Zone{zone}, out, errors);
}
#endif

/// The scratch area of the one-point calls (Scratch).
EMSCRIPTEN_KEEPALIVE Scratch* kestrin_scratch() { return &scratch; }

/// kestrin_to_utm for one point, into the scratch area: its error.
EMSCRIPTEN_KEEPALIVE int kestrin_to_utm_one(double latitude, double longitude, int zone) {
    kestrin::GridColumns out;
    out.zone = &scratch.zone;
    out.north = &scratch.north;
    out.band = &scratch.band;
    out.easting = scratch.numbers.data();
    out.northing = &scratch.numbers[1];
    Error error = Error::none;
    kestrin::utmups_forward_n(1, &latitude, &longitude, kestrin::Zone{zone}, out, &error);
    return static_cast<int>(error);
}

/// kestrin_to_mgrs for one point: the reference's bytes in the scratch
/// text (0 for a point in error, whose error is the scratch's).
EMSCRIPTEN_KEEPALIVE int kestrin_to_mgrs_one(double latitude, double longitude, int precision, int zone) {
    Error error = Error::none;
    kestrin::to_mgrs_n(1, &latitude, &longitude, kestrin::Zone{zone}, kestrin::Precision{precision},
                       scratch.text.data(), scratch.text.size(), &error);
    scratch.error = static_cast<std::uint8_t>(error);
    const auto length = error == Error::none ? std::strlen(scratch.text.data()) : 0;
    scratch.length = static_cast<std::uint8_t>(length);
    return static_cast<int>(length);
}

/// kestrin_distortion for one point: scale, mm/km and convergence in the
/// scratch numbers; its error.
EMSCRIPTEN_KEEPALIVE int kestrin_distortion_one(double latitude, double longitude, int zone) {
    Error error = Error::none;
    kestrin::distortion_n(1, &latitude, &longitude, kestrin::Zone{zone}, scratch.numbers.data(), &scratch.numbers[1],
                          &scratch.numbers[2], &error);
    return static_cast<int>(error);
}

#if !KESTRIN_WASM_PAGE
EMSCRIPTEN_KEEPALIVE void kestrin_from_utm(std::size_t count, const std::int32_t* zone, const std::uint8_t* north,
                                           const char* band, const double* easting, const double* northing,
                                           double* latitude, double* longitude, Error* errors) {
    kestrin::utmups_reverse_n(count, zone, north, band, easting, northing, latitude, longitude, errors);
}

/// to_mgrs for each point, its text written straight into `texts`, one
/// after the other, unseparated (nothing for a point in error; `texts`
/// holds mgrs_max_length bytes a point), and where each ends in `ends`:
/// JavaScript decodes the block once and cuts each reference out of it.
EMSCRIPTEN_KEEPALIVE void kestrin_to_mgrs(std::size_t count, const double* latitude, const double* longitude,
                                          int precision, int zone, char* texts, std::uint32_t* ends, Error* errors) {
    char* at = texts;
    for (std::size_t i = 0; i < count; ++i) {
        kestrin::Mgrs ref{};
        std::size_t length = 0;
        errors[i] = kestrin::to_mgrs(latitude[i], longitude[i], kestrin::Zone{zone}, kestrin::Precision{precision}, ref,
                                     at, kestrin::mgrs_max_length, length);
        at += length;
        ends[i] = static_cast<std::uint32_t>(at - texts);
    }
}

/// mgrs_reverse_n on each row (NUL-ended, or `stride` bytes). A row the
/// grid's reader refuses may still be what kestrin-conv reads as a line
/// holding one MGRS reference: one that ends with its line end (LF, CR LF
/// or CR, which kestrin-conv's run takes off) or holds no-break spaces
/// (blanks to the coordinates layer). Such a row is read as kestrin-conv
/// reads that line, through the coordinates layer, and taken when the line
/// is one MGRS reference and nothing else; refused, it keeps the grid's
/// error for the text less its line end.
EMSCRIPTEN_KEEPALIVE void kestrin_from_mgrs(std::size_t count, const char* texts, std::size_t stride, int centre,
                                            double* latitude, double* longitude, Error* errors) {
    const kestrin::CellPoint where = centre != 0 ? kestrin::CellPoint::centre : kestrin::CellPoint::corner;
    kestrin::mgrs_reverse_n(count, texts, stride, where, latitude, longitude, errors);
    for (std::size_t i = 0; i < count; ++i) {
        if (errors[i] != Error::mgrs_syntax) continue;
        const char* row = texts + i * stride;
        const void* nul = std::memchr(row, '\0', stride);
        std::string_view line(row,
                              nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - row) : stride);
        const std::size_t written = line.size();
        if (line.ends_with('\n')) line.remove_suffix(1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        kestrin::ReadOptions options;
        options.corner = centre == 0;
        kestrin::ReadState state;
        kestrin::LinePoint point;
        kestrin::Reason why = kestrin::Reason::none;
        if (kestrin::read_point(line, options, state, point, why) == kestrin::LineRead::point &&
            point.source == kestrin::LinePoint::Source::mgrs && point.trailing == line.size()) {
            latitude[i] = point.position.latitude;
            longitude[i] = point.position.longitude;
            errors[i] = Error::none;
        } else if (line.size() != written && !line.empty()) {
            kestrin::mgrs_reverse_n(1, line.data(), line.size(), where, latitude + i, longitude + i, errors + i);
        }
    }
}
EMSCRIPTEN_KEEPALIVE void kestrin_distortion(std::size_t count, const double* latitude, const double* longitude,
                                             int zone, double* scale, double* mm_per_km, double* convergence,
                                             Error* errors) {
    kestrin::distortion_n(count, latitude, longitude, kestrin::Zone{zone}, scale, mm_per_km, convergence, errors);
}
#endif

/// The dialogue's table for each point: zone, band, the eight texts one
/// after the other (dialogue_text_bytes a point, blank-filled) and the
/// distortion in whole mm/km; a point in error gives zone -1 and blanks.
EMSCRIPTEN_KEEPALIVE void kestrin_dialogue(std::size_t count, const double* latitude, const double* longitude,
                                           std::int32_t* zone, char* band, double* easting, double* northing,
                                           double* scale, std::int32_t* distortion, char* texts, Error* errors) {
    constexpr std::size_t size = sizeof(kestrin::DialogueTexts);
    for (std::size_t i = 0; i < count; ++i) {
        kestrin::DialogueGrid grid{};
        const Error e = kestrin::dialogue_forward(latitude[i], longitude[i], grid);
        errors[i] = e;
        char* text = texts + i * size;
        if (e != Error::none) {
            zone[i] = -1;
            band[i] = 0;
            easting[i] = northing[i] = scale[i] = __builtin_nan("");
            distortion[i] = INT32_MIN;
            std::memset(text, ' ', size);
            continue;
        }
        zone[i] = grid.zone;
        band[i] = grid.band;
        easting[i] = grid.easting;
        northing[i] = grid.northing;
        scale[i] = grid.scale;
        distortion[i] = kestrin::dialogue_distortion(grid.scale);
        const kestrin::DialogueTexts t = kestrin::dialogue_texts(grid);
        std::memcpy(text, &t, size);
    }
}

EMSCRIPTEN_KEEPALIVE std::size_t kestrin_dialogue_text_bytes() { return sizeof(kestrin::DialogueTexts); }

#if !KESTRIN_WASM_PAGE
EMSCRIPTEN_KEEPALIVE int kestrin_error_count() { return error_count; }
#endif

EMSCRIPTEN_KEEPALIVE int kestrin_reason_count() { return static_cast<int>(kestrin::Reason::count); }

/// A reason of the catalogue: its stable name and its French text (address, length).
EMSCRIPTEN_KEEPALIVE const char* kestrin_reason_name(int code) {
    return kestrin::reason_name(static_cast<kestrin::Reason>(code)).data();
}
EMSCRIPTEN_KEEPALIVE std::size_t kestrin_reason_name_length(int code) {
    return kestrin::reason_name(static_cast<kestrin::Reason>(code)).size();
}
EMSCRIPTEN_KEEPALIVE const char* kestrin_reason_text(int code) {
    return kestrin::reason_text(static_cast<kestrin::Reason>(code)).data();
}
EMSCRIPTEN_KEEPALIVE std::size_t kestrin_reason_text_length(int code) {
    return kestrin::reason_text(static_cast<kestrin::Reason>(code)).size();
}
#if !KESTRIN_WASM_PAGE

/// The French reason of an error in a context (Context), as kestrin-conv
/// words it: its address, and its length.
EMSCRIPTEN_KEEPALIVE const char* kestrin_error_reason(int context, int error, double detail) {
    return reason(static_cast<Context>(context), static_cast<Error>(error), detail).data();
}
EMSCRIPTEN_KEEPALIVE std::size_t kestrin_error_reason_length(int context, int error, double detail) {
    return reason(static_cast<Context>(context), static_cast<Error>(error), detail).size();
}

/// The identifier of an error ("latitude", "mgrs_syntax", ...): its
/// address, and its length.
EMSCRIPTEN_KEEPALIVE const char* kestrin_error_name(int error) {
    return kestrin::error_name(static_cast<Error>(error)).data();
}
EMSCRIPTEN_KEEPALIVE std::size_t kestrin_error_name_length(int error) {
    return kestrin::error_name(static_cast<Error>(error)).size();
}
#endif

}  // extern "C"
