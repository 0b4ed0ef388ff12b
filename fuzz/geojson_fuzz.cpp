// The GeoJSON reader (kestrin/geojson.hpp) through kestrin-conv's whole run
// on a memory platform, on arbitrary bytes after a brace: nesting, strings,
// numbers, UTF-8, features and geometries of any shape.
//
// The first byte chooses the options: --geojson or not, CSV or plain, -w,
// the outline; the second the most bytes a read delivers. The other bytes
// are standard input, after "{" (so that the run reads them as JSON). The
// promises:
//   - the run ends with status 0, 1 or 2, and gives the same bytes on both
//     streams however the reads cut the input;
//   - with --geojson, the output is a FeatureCollection that the reader
//     itself reads back without a fault;
//   - a document the reader refuses gives one message and status 2.

#include "conv/run.hpp"
#include "kestrin/geojson.hpp"
#include "support/memory_platform.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

namespace {

void check(bool ok, const char* promise) {
    if (ok) return;
    static_cast<void>(std::fprintf(stderr, "geojson_fuzz: broken: %s\n", promise));
    std::abort();
}
#define CHECK(x) check(x, #x)  // NOLINT(cppcoreguidelines-macro-usage)

struct Run {
    std::string out;
    std::string err;
    int status;
};

Run run(std::string_view input, const conv::Options& options, std::size_t chunk) {
    testing_support::MemoryPlatform platform(input, {.chunk = chunk});
    const int status = conv::run(options, {}, platform);
    return {platform.output(), platform.error(), status};
}

// A point sink that only counts.
class Count : public kestrin::geojson::PointSink {
public:
    bool point(const kestrin::geojson::FeaturePoint& /*point*/) override { return true; }
    bool fault(std::size_t /*feature*/, kestrin::geojson::FeatureFault /*why*/) override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint8_t choice = data[0];
    const std::uint8_t more = data[1];
    std::string input = "{";
    input.append(reinterpret_cast<const char*>(data + 2), size - 2);

    conv::Options o;
    o.geojson = (choice & 1) != 0;
    o.layout = o.geojson || (choice & 2) != 0 ? conv::Layout::csv : conv::Layout::plain;
    o.longitude_first = (choice & 4) != 0;
    o.outline = (choice & 8) != 0;
    const std::size_t chunk = 1 + more % 64;

    const Run whole = run(input, o, std::numeric_limits<std::size_t>::max());
    const Run cut = run(input, o, chunk);
    CHECK(whole.status >= 0 && whole.status <= 2);
    CHECK(cut.out == whole.out);
    CHECK(cut.err == whole.err);
    CHECK(cut.status == whole.status);

    kestrin::geojson::GeoJsonReader reader;
    std::string document = input;
    document.append(kestrin::geojson::GeoJsonReader::padding, '\0');
    const kestrin::geojson::FaultAt fault = reader.parse(document.data(), input.size());
    if (fault.fault != kestrin::geojson::Fault::none) {
        CHECK(whole.status == conv::exit_status::trouble);
        CHECK(whole.err.find('\n') == whole.err.size() - 1);
    }
    if (o.geojson) {
        std::string out = whole.out;
        const std::size_t n = out.size();
        out.append(kestrin::geojson::GeoJsonReader::padding, '\0');
        kestrin::geojson::GeoJsonReader again;
        CHECK(again.parse(out.data(), n).fault == kestrin::geojson::Fault::none);
        Count count;
        CHECK(again.read(count));
    }
    return 0;
}
