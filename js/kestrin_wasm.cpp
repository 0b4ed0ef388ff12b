// The WebAssembly face of kestrin: C entry points over the library's bulk
// API (include/kestrin/bulk.hpp) and over kestrin-conv's reader and run,
// for the npm package's JavaScript (js/index.js), which copies arrays into
// the module's heap, makes one call per array and copies the results out.
//
// Pointers are offsets into the module's heap; counts are numbers of
// points. Nothing here computes a coordinate: every number comes from the
// library, every converted line from kestrin-conv's own code.
#include "conv/convert.hpp"
#include "conv/options.hpp"
#include "conv/reasons.hpp"
#include "conv/run.hpp"
#include "kestrin/kestrin.hpp"
#include "platform/platform.hpp"

#include <emscripten/em_js.h>
#include <emscripten/em_macros.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

// The JavaScript side of a conversion run (js/index.js sets Module.kestrinIo
// for the length of one call): the next bytes of input into the heap, and
// the bytes each stream writes out of it.
EM_JS(int, kestrin_io_read, (char* into, int capacity), { return Module.kestrinIo.read(into, capacity); });
EM_JS(void, kestrin_io_write, (int stream, const char* bytes, int count),
      { Module.kestrinIo.write(stream, bytes, count); });

namespace {

using kestrin::Error;

// kestrin-conv's run on streams that the JavaScript caller supplies: the
// text to convert as standard input, standard output and standard error
// handed back as they are written, LF line ends. Never a terminal, no
// named file; a run never ends the process.
class JsPlatform final : public platform::Platform {
public:
    JsPlatform() : Platform("\n") {}

    platform::InputChunk read_input(std::span<char> buffer) override {
        const auto capacity = static_cast<int>(std::min<std::size_t>(buffer.size(), 1 << 20));
        const int n = kestrin_io_read(buffer.data(), capacity);
        if (n > 0) return {platform::InputChunk::Kind::bytes, static_cast<std::size_t>(n)};
        return {n == 0 ? platform::InputChunk::Kind::end : platform::InputChunk::Kind::failed, 0};
    }
    platform::OpenedFile open_input(std::string_view /*name*/) override {
        return {nullptr, platform::OpenFailure::not_found};
    }
    platform::WriteResult write(platform::Stream stream, std::string_view bytes) override {
        kestrin_io_write(stream == platform::Stream::output ? 1 : 2, bytes.data(), static_cast<int>(bytes.size()));
        return platform::WriteResult::written;
    }
    bool input_is_character_device() override { return false; }
    void release_suspend_key() override {}

private:
    void finish_run(int /*status*/) override {}
};

// Where an error arose: kestrin-conv words some errors differently for a
// position, a grid reference, an MGRS reference and the dialogue's
// conventions (conv/reasons.hpp, whose texts these are).
enum class Context : int {
    position = 0,  ///< a position to UTM, UPS or MGRS; detail: its latitude
    grid = 1,      ///< a UTM or UPS grid position back; detail: its zone
    mgrs = 2,      ///< an MGRS reference back
    dialogue = 3,  ///< the dialogue's conventions; detail: the latitude
};

std::string_view reason(Context context, Error error, double detail) {
    if (error == Error::none) return "";
    switch (context) {
    case Context::mgrs:
        return conv::mgrs_reason(error);
    case Context::grid: {
        const int zone =
            detail >= kestrin::zone_ups && detail <= kestrin::utm_zone_last ? static_cast<int>(detail) : -1;
        return conv::reverse_reason(error, kestrin::GridPoint{zone, true, 0, 0.0, 0.0});
    }
    case Context::position:
    case Context::dialogue:
        break;
    }
    const bool dialogue = context == Context::dialogue;
    if (!dialogue && error != Error::latitude && error != Error::longitude && error != Error::not_finite) {
        return conv::forward_reason(error);
    }
    // position_reason tells a latitude's fault from a longitude's by the
    // latitude, and the cap by its sign: a latitude that stands for the one
    // given (NaN, refused, when it was the latitude's fault).
    const bool latitude_at_fault = error == Error::latitude || (error == Error::not_finite && std::isnan(detail));
    const double latitude = latitude_at_fault ? __builtin_nan("") : std::isnan(detail) ? 0.0 : detail;
    return conv::position_reason(error, kestrin::LatLon{latitude, 0.0}, dialogue);
}

/// The number of error codes: one past the last.
constexpr int error_count = static_cast<int>(Error::mgrs_range) + 1;

// What kestrin-conv's command line gave, kept for kestrin_usage_*.
conv::CommandLine last_command_line;

}  // namespace

