// The GPX and KML reader of the files library (kestrin/point_files.hpp) on
// its own: what a file's first bytes say, and the same points and
// additions however the bytes are cut.
#if KESTRIN_FILES
#include "kestrin/point_files.hpp"

#include <expat.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>

#include <string>
#include <string_view>
#include <vector>

namespace {

using kestrin::files::Sniff;

// A start is judged from its bytes alone, with three kinds of answer: a format, none for bytes
// that can no longer become one, and more while the bytes seen so far still fit several outcomes.
TEST(PointReader, FirstBytesSayWhatAFileIs) {
    struct Case {
        std::string_view start;
        Sniff expected;
    };
    // The rows for Sniff::more are starts cut inside something: two of the three bytes of a byte
    // order mark, an XML declaration without its end, a root name that may go on, or nothing at
    // all. A single leading space or a line of text already settles on none, even with a gpx tag
    // after it.
    const std::vector<Case> cases = {
        {"<gpx", Sniff::more},  // <gpxfoo would be another root
        {"<gpx ", Sniff::gpx},
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- x -->\n<gpx>", Sniff::gpx},
        {"<?xml version=\"1.0\"?><kml xmlns=\"http://www.opengis.net/kml/2.2\">", Sniff::kml},
        {"<!DOCTYPE gpx [", Sniff::gpx},  // read as GPX, and refused there
        {"<?xml version=\"1.0\"?><root>", Sniff::none},
        {"<gpx:gpx ", Sniff::gpx},
        {"45.8 6.8\n<gpx>", Sniff::none},
        {" <gpx>", Sniff::none},
        {"\xEF\xBB", Sniff::more},
        {"<?xml version=", Sniff::more},
        {"", Sniff::more},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start));
        EXPECT_EQ(kestrin::files::sniff(c.start), c.expected);
    }
}

// Writes one line per point, with fields in a fixed order: kind, group, route, segment, name,
// elevation, time, latitude, longitude, then line:column@offset-erase and the markup to insert.
// Two runs gave the same points and additions exactly when their texts are equal.
struct Log : kestrin::files::PointSink {
    std::string text;
    // The reader takes its sink in its constructor, so this can only be set afterwards. point()
    // uses it without a check, so it must be set before the first feed.
    kestrin::files::PointReader* reader = nullptr;
    bool point(const kestrin::files::FilePoint& p, const kestrin::files::Addition& a) override {
        const kestrin::files::Place place = reader->point_place();
        // Everything is copied into text during the call, so the log needs nothing of p or a once
        // point() has returned.
        text += std::to_string(static_cast<int>(p.kind)) + "|" + std::string(p.group) + "|" + std::to_string(p.route) +
                "|" + std::to_string(p.segment) + "|" + std::string(p.name) + "|" + std::string(p.elevation) + "|" +
                std::string(p.time) + "|" + std::to_string(p.latitude) + "|" + std::to_string(p.longitude) + "|" +
                std::to_string(place.line) + ":" + std::to_string(place.column) + "@" + std::to_string(a.offset) + "-" +
                std::to_string(a.erase) + std::string(a.before) + std::string(a.after) + "\n";
        return true;
    }
};

// Feeds bytes in cuts of piece bytes and returns the log with the error kind as its last line.
// piece must be at least 1, because a cut of 0 would never shorten bytes and the loop would not
// end.
std::string read(kestrin::files::Format format, std::string_view bytes, std::size_t piece) {
    Log log;
    kestrin::files::PointReader reader(format, log);
    log.reader = &reader;
    while (!bytes.empty()) {
        const std::string_view part = bytes.substr(0, piece);
        // Removed before the feed, so that bytes.empty() is true exactly for the last cut. Ten
        // bytes with piece 7 give a feed of 7 with false, then one of 3 with true.
        bytes.remove_prefix(part.size());
        if (!reader.feed(part, bytes.empty())) break;
    }
    // The kind is added on success too, which is why the expected text ends in "error 0".
    return log.text + "error " + std::to_string(static_cast<int>(reader.error().kind));
}

