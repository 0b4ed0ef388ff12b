// The GPX and KML reader (kestrin/point_files.hpp) on arbitrary bytes. The
// first byte chooses the format and how the bytes are cut into pieces; the
// others are the file. The promises:
//   - the same points, additions and kind of refusal however the pieces
//     cut it;
//   - additions in order, inside the bytes fed, each after what was settled
//     before it; settled() never goes back nor past the bytes fed;
//   - every point's latitude and longitude in range.

#include "kestrin/point_files.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void check(bool ok, const char* promise) {
    if (ok) return;
    static_cast<void>(std::fprintf(stderr, "point_files_fuzz: broken: %s\n", promise));
    std::abort();
}
#define CHECK(x) check(x, #x)  // NOLINT(cppcoreguidelines-macro-usage)

struct Record : kestrin::files::PointSink {
    std::string log;
    std::uint64_t fed = 0;
    std::uint64_t settled = 0;
    std::uint64_t last = 0;
    kestrin::files::PointReader* reader = nullptr;
    bool point(const kestrin::files::FilePoint& p, const kestrin::files::Addition& a) override {
        const kestrin::files::Place place = reader->point_place();
        CHECK(p.latitude >= -90.0 && p.latitude <= 90.0);
        CHECK(p.longitude >= -180.0 && p.longitude <= 180.0);
        CHECK(a.offset + a.erase <= fed);
        CHECK(a.offset >= settled && a.offset >= last);
        last = a.offset + a.erase;
        log += std::to_string(static_cast<int>(p.kind)) + '|' + std::string(p.group) + '|' + std::to_string(p.segment) +
               '|' + std::string(p.name) + '|' + std::string(p.elevation) + '|' + std::string(p.time) + '|' +
               std::string(p.latitude_text) + '|' + std::string(p.longitude_text) + '|' + std::to_string(place.line) +
               ':' + std::to_string(place.column) + '@' + std::to_string(a.offset) + '+' + std::to_string(a.erase) +
               std::string(a.before) + std::string(a.after) + '\n';
        return true;
    }
};

std::string read(kestrin::files::Format format, std::string_view bytes, std::size_t piece) {
    Record r;
    kestrin::files::PointReader reader(format, r);
    r.reader = &reader;
    bool ok = true;
    while (ok) {
        const std::string_view part = bytes.substr(0, piece);
        bytes.remove_prefix(part.size());
        r.fed += part.size();
        ok = reader.feed(part, bytes.empty());
        const std::uint64_t settled = reader.settled();
        CHECK(settled >= r.settled && settled <= r.fed);
        r.settled = settled;
        if (bytes.empty()) break;
    }
    const kestrin::files::Error& e = reader.error();
    CHECK(ok == (e.kind == kestrin::files::ErrorKind::none));
    // expat words and places a fault by what it has seen: a cut may move it.
    return r.log + "error " + std::to_string(static_cast<int>(e.kind));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const auto format = (data[0] & 1) != 0 ? kestrin::files::Format::kml : kestrin::files::Format::gpx;
    const std::size_t piece = 1 + (data[0] >> 1);
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string whole = read(format, bytes, bytes.size() + 1);
    CHECK(read(format, bytes, piece) == whole);
    static_cast<void>(kestrin::files::sniff(bytes));
    return 0;
}