extern "C" {

/// kestrin-conv on `argc` arguments (its options; no file) and the input
/// that Module.kestrinIo.read gives: its exit status 0..2, or -1 for a
/// usage error, -2 for --help or --version, -3 for a file named (then
/// kestrin_usage_error and kestrin_usage_culprit say what).
EMSCRIPTEN_KEEPALIVE int kestrin_convert(int argc, const char* const* argv) {
    last_command_line = conv::parse_command_line(argc, argv);
    switch (last_command_line.action) {
    case conv::CommandLine::Action::usage_error:
        return -1;
    case conv::CommandLine::Action::help:
    case conv::CommandLine::Action::version:
        return -2;
    case conv::CommandLine::Action::convert:
        break;
    }
    if (!last_command_line.files.empty()) return -3;
    JsPlatform platform;
    return conv::run(last_command_line.options, {}, platform);
}

/// What kestrin-conv's command line says of `argc` arguments, without
/// converting anything: kestrin_usage_error and kestrin_usage_culprit then
/// tell (an empty error for arguments it takes).
EMSCRIPTEN_KEEPALIVE void kestrin_check_options(int argc, const char* const* argv) {
    last_command_line = conv::parse_command_line(argc, argv);
}

EMSCRIPTEN_KEEPALIVE const char* kestrin_usage_error() { return last_command_line.error.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t kestrin_usage_error_length() { return last_command_line.error.size(); }
EMSCRIPTEN_KEEPALIVE const char* kestrin_usage_culprit() {
    return last_command_line.files.empty() ? last_command_line.culprit.data() : last_command_line.files[0].data();
}
EMSCRIPTEN_KEEPALIVE std::size_t kestrin_usage_culprit_length() {
    return last_command_line.files.empty() ? last_command_line.culprit.size() : last_command_line.files[0].size();
}

/// The position each of `count` lines stands for, as kestrin-conv reads
/// it (one run over the lines: a CSV header sets what the rows after it
/// hold). Line i is text[ends[i - 1] .. ends[i]) (from 0 for the first).
/// A line that converts gives its position; one that does not, NaN and
/// kestrin-conv's reason (a static text: its address and length); a
/// comment or a blank line, NaN and no reason.
EMSCRIPTEN_KEEPALIVE void kestrin_parse(std::size_t count, const char* text, const std::uint32_t* ends,
                                        double* latitude, double* longitude, const char** reason,
                                        std::uint32_t* reason_length) {
    conv::Converter converter{conv::Options{}};
    std::array<char, conv::max_output_line> discarded{};
    std::uint32_t begin = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const conv::LineResult r = converter.convert(std::string_view(text + begin, ends[i] - begin), discarded.data());
        begin = ends[i];
        const bool converted = r.kind == conv::LineResult::Kind::converted;
        latitude[i] = converted ? r.point.latitude : __builtin_nan("");
        longitude[i] = converted ? r.point.longitude : __builtin_nan("");
        reason[i] = r.kind == conv::LineResult::Kind::error ? r.reason.data() : nullptr;
        reason_length[i] = r.kind == conv::LineResult::Kind::error ? static_cast<std::uint32_t>(r.reason.size()) : 0;
    }
}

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

EMSCRIPTEN_KEEPALIVE void kestrin_from_utm(std::size_t count, const std::int32_t* zone, const std::uint8_t* north,
                                           const char* band, const double* easting, const double* northing,
                                           double* latitude, double* longitude, Error* errors) {
    kestrin::utmups_reverse_n(count, zone, north, band, easting, northing, latitude, longitude, errors);
}

/// to_mgrs_n into `rows` (`stride` bytes each), then the texts one after
/// the other into `lines`, each ended by a line feed (an empty line for a
/// point in error): the bytes written there.
EMSCRIPTEN_KEEPALIVE std::size_t kestrin_to_mgrs(std::size_t count, const double* latitude, const double* longitude,
                                                 int precision, int zone, char* rows, std::size_t stride, char* lines,
                                                 Error* errors) {
    kestrin::to_mgrs_n(count, latitude, longitude, kestrin::Zone{zone}, kestrin::Precision{precision}, rows, stride,
                       errors);
    char* at = lines;
    for (std::size_t i = 0; i < count; ++i) {
        const char* row = rows + i * stride;
        const auto length = static_cast<std::size_t>(std::find(row, row + stride, '\0') - row);
        std::memcpy(at, row, length);
        at += length;
        *at++ = '\n';
    }
    return static_cast<std::size_t>(at - lines);
}

EMSCRIPTEN_KEEPALIVE void kestrin_from_mgrs(std::size_t count, const char* texts, std::size_t stride, int centre,
                                            double* latitude, double* longitude, Error* errors) {
    const kestrin::CellPoint where = centre != 0 ? kestrin::CellPoint::centre : kestrin::CellPoint::corner;
    kestrin::mgrs_reverse_n(count, texts, stride, where, latitude, longitude, errors);
}

EMSCRIPTEN_KEEPALIVE void kestrin_distortion(std::size_t count, const double* latitude, const double* longitude,
                                             int zone, double* scale, double* mm_per_km, double* convergence,
                                             Error* errors) {
    kestrin::distortion_n(count, latitude, longitude, kestrin::Zone{zone}, scale, mm_per_km, convergence, errors);
}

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

EMSCRIPTEN_KEEPALIVE int kestrin_error_count() { return error_count; }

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

}  // extern "C"