TEST(PointReader, SamePointsHoweverTheBytesAreCut) {
    // Each point has another shape: a waypoint with a child that must follow cmt, a route point
    // closed by "/>", and a track point that already has a cmt. The empty trkseg is there to be
    // counted, and the prefix g has to reappear in the additions.
    const std::string gpx =
        "<?xml version=\"1.0\"?>\n<g:gpx xmlns:g=\"http://www.topografix.com/GPX/1/1\">\n"
        "<g:wpt lat=\"45.5\" lon=\"-7\"><g:name>A &amp; B &#xE9;</g:name><g:extensions/></g:wpt>\n"
        "<g:rte><g:name>R</g:name><g:rtept lat=\"1\" lon=\"2\"/></g:rte>\n"
        "<g:trk><g:name>T</g:name><g:trkseg/><g:trkseg>\n<g:trkpt lat=\"-3\" lon=\"4\"><g:ele>5.5</g:ele>"
        "<g:time>t</g:time><g:cmt>c</g:cmt></g:trkpt></g:trkseg></g:trk>\n</g:gpx>\n";
    // Routes and tracks share one count, so the track after route 1 is 2, and its point is in
    // segment 2 because the empty one counts. The entity and the character reference arrive
    // decoded. In the second line, 26 is the column of the rtept tag, at byte 183 in a line that
    // starts at byte 158, and 207-2 replaces its "/>" with ">", the cmt and an end tag.
    const std::string expected =
        "0||0|0|A & B \xC3\xA9|||45.500000|-7.000000|3:1@134-0<g:cmt></g:cmt>\n"
        "1|R|1|0||||1.000000|2.000000|4:26@207-2><g:cmt></g:cmt></g:rtept>\n"
        "2|T|2|2||5.5|t|-3.000000|4.000000|6:1@343-0<g:desc></g:desc>\n"
        "error 0";
    // Cuts of one byte split every tag, entity and end marker; cuts of 7 fall at changing spots
    // inside them; the last size feeds the whole file at once.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, gpx.size()}) {
        SCOPED_TRACE(piece);
        EXPECT_EQ(read(kestrin::files::Format::gpx, gpx, piece), expected);
    }
    // Before the first child after cmt's place; the "/>" of an empty point;
    // after the point's own cmt.
    EXPECT_EQ(gpx.substr(134, 15), "<g:extensions/>");
    EXPECT_EQ(gpx.substr(207, 2), "/>");
    // The end tag of cmt takes 8 bytes, so 335 + 8 = 343 is the offset of the third addition, just
    // before the point's end tag.
    EXPECT_EQ(gpx.substr(335, 18), "</g:cmt></g:trkpt>");
}

// The file with each point's addition spliced in, "R" for its reference.
struct Splice : kestrin::files::PointSink {
    // A view only: the string behind it must outlive the feed, and it must be set before the first
    // point arrives.
    std::string_view file;
    std::string out;
    // How far the input has been dealt with, counted in the original file and including erased
    // bytes, not in out.
    std::uint64_t copied = 0;
    bool point(const kestrin::files::FilePoint& /*point*/, const kestrin::files::Addition& a) override {
        // Offsets refer to the unchanged file, so they must rise from point to point. One below
        // copied would make this unsigned length wrap around.
        out += file.substr(copied, a.offset - copied);
        out += std::string(a.before) + "R" + std::string(a.after);
        // Stepping over the erased bytes drops them from the output. For an empty point this loses
        // the "/>", which the inserted text replaces.
        copied = a.offset + a.erase;
        return true;
    }
};

TEST(PointReader, EachPointGetsItsOwnMarkup) {
    // Shapes and prefixes that change from one point to the next.
    const std::string gpx =
        "<gpx><wpt lat=\"1\" lon=\"2\"/><wpt lat=\"1\" lon=\"2\"/><p:wpt lat=\"1\" lon=\"2\"/>"
        "<rte><p:rtept lat=\"1\" lon=\"2\"/></rte><wpt lat=\"1\" lon=\"2\"><cmt>c</cmt></wpt>"
        "<wpt lat=\"1\" lon=\"2\"><cmt>c</cmt><desc/></wpt><wpt lat=\"1\" lon=\"2\"><cmt>c</cmt><desc>d</desc></wpt>"
        "<wpt lat=\"1\" lon=\"2\"></wpt></gpx>";
    Splice splice;
    splice.file = gpx;
    kestrin::files::PointReader reader(kestrin::files::Format::gpx, splice);
    ASSERT_TRUE(reader.feed(gpx, true));
    // What follows the last addition is never copied by point(), so it is added here, once the
    // feed is over and copied is final.
    splice.out += gpx.substr(splice.copied);
    // The pattern to keep: a point without cmt gets one; if cmt is taken, the text goes to desc;
    // an empty desc is filled, and one with text is kept and gets " - " before the addition. The
    // prefix comes from the point's own tag, so p:wpt gets p:cmt while its neighbours get a plain
    // cmt.
    EXPECT_EQ(splice.out,
              "<gpx><wpt lat=\"1\" lon=\"2\"><cmt>R</cmt></wpt><wpt lat=\"1\" lon=\"2\"><cmt>R</cmt></wpt>"
              "<p:wpt lat=\"1\" lon=\"2\"><p:cmt>R</p:cmt></p:wpt>"
              "<rte><p:rtept lat=\"1\" lon=\"2\"><p:cmt>R</p:cmt></p:rtept></rte>"
              "<wpt lat=\"1\" lon=\"2\"><cmt>c</cmt><desc>R</desc></wpt>"
              "<wpt lat=\"1\" lon=\"2\"><cmt>c</cmt><desc>R</desc></wpt>"
              "<wpt lat=\"1\" lon=\"2\"><cmt>c</cmt><desc>d - R</desc></wpt>"
              "<wpt lat=\"1\" lon=\"2\"><cmt>R</cmt></wpt></gpx>");
}

