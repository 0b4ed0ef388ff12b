// expat's callbacks drive a small state machine of the elements that
// matter (point, its name/ele/time, its cmt/desc, a track's segments);
// everything else is only counted in the depth. Offsets are expat's own
// (XML_GetCurrentByteIndex, XML_GetCurrentByteCount), so that an addition
// lands on the exact byte of the file whatever the pieces fed.
//
// A point's line and column are not asked of expat at every point: its
// two calls a point cost a few percent of the whole. The reader counts
// them itself, as expat does, when a message needs them; after each piece
// it counts on to the first byte that may still be asked about and keeps
// the bytes from there.
#include "kestrin/point_files.hpp"

#include <expat.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <initializer_list>
#include <string>

namespace kestrin::files {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// The local part of a qualified name: gpx:wpt is wpt.
std::string_view local(std::string_view name) {
    const std::size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' || c == '_' ||
           c == '-' || c == '.' || static_cast<unsigned char>(c) >= 0x80;
}

// An xsd:decimal, as GPX writes lat and lon: sign, digits, point, digits.
bool decimal(std::string_view s) {
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
    bool digits = false;
    bool point = false;
    for (const char c : s) {
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

bool to_double(std::string_view s, double& out) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// A decimal's value, false when it is none. Up to 15 digits it is an
// integer below 2^53 over an exact power of ten, and one division rounds
// it as from_chars would; longer ones and the odd forms (5., .5) go to
// from_chars.
bool decimal_value(std::string_view s, double& out) {
    static constexpr double powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* p = s.data();
    const char* const end = p + s.size();
    const bool negative = p != end && *p == '-';
    if (p != end && (*p == '+' || *p == '-')) ++p;
    const auto digit = [](char c) { return static_cast<unsigned char>(c - '0') < 10; };
    // One pass; an integer of more than 15 digits wraps, harmlessly, as it is not used.
    std::uint64_t n = 0;
    const char* const whole = p;
    while (p != end && digit(*p)) n = n * 10 + static_cast<std::uint64_t>(*p++ - '0');
    const auto whole_digits = static_cast<std::size_t>(p - whole);
    std::size_t fraction_digits = 0;
    bool point = false;
    if (p != end && *p == '.') {
        point = true;
        const char* const fraction = ++p;
        while (p != end && digit(*p)) n = n * 10 + static_cast<std::uint64_t>(*p++ - '0');
        fraction_digits = static_cast<std::size_t>(p - fraction);
    }
    if (p != end || whole_digits == 0 || (point && fraction_digits == 0) || whole_digits + fraction_digits > 15) {
        return decimal(s) && to_double(s, out);
    }
    // Through a signed integer, which x86-64 converts in one instruction.
    const double value = static_cast<double>(static_cast<std::int64_t>(n)) / powers[fraction_digits];
    out = negative ? -value : value;
    return true;
}

// The elements of interest, by local name.
enum class Tag : std::uint8_t {
    other,
    gpx,
    wpt,
    rte,
    rtept,
    trk,
    trkseg,
    trkpt,
    name,
    ele,
    time,
    cmt,
    desc,
    kml,
    placemark,
    point,
    coordinates,
    description,
    timestamp,
    when,
};

Tag tag_of(std::string_view n) {
    switch (n.size()) {
    case 3:
        if (n == "gpx") return Tag::gpx;
        if (n == "wpt") return Tag::wpt;
        if (n == "rte") return Tag::rte;
        if (n == "trk") return Tag::trk;
        if (n == "ele") return Tag::ele;
        if (n == "cmt") return Tag::cmt;
        if (n == "kml") return Tag::kml;
        break;
    case 4:
        if (n == "name") return Tag::name;
        if (n == "time") return Tag::time;
        if (n == "desc") return Tag::desc;
        if (n == "when") return Tag::when;
        break;
    case 5:
        if (n == "trkpt") return Tag::trkpt;
        if (n == "rtept") return Tag::rtept;
        if (n == "Point") return Tag::point;
        break;
    case 6:
        if (n == "trkseg") return Tag::trkseg;
        break;
    case 9:
        if (n == "Placemark") return Tag::placemark;
        if (n == "TimeStamp") return Tag::timestamp;
        break;
    case 11:
        if (n == "coordinates") return Tag::coordinates;
        if (n == "description") return Tag::description;
        break;
    default:
        break;
    }
    return Tag::other;
}

// The children of a GPX point that come before its cmt (1.1's order, and
// 1.0's course and speed), and of a KML placemark before its description.
bool before_cmt(std::string_view n) {
    return n == "ele" || n == "time" || n == "magvar" || n == "geoidheight" || n == "name" || n == "course" ||
           n == "speed";
}
bool before_description(std::string_view n) {
    return n == "name" || n == "visibility" || n == "open" || n == "author" || n == "link" || n == "address" ||
           n == "AddressDetails" || n == "phoneNumber" || n == "Snippet" || n == "snippet";
}

// The shapes of an addition's markup.
enum class Markup : std::uint8_t {
    none,
    open_empty_desc,   // <desc/> opened: >, reference, </desc>
    desc_text,         // after a description's text: " - ", reference
    element,           // a new element: <cmt>, reference, </cmt>
    open_empty_point,  // <wpt .../> opened around a new element
};

/// A bounded text.
struct Text {
    std::array<char, max_text> bytes;
    std::size_t size = 0;
    bool add(std::string_view s) {
        if (s.size() > bytes.size() - size) return false;
        std::memcpy(bytes.data() + size, s.data(), s.size());
        size += s.size();
        return true;
    }
    std::string_view view() const { return {bytes.data(), size}; }
};

}  // namespace

struct PointReader::State {
    Format format;
    PointSink& sink;
    XML_Parser parser = nullptr;
    Error error{};
    std::string detail;  // an error's value

    std::size_t depth = 0;
    std::uint64_t fed = 0;
    std::uint64_t last_event = 0;  // the end of the last markup or text reported

    // The count of lines and columns covers the bytes before `counted`;
    // the bytes from kept_from on are in `kept`, then in the piece being
    // read, from piece_from on.
    PlaceCounter counter;
    std::uint64_t counted = 0;
    std::string kept;
    std::uint64_t kept_from = 0;
    std::string_view piece;
    std::uint64_t piece_from = 0;

    // The enclosing route or track.
    bool in_group = false;
    std::size_t group_depth = 0;
    std::uint32_t routes = 0;
    std::uint32_t segments = 0;
    Text group;

    // The open point.
    bool in_point = false;
    std::size_t point_depth = 0;
    std::uint64_t point_start = 0;
    std::uint64_t point_start_end = 0;  // the end of its start tag
    FilePoint point;
    std::string prefix;  // of its qualified name, with the colon
    std::string point_name;
    Text name;
    Text elevation;
    Text time;
    Text coordinates;
    Text* capture = nullptr;  // the text being read
    std::size_t capture_depth = 0;
    std::string lat_text;
    std::string lon_text;
    bool has_coordinates = false;   // a KML Point
    bool coordinates_seen = false;  // its coordinates
    bool has_cmt = false;
    bool has_desc = false;
    bool found_place = false;  // the child before which a new element goes
    std::uint64_t place = 0;
    std::uint64_t cmt_end = 0;
    std::uint64_t desc_end = 0;        // its end tag's offset
    std::uint64_t desc_start_end = 0;  // the end of its start tag, when written empty
    bool desc_empty = false;
    std::string before;
    std::string after;
    Markup made_shape = Markup::none;  // what before and after hold
    std::string_view made_element;

    State(Format f, PointSink& s) : format(f), sink(s) {}

    // The event being reported: its first byte and the one after it, asked
    // of expat once an event.
    std::uint64_t at = 0;
    std::uint64_t at_end = 0;
    void event() {
        at = static_cast<std::uint64_t>(XML_GetCurrentByteIndex(parser));
        at_end = at + static_cast<std::uint64_t>(XML_GetCurrentByteCount(parser));
        last_event = std::max(last_event, at_end);
    }

    void fail(ErrorKind kind, std::uint64_t line, std::uint64_t column, std::string_view what = {}) {
        if (error.kind != ErrorKind::none) return;
        detail.assign(what);
        error = Error{kind, line, column, detail};
        XML_StopParser(parser, XML_FALSE);
    }
    void fail_here(ErrorKind kind, std::string_view what = {}) {
        fail(kind, XML_GetCurrentLineNumber(parser), XML_GetCurrentColumnNumber(parser) + 1, what);
    }
    void fail_point(ErrorKind kind, std::string_view what = {}) {
        const Place p = place_of(point_start);
        fail(kind, p.line, p.column, what);
    }

    // `offset` no earlier than any offset asked before, nor than kept_from,
    // nor past the bytes fed.
    Place place_of(std::uint64_t offset) {
        if (offset > counted && counted < piece_from) {
            const std::uint64_t to = std::min(offset, piece_from);
            counter.advance(std::string_view(kept).substr(counted - kept_from, to - counted));
            counted = to;
        }
        if (offset > counted) {
            counter.advance(piece.substr(counted - piece_from, offset - counted));
            counted = offset;
        }
        return counter.place();
    }

    // After a piece: counts on to the first byte that may still be asked
    // about (the open point's, or what expat has not reported) and keeps
    // the bytes from there.
    void keep() {
        const std::uint64_t from = in_point ? point_start : last_event;
        static_cast<void>(place_of(from));
        if (from >= piece_from) {
            kept.assign(piece.substr(from - piece_from));
        } else {
            kept.erase(0, from - kept_from);
            kept.append(piece);
        }
        kept_from = from;
        piece = {};
        piece_from = fed;
    }

    // expat may report a little more after XML_StopParser.
    bool stopped() const { return error.kind != ErrorKind::none; }

    void start(std::string_view qname, const XML_Char** attributes) {
        if (stopped()) return;
        event();
        if (++depth > max_depth) return fail_here(ErrorKind::too_deep);
        const std::string_view lname = local(qname);
        const Tag tag = tag_of(lname);
        if (depth == 1) {
            if (tag != (format == Format::gpx ? Tag::gpx : Tag::kml)) return fail_here(ErrorKind::wrong_root, qname);
            return;
        }
        if (in_point) {
            point_child(tag, lname);
            return;
        }
        if (format == Format::gpx) {
            if (depth == 2 && (tag == Tag::rte || tag == Tag::trk)) {
                in_group = true;
                group_depth = depth;
                ++routes;
                segments = 0;
                group.size = 0;
            } else if (in_group && depth == group_depth + 1 && tag == Tag::name) {
                begin_capture(group);
            } else if (in_group && depth == group_depth + 1 && tag == Tag::trkseg) {
                ++segments;
            } else if ((depth == 2 && tag == Tag::wpt) || (in_group && depth == group_depth + 1 && tag == Tag::rtept) ||
                       (in_group && depth == group_depth + 2 && tag == Tag::trkpt)) {
                open_point(tag, qname, attributes);
            }
        } else if (tag == Tag::placemark) {
            open_point(tag, qname, attributes);
        }
    }

    void begin_capture(Text& text) {
        text.size = 0;
        capture = &text;
        capture_depth = depth;
    }

    void open_point(Tag tag, std::string_view qname, const XML_Char** attributes) {
        in_point = true;
        point_depth = depth;
        point_start = point.start = at;
        point_start_end = at_end;
        // Field by field, not a whole new FilePoint: that one is a string
        // instruction, slow to start, once a point. Kind, values and place
        // are set below and at its end.
        point.group = point.name = point.elevation = point.time = {};
        point.latitude_text = point.longitude_text = {};
        point.route = point.segment = 0;
        if (qname != point_name) {
            point_name.assign(qname);
            prefix.assign(qname.substr(0, qname.size() - local(qname).size()));
            made_shape = Markup::none;
        }
        name.size = elevation.size = time.size = coordinates.size = 0;
        has_coordinates = coordinates_seen = has_cmt = has_desc = found_place = desc_empty = false;
        if (format == Format::kml) {
            point.kind = PointKind::placemark;
            return;
        }
        point.kind = tag == Tag::wpt     ? PointKind::waypoint
                     : tag == Tag::rtept ? PointKind::route_point
                                         : PointKind::track_point;
        if (tag != Tag::wpt) {
            point.group = group.view();
            point.route = routes;
        }
        if (tag == Tag::trkpt) point.segment = segments;
        bool lat = false;
        bool lon = false;
        for (const XML_Char** a = attributes; *a != nullptr; a += 2) {
            // lat and lon by their bytes: no length taken of every name.
            const char* const key = a[0];
            if (key[0] != 'l' || key[1] == '\0' || key[2] == '\0' || key[3] != '\0') continue;
            if (key[1] == 'a' && key[2] == 't') {
                lat = true;
                lat_text.assign(trimmed(a[1]));
            } else if (key[1] == 'o' && key[2] == 'n') {
                lon = true;
                lon_text.assign(trimmed(a[1]));
            }
        }
        if (!lat) return fail_point(ErrorKind::missing_latitude);
        if (!lon) return fail_point(ErrorKind::missing_longitude);
        if (!decimal_value(lat_text, point.latitude)) return fail_point(ErrorKind::bad_latitude, lat_text);
        if (!decimal_value(lon_text, point.longitude)) return fail_point(ErrorKind::bad_longitude, lon_text);
        if (!(point.latitude >= -90.0 && point.latitude <= 90.0))
            return fail_point(ErrorKind::latitude_range, lat_text);
        if (!(point.longitude >= -180.0 && point.longitude <= 180.0))
            return fail_point(ErrorKind::longitude_range, lon_text);
    }

    // A child (or deeper) of the open point.
    void point_child(Tag tag, std::string_view lname) {
        const bool child = depth == point_depth + 1;
        if (format == Format::gpx) {
            if (!child) return;
            if (tag == Tag::name || tag == Tag::ele || tag == Tag::time) {
                begin_capture(tag == Tag::name ? name : tag == Tag::ele ? elevation : time);
            } else if (tag == Tag::cmt) {
                has_cmt = true;
            } else if (tag == Tag::desc) {
                has_desc = true;
                desc_start_end = at_end;
            }
            if (!found_place && tag != Tag::cmt && !before_cmt(lname) && !(has_cmt && tag == Tag::desc)) {
                found_place = true;
                place = at;
            }
            return;
        }
        if (child) {
            if (tag == Tag::name) {
                begin_capture(name);
            } else if (tag == Tag::description) {
                has_desc = true;
                desc_start_end = at_end;
            } else if (tag == Tag::point) {
                has_coordinates = true;  // a Point: it must hold coordinates
            }
            if (!found_place && !before_description(lname) && tag != Tag::description) {
                found_place = true;
                place = at;
            }
        } else if (depth == point_depth + 2 && tag == Tag::coordinates && has_coordinates) {
            begin_capture(coordinates);
            coordinates_seen = true;
        } else if (depth == point_depth + 2 && tag == Tag::when) {
            begin_capture(time);
        }
    }

    void end(const XML_Char* qname) {
        if (stopped()) return;
        event();
        if (capture != nullptr && depth == capture_depth) capture = nullptr;
        if (in_point && depth == point_depth + 1) {
            const Tag tag = tag_of(local(qname));
            if (format == Format::gpx && tag == Tag::cmt) cmt_end = at_end;
            if ((format == Format::gpx && tag == Tag::desc) || (format == Format::kml && tag == Tag::description)) {
                desc_end = at;
                desc_empty = at_end == at;
            }
        }
        if (in_point && depth == point_depth) {
            in_point = false;
            close_point();
        } else if (in_group && depth == group_depth) {
            in_group = false;
        }
        --depth;
    }

    void close_point() {
        const bool empty = at_end == at;
        if (format == Format::kml) {
            if (!has_coordinates) return;  // a placemark of a line or a shape
            if (!coordinates_seen) return fail_point(ErrorKind::missing_coordinates);
            if (!kml_coordinates()) return;
        }
        const std::string_view desc_name = format == Format::gpx ? "desc" : "description";
        Addition a;
        Markup shape = Markup::none;
        std::string_view n;
        if (has_desc && (format == Format::kml || has_cmt)) {
            // At the end of the description's text.
            n = desc_name;
            if (desc_empty) {
                shape = Markup::open_empty_desc;
                a.offset = desc_start_end - 2;
                a.erase = 2;
            } else {
                shape = Markup::desc_text;
                a.offset = desc_end;
            }
        } else {
            n = format == Format::kml ? "description" : has_cmt ? "desc" : "cmt";
            shape = Markup::element;
            if (format == Format::gpx && has_cmt) {
                a.offset = cmt_end;
            } else if (empty) {
                shape = Markup::open_empty_point;
                a.offset = point_start_end - 2;
                a.erase = 2;
            } else {
                a.offset = found_place ? place : at;
            }
        }
        // The markup of the previous point, mostly: made again only when it differs.
        if (shape != made_shape || n != made_element) {
            made_shape = shape;
            made_element = n;
            const auto set = [](std::string& s, std::initializer_list<std::string_view> parts) {
                s.clear();
                for (const std::string_view p : parts) s.append(p.data(), p.size());
            };
            switch (shape) {
            case Markup::open_empty_desc:
                set(before, {">"});
                set(after, {"</", prefix, n, ">"});
                break;
            case Markup::desc_text:
                set(before, {" - "});
                after.clear();
                break;
            case Markup::element:
                set(before, {"<", prefix, n, ">"});
                set(after, {"</", prefix, n, ">"});
                break;
            case Markup::open_empty_point:
                set(before, {"><", prefix, n, ">"});
                set(after, {"</", prefix, n, "></", point_name, ">"});
                break;
            case Markup::none:
                break;
            }
        }
        a.before = before;
        a.after = after;
        point.name = name.view();
        point.elevation = elevation.view();
        point.time = time.view();
        if (format == Format::gpx) {
            point.latitude_text = lat_text;
            point.longitude_text = lon_text;
        }
        if (!sink.point(point, a)) fail_point(ErrorKind::stopped);
    }

    // longitude,latitude[,altitude], blanks around.
    bool kml_coordinates() {
        const std::string_view all = trimmed(coordinates.view());
        std::array<std::string_view, 3> parts{};
        std::size_t n = 0;
        std::string_view rest = all;
        for (;;) {
            const std::size_t comma = rest.find(',');
            if (n == parts.size()) return bad_coordinates(all);
            parts[n++] = trimmed(rest.substr(0, comma));
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
        if (n < 2) return bad_coordinates(all);
        lon_text.assign(parts[0]);
        lat_text.assign(parts[1]);
        if (!decimal_value(lat_text, point.latitude) || !decimal_value(lon_text, point.longitude)) {
            return bad_coordinates(all);
        }
        if (!(point.latitude >= -90.0 && point.latitude <= 90.0)) {
            fail_point(ErrorKind::latitude_range, lat_text);
            return false;
        }
        if (!(point.longitude >= -180.0 && point.longitude <= 180.0)) {
            fail_point(ErrorKind::longitude_range, lon_text);
            return false;
        }
        point.latitude_text = lat_text;
        point.longitude_text = lon_text;
        if (n == 3) {
            elevation.size = 0;
            static_cast<void>(elevation.add(parts[2]));
        }
        return true;
    }

    bool bad_coordinates(std::string_view all) {
        fail_point(ErrorKind::bad_coordinates, all);
        return false;
    }

    void text(std::string_view s) {
        if (stopped()) return;
        event();
        if (capture == nullptr) return;
        if (!capture->add(s)) {
            capture = nullptr;
            fail_here(ErrorKind::text_too_long);
        }
    }
};

PointReader::PointReader(Format format, PointSink& sink) : state_(std::make_unique<State>(format, sink)) {
    State& s = *state_;
    s.parser = XML_ParserCreate("UTF-8");
    // No DTD is read: no parameter entity, no external subset.
    XML_SetParamEntityParsing(s.parser, XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetUserData(s.parser, &s);
    XML_SetElementHandler(
        s.parser, [](void* d, const XML_Char* n, const XML_Char** a) { (*static_cast<State*>(d)).start(n, a); },
        [](void* d, const XML_Char* n) { (*static_cast<State*>(d)).end(n); });
    XML_SetCharacterDataHandler(s.parser, [](void* d, const XML_Char* t, int n) {
        (*static_cast<State*>(d)).text(std::string_view(t, static_cast<std::size_t>(n)));
    });
    XML_SetStartDoctypeDeclHandler(s.parser, [](void* d, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        (*static_cast<State*>(d)).fail_here(ErrorKind::doctype);
    });
    XML_SetEntityDeclHandler(
        s.parser, [](void* d, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                     const XML_Char*, const XML_Char*) { (*static_cast<State*>(d)).fail_here(ErrorKind::doctype); });
    XML_SetCommentHandler(s.parser, [](void* d, const XML_Char*) { (*static_cast<State*>(d)).event(); });
    XML_SetProcessingInstructionHandler(
        s.parser, [](void* d, const XML_Char*, const XML_Char*) { (*static_cast<State*>(d)).event(); });
    XML_SetDefaultHandlerExpand(s.parser, [](void* d, const XML_Char*, int) { (*static_cast<State*>(d)).event(); });
}

PointReader::~PointReader() {
    if (state_ && state_->parser != nullptr) XML_ParserFree(state_->parser);
}

bool PointReader::feed(std::string_view bytes, bool last) {
    State& s = *state_;
    if (s.error.kind != ErrorKind::none) return false;
    // Pieces expat's int length takes.
    constexpr std::size_t piece = 1 << 20;
    do {
        const std::size_t n = std::min(bytes.size(), piece);
        const bool final = last && n == bytes.size();
        s.piece = bytes.substr(0, n);
        s.piece_from = s.fed;
        const XML_Status status = XML_Parse(s.parser, bytes.data(), static_cast<int>(n), final ? XML_TRUE : XML_FALSE);
        s.fed += n;
        bytes.remove_prefix(n);
        if (s.error.kind != ErrorKind::none) return false;
        if (status != XML_STATUS_OK) {
            const XML_Error code = XML_GetErrorCode(s.parser);
            s.detail = XML_ErrorString(code);
            s.error = Error{ErrorKind::not_well_formed, XML_GetCurrentLineNumber(s.parser),
                            XML_GetCurrentColumnNumber(s.parser) + 1, s.detail};
            return false;
        }
        // What expat holds unreported, and the open point, stay bounded.
        if (s.fed - s.last_event > max_token) {
            s.fail(ErrorKind::token_too_long, XML_GetCurrentLineNumber(s.parser),
                   XML_GetCurrentColumnNumber(s.parser) + 1);
            return false;
        }
        if (s.in_point && s.fed - s.point_start > max_point) {
            s.fail_point(ErrorKind::point_too_long);
            return false;
        }
        s.keep();
    } while (!bytes.empty());
    return true;
}

Place PointReader::point_place() { return state_->place_of(state_->point_start); }

const Error& PointReader::error() const noexcept { return state_->error; }

std::uint64_t PointReader::settled() const noexcept {
    const State& s = *state_;
    return s.in_point ? s.point_start : s.last_event;
}

// As expat's XmlUpdatePosition in UTF-8: LF, CR and CR LF end a line;
// every other character, a whole UTF-8 sequence, is one column.
void PlaceCounter::advance(std::string_view bytes) noexcept {
    if (bytes.empty()) return;
    const auto* const p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    // Every CR and LF, less the LF of each CR LF; in blocks that byte
    // counters hold, which the compiler makes vector code of.
    std::uint64_t ends = 0;
    std::uint64_t pairs = after_cr_ && p[0] == '\n' ? 1 : 0;
    for (std::size_t i = 0; i < n;) {
        const std::size_t m = std::min<std::size_t>(n - i, 255);
        unsigned char e = 0;
        unsigned char q = 0;
        for (std::size_t k = 0; k < m; ++k) {
            e = static_cast<unsigned char>(e + ((p[i + k] == '\n') | (p[i + k] == '\r')));
        }
        for (std::size_t k = i == 0 ? 1 : 0; k < m; ++k) {
            q = static_cast<unsigned char>(q + ((p[i + k - 1] == '\r') & (p[i + k] == '\n')));
        }
        ends += e;
        pairs += q;
        i += m;
    }
    std::size_t start = n;  // of the last line
    while (start > 0 && p[start - 1] != '\n' && p[start - 1] != '\r') --start;
    std::uint64_t characters = 0;
    for (std::size_t k = start; k < n; ++k) characters += (p[k] & 0xC0) != 0x80 ? 1 : 0;
    column_ = start > 0 ? characters : column_ + characters;
    line_ += ends - pairs;
    after_cr_ = p[n - 1] == '\r';
}

Sniff sniff(std::string_view start) noexcept {
    if (start.size() > max_sniff) start = start.substr(0, max_sniff);
    std::string_view s = start;
    if (s.size() < byte_order_mark.size() && byte_order_mark.starts_with(s)) return Sniff::more;
    if (s.starts_with(byte_order_mark)) s.remove_prefix(byte_order_mark.size());
    const Sniff undecided = start.size() == max_sniff ? Sniff::none : Sniff::more;
    // Markup from the first byte: a file of lines that begins with blanks
    // is decided at once, however long its first line.
    if (s.empty()) return undecided;
    if (s.front() != '<') return Sniff::none;
    for (;;) {
        while (!s.empty() && blank(s.front())) s.remove_prefix(1);
        if (s.empty()) return undecided;
        if (s.front() != '<') return Sniff::none;
        // What may come after '<' before the root: ?, !-- and !DOCTYPE.
        const auto skip_to = [&](std::string_view end) {
            const std::size_t at = s.find(end);
            if (at == std::string_view::npos) return false;
            s.remove_prefix(at + end.size());
            return true;
        };
        if (s.size() < 2) return undecided;
        if (s[1] == '?') {
            if (!skip_to("?>")) return undecided;
            continue;
        }
        if (s[1] == '!') {
            constexpr std::string_view comment = "<!--";
            constexpr std::string_view doctype = "<!DOCTYPE";
            if (s.size() < comment.size() && comment.starts_with(s)) return undecided;
            if (s.starts_with(comment)) {
                if (!skip_to("-->")) return undecided;
                continue;
            }
            if (s.size() < doctype.size() && doctype.starts_with(s)) return undecided;
            if (!s.starts_with(doctype)) return Sniff::none;
            // The type's name says the root's.
            s.remove_prefix(doctype.size());
            while (!s.empty() && blank(s.front())) s.remove_prefix(1);
        } else {
            s.remove_prefix(1);
        }
        std::size_t n = 0;
        while (n < s.size() && name_char(s[n])) ++n;
        if (n == s.size()) return undecided;
        const std::string_view name = local(s.substr(0, n));
        if (name == "gpx") return Sniff::gpx;
        if (name == "kml") return Sniff::kml;
        return Sniff::none;
    }
}

}  // namespace kestrin::files