// Each point's place, and the refusal's, as "line:column" lines.
struct Places : kestrin::files::PointSink {
    std::string text;
    kestrin::files::PointReader* reader = nullptr;
    bool point(const kestrin::files::FilePoint& /*point*/, const kestrin::files::Addition& /*addition*/) override {
        const kestrin::files::Place place = reader->point_place();
        text += std::to_string(place.line) + ":" + std::to_string(place.column) + "\n";
        return true;
    }
};

// expat's own count at the start tag of every wpt, and at its refusal of
// the last (lat 91) as the reader refuses it.
std::string expat_places(std::string_view file) {
    // Created without namespace handling, so the start handler sees names as written and can
    // compare them with "wpt" directly.
    XML_Parser parser = XML_ParserCreate("UTF-8");
    std::string text;
    // The handler must be a lambda without captures to serve as a C function pointer, so the
    // parser and the output reach it through the user data.
    struct Data {
        XML_Parser parser;
        std::string& text;
    } data{parser, text};
    XML_SetUserData(parser, &data);
    XML_SetElementHandler(
        parser,
        [](void* d, const XML_Char* name, const XML_Char** /*attributes*/) {
            auto& [p, t] = *static_cast<Data*>(d);
            if (std::string_view(name) != "wpt") return;
            // expat counts lines from 1 but columns from 0, while the reader's columns start at 1,
            // hence the + 1.
            t += std::to_string(XML_GetCurrentLineNumber(p)) + ":" + std::to_string(XML_GetCurrentColumnNumber(p) + 1) +
                 "\n";
        },
        nullptr);
    const bool parsed = XML_Parse(parser, file.data(), static_cast<int>(file.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    // This text has no line end, so a malformed test file fails the count of lines in the test
    // instead of passing as a list of places.
    return parsed ? text : "not well-formed";
}

// Cuts the file as read() does, and needs a piece of at least 1 for the same reason.
std::string reader_places(std::string_view file, std::size_t piece) {
    Places places;
    kestrin::files::PointReader reader(kestrin::files::Format::gpx, places);
    places.reader = &reader;
    while (!file.empty()) {
        const std::string_view part = file.substr(0, piece);
        file.remove_prefix(part.size());
        if (!reader.feed(part, file.empty())) break;
    }
    const kestrin::files::Error& e = reader.error();
    // The refused point does not reach the sink, so its place is taken from the error. That gives
    // the list the same last line as expat's, which includes every wpt whatever its latitude.
    if (e.kind == kestrin::files::ErrorKind::latitude_range) {
        places.text += std::to_string(e.line) + ":" + std::to_string(e.column) + "\n";
    }
    return places.text;
}

// The reader counts lines and columns itself, only when asked: it must
// count as expat does (a byte order mark, a tab, a UTF-8 sequence of 2 to
// 4 bytes each one column; CR LF one line end, CR and LF alone one each),
// however the bytes are cut, across a point longer than a piece, and on a
// line longer than one.
TEST(PointReader, PlacesCountedAsExpatCountsThem) {
    const std::string wpt = "<wpt lat=\"1\" lon=\"2\"/>";
    // 2 + 3 + 4 + 1 = 10 bytes but only 4 columns, so a count of bytes would be off by 6 after
    // each use.
    const std::string wide = "\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E\t";  // é € (U+1D11E) tab
    std::string file = "\xEF\xBB\xBF<gpx>" + wpt + wide + wpt + "\r\n" + wide + wpt + "\r" + wpt + "\n\r" + wpt +
                       "<!-- \r\n" + wide + " -->" + wpt + "<wpt\r\nlat=\"1\" lon=\"2\"></wpt>\r\n";
    // A point longer than a piece, with line ends inside.
    file += "<wpt lat=\"3\" lon=\"4\"><extensions>";
    // 9000 times 10 bytes, plus 9 line ends, puts about 90,000 bytes inside one point, so with
    // pieces of 4096 its start tag is many pieces back when the point ends.
    for (int i = 0; i < 9000; ++i) file += wide + (i % 1000 == 0 ? "\r\n" : "");
    file += "</extensions></wpt>" + wpt;
    // More line ends in a row than a byte counts.
    for (int i = 0; i < 300; ++i) file += "\r\n";
    file += wpt;
    // A line longer than a piece, points along it.
    for (int i = 0; i < 3000; ++i) file += wide + wide + (i % 100 == 0 ? wpt : "");
    // The line before this one holds 3000 times 20 bytes and 30 points. The last point, out of
    // range at latitude 91, checks the place given with an error.
    file += "\n" + wide + "<wpt lat=\"91\" lon=\"2\"/></gpx>\n";
    const std::string expected = expat_places(file);
    // 7 points in the opening part, 1 long one, 1 right after it, 1 after the run of line ends, 30
    // along the long line and the refused one make 41. Checking this first keeps two equally short
    // lists from passing as a match.
    ASSERT_EQ(std::count(expected.begin(), expected.end(), '\n'), 41);
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, file.size()}) {
        SCOPED_TRACE(piece);
        EXPECT_EQ(reader_places(file, piece), expected);
    }
}

// The value of a decimal, as from_chars reads its text (without a '+').
double from_chars_value(std::string_view text) {
    // from_chars accepts a minus sign but not a plus.
    if (text.starts_with('+')) text.remove_prefix(1);
    double value = 0.0;
    // The result is not checked, and a text that is no number would leave 0.0, so callers must
    // pass only numbers.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

struct Values : kestrin::files::PointSink {
    std::vector<double> latitudes;
    std::vector<double> longitudes;
    bool point(const kestrin::files::FilePoint& p, const kestrin::files::Addition& /*addition*/) override {
        latitudes.push_back(p.latitude);
        longitudes.push_back(p.longitude);
        return true;
    }
};

TEST(PointReader, DecimalsReadToTheNearestDouble) {
    // The texts sit around the limits of a double: more digits than 2^53 can hold, leading and
    // trailing zeros, a missing whole or fraction part, a signed zero. 89.999999999999999 rounds
    // to exactly 90 and stays in range, while the one just short of -180 is refused as a latitude.
    const std::vector<std::string_view> texts = {"45.1234567",
                                                 "-0.1",
                                                 "+6.2",
                                                 "-0",
                                                 "0.000000000000001",
                                                 "89.99999999999999",
                                                 "89.999999999999999",
                                                 "12345678.9012345e0",
                                                 ".5",
                                                 "5.",
                                                 "-.25",
                                                 "0.30000000000000004",
                                                 "45.12345678901234567",
                                                 "17.1000000000000000",
                                                 "1.7976931348623157",
                                                 "-179.99999999999999999999",
                                                 "000000000000045.5",
                                                 "3.14159265358979"};
    for (const std::string_view text : texts) {
        SCOPED_TRACE(std::string(text));
        // An exponent is the one form here that from_chars reads and the GPX reader must refuse.
        const bool decimal = text.find('e') == std::string_view::npos;
        const double value = from_chars_value(text);
        const bool in_range = value >= -90.0 && value <= 90.0;
        Values gpx;
        kestrin::files::PointReader gpx_reader(kestrin::files::Format::gpx, gpx);
        const std::string file =
            "<gpx><wpt lat=\"" + std::string(text) + "\" lon=\"" + std::string(text) + "\"/></gpx>";
        const bool read = gpx_reader.feed(file, true);
        EXPECT_EQ(read, decimal && in_range);
        // 12345678.9012345e0 is both badly written and beyond 90, and must be reported as
        // bad_latitude: the form of the text counts before its range.
        if (!read) {
            EXPECT_EQ(gpx_reader.error().kind,
                      decimal ? kestrin::files::ErrorKind::latitude_range : kestrin::files::ErrorKind::bad_latitude);
            // Refused texts have no point to compare, so the KML half runs only for those that GPX
            // accepted.
            continue;
        }
        ASSERT_EQ(gpx.latitudes.size(), 1U);
        // Compared as bits, because == would take -0.0 for 0.0.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(gpx.latitudes[0]), std::bit_cast<std::uint64_t>(value));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(gpx.longitudes[0]), std::bit_cast<std::uint64_t>(value));
        Values kml;
        kestrin::files::PointReader kml_reader(kestrin::files::Format::kml, kml);
        // KML puts the longitude first; with the same text in both places the order makes no
        // difference here.
        ASSERT_TRUE(kml_reader.feed("<kml><Placemark><Point><coordinates>" + std::string(text) + "," +
                                        std::string(text) + "</coordinates></Point></Placemark></kml>",
                                    true));
        ASSERT_EQ(kml.latitudes.size(), 1U);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(kml.latitudes[0]), std::bit_cast<std::uint64_t>(value));
    }
}

}  // namespace
#endif
