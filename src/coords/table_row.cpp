// A header's names, a record's fields and a row's line, once for every
// front end; the rows' part is kestrin-conv's inner loop on tables.
#include "kestrin/table_fields.hpp"

#include "coords/chars.hpp"
#include "coords/fast_path.hpp"
#include "coords/forms.hpp"
#include "coords/tokens.hpp"
#include "kestrin/line_point.hpp"
#include "kestrin/line_reader.hpp"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace kestrin::coords {

namespace {

bool is_one_of(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Whether a field is one plain decimal (coords/fast_path.hpp): the common
// position's two fields read without tokens.
bool plain_decimal(std::string_view field, double& value, DigitUnit& unit) {
    std::size_t at = 0;
    return fast::fast_number(field, at, value, unit) && at == field.size();
}

}  // namespace

std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

std::string_view header_name(Field field, char* out) {
    if (field.raw.size() > max_header_name + 8) return {};
    char scratch[max_header_name + 8];
    const std::string_view text = trimmed(field_text(field, scratch));
    if (text.size() > max_header_name) return {};
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        out[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return {out, text.size()};
}

std::string_view field_text(Field field, char* scratch) {
    if (!field.quoted) return field.raw;
    const std::string_view inner = field.raw.substr(1);
    // The common case: one closing quote, last.
    if (!inner.empty() && inner.find('"') == inner.size() - 1) return inner.substr(0, inner.size() - 1);
    std::size_t n = 0;
    bool open = true;
    for (std::size_t i = 0; i < inner.size(); ++i) {
        const char c = inner[i];
        if (open && c == '"') {
            if (i + 1 < inner.size() && inner[i + 1] == '"') {
                scratch[n++] = '"';
                ++i;
            } else {
                open = false;  // what follows the closing quote is kept as it is
            }
            continue;
        }
        scratch[n++] = c;
    }
    return {scratch, n};
}

// Once a file, and large: kept small rather than fast (the WebAssembly
// module has a budget).
[[gnu::cold]] std::optional<Columns> header_columns(std::string_view record, char delimiter) noexcept {
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::size_t lat = none;
    std::size_t lon = none;
    std::size_t mgrs = none;
    std::size_t zone = none;
    std::size_t east = none;
    std::size_t north = none;
    std::size_t x = none;
    std::size_t y = none;
    std::size_t index = 0;
    for_each_field<false>(record, delimiter, [&](Field field) {
        char buffer[max_header_name];
        const std::string_view name = header_name(field, buffer);
        auto take = [&](std::size_t& column) {
            if (column == none) column = index;
        };
        if (is_one_of(name, {"latitude", "lat"})) take(lat);
        if (is_one_of(name, {"longitude", "lon", "lng", "long"})) take(lon);
        if (name == "mgrs") take(mgrs);
        if (is_one_of(name, {"zone", "fuseau"})) take(zone);
        if (is_one_of(name, {"est", "easting"})) take(east);
        if (is_one_of(name, {"nord", "northing"})) take(north);
        if (name == "x") take(x);
        if (name == "y") take(y);
        ++index;
        return true;
    });
    Columns c;
    if (lat != none && lon != none) {
        c = {Columns::Source::position, {lat, lon, 0}, 2};
    } else if (mgrs != none) {
        c = {Columns::Source::mgrs, {mgrs, 0, 0}, 1};
    } else if (zone != none && (east != none || x != none) && (north != none || y != none)) {
        c = {Columns::Source::utm, {zone, east != none ? east : x, north != none ? north : y}, 3};
    } else if (y != none && x != none) {
        c = {Columns::Source::position, {y, x, 0}, 2};
    } else {
        return std::nullopt;
    }
    return c;
}

// Once a file too.
[[gnu::cold]] bool table_header(std::string_view line, const std::array<std::string_view, 3>& records, char& delimiter,
                                Columns& out) noexcept {
    // What the plain reader reads stays read as it is: references, and the
    // program's own CSV header when it names its results too.
    if (line.size() > max_line_length) return false;
    ReadContext context;
    const LineKind kind = read_line(line, context).kind;
    if (kind == LineKind::references) return false;
    for (std::size_t k = 0; k < delimiters.size(); ++k) {
        const char candidate = delimiters[k];
        const std::string_view record = records[k];
        if (record.size() > max_line_length || record.find(candidate) == std::string_view::npos) continue;
        const std::optional<Columns> named = header_columns(record, candidate);
        if (!named) continue;
        std::size_t fields = 0;
        for_each_field<false>(record, candidate, [&](Field) {
            ++fields;
            return true;
        });
        if (kind == LineKind::passthrough && fields != named->count) return false;
        delimiter = candidate;
        out = *named;
        return true;
    }
    return false;
}

RowFields::RowFields(char delimiter, const Columns& columns) : delimiter_(delimiter), columns_(columns) {
    // Three at the most: an insertion sort, which keeps equal columns in order.
    for (std::size_t k = 0; k < columns_.count; ++k) {
        last_ = std::max(last_, columns_.index[k]);
        std::size_t j = k;
        for (; j > 0 && columns_.index[by_column_[j - 1]] > columns_.index[k]; --j) {
            by_column_[j] = by_column_[j - 1];
        }
        by_column_[j] = k;
    }
}

Reason RowFields::fields(std::string_view record, char* scratch, std::array<std::string_view, 3>& texts,
                         bool& empty) const {
    empty = false;
    std::array<Field, 3> wanted{};
    std::array<bool, 3> found{};
    std::size_t index = 0;
    std::size_t next = 0;  // of by_column_: the coordinate whose column comes next
    for_each_field(record, delimiter_, [&](Field field) {
        for (; next < columns_.count && columns_.index[by_column_[next]] == index; ++next) {
            wanted[by_column_[next]] = field;
            found[by_column_[next]] = true;
        }
        return index++ < last_;
    });
    bool complete = true;
    std::array<std::string_view, 3> trimmed_raw{};  // an unquoted field's text
    for (std::size_t k = 0; k < columns_.count; ++k) {
        trimmed_raw[k] = trimmed(wanted[k].raw);
        complete = complete && found[k] && !trimmed_raw[k].empty();
    }
    if (!complete) {
        // A row of empty fields, as spreadsheets leave at the end: nothing to say.
        bool all_empty = true;
        for_each_field<false>(record, delimiter_, [&](Field field) {
            all_empty = trimmed(field.raw).empty();
            return all_empty;
        });
        if (all_empty) {
            empty = true;
            return Reason::none;
        }
    }
    // Most fields are read as they are written: unquoted, without blanks
    // around them or a comma.
    std::size_t length = 0;
    for (std::size_t k = 0; k < columns_.count; ++k) {
        if (!found[k]) return Reason::missing_column;
        const Field field = wanted[k];
        if (!field.quoted && trimmed_raw[k].size() == field.raw.size() &&
            find_byte(field.raw, 0, ',') == field.raw.size()) {
            if (field.raw.empty()) return Reason::empty_coordinate;
            texts[k] = field.raw;
            continue;
        }
        // Else into `scratch`: each field's text is at most its raw bytes.
        const std::string_view text = field.quoted ? trimmed(field_text(field, scratch + length)) : trimmed_raw[k];
        if (text.empty()) return Reason::empty_coordinate;
        std::memmove(scratch + length, text.data(), text.size());
        // A lone comma is a decimal comma, written as a point: the same
        // number, which the reader's fast path takes.
        if (const std::size_t comma = find_byte(text, 0, ','); comma < text.size() &&
                                                               find_byte(text, comma + 1, ',') == text.size() &&
                                                               find_byte(text, 0, '.') == text.size()) {
            scratch[length + comma] = '.';
        }
        texts[k] = std::string_view(scratch + length, text.size());
        length += text.size();
    }
    return Reason::none;
}

Reason RowFields::read(std::string_view record, char* scratch, Reading& r, bool& empty) const {
    std::array<std::string_view, 3> texts;  // NOLINT(cppcoreguidelines-pro-type-member-init): those of the columns set
    if (const Reason why = fields(record, scratch, texts, empty); why != Reason::none || empty) return why;
    // The common row here, without a call.
    if (columns_.source == Columns::Source::position &&
        plain_decimal(texts[0], r.position.latitude, r.position_units[0]) &&
        plain_decimal(texts[1], r.position.longitude, r.position_units[1])) {
        r.kind = LineKind::references;
        r.has_position = true;
        return Reason::none;
    }
    read_fields(columns_.source, texts, r);
    return Reason::none;
}

namespace {

std::size_t field_count(Columns::Source source) {
    return source == Columns::Source::position ? 2 : source == Columns::Source::mgrs ? 1 : 3;
}

// The position's two fields, [0, second) and [second, tokens.count) of
// `tokens`: each one value, both lettered or neither (their letters say
// which is the latitude), or the GPS form both. False, `error` set to the
// last fault met, unless exactly one position reads.
bool read_position(const Tokens& tokens, std::size_t second, Reading& r, Reason& error) {
    constexpr ValueShape shapes[] = {ValueShape::bare, ValueShape::letter_first, ValueShape::letter_after,
                                     ValueShape::degrees_minutes};
    int found = 0;
    for (const ValueShape a : shapes) {
        Reason e1 = Reason::none;
        const auto first = match_value(tokens, 0, a, e1);
        if (e1 != Reason::none) error = e1;
        if (!first || first->next != second) continue;
        const bool lettered = a != ValueShape::bare;
        for (const ValueShape b : shapes) {
            if ((b != ValueShape::bare) != lettered ||
                ((a == ValueShape::degrees_minutes) != (b == ValueShape::degrees_minutes))) {
                continue;
            }
            Reason e2 = Reason::none;
            const auto other = match_value(tokens, second, b, e2);
            if (e2 != Reason::none) error = e2;
            if (!other || other->next != tokens.count) continue;
            if (lettered && first->axis == other->axis) {
                error = first->axis == ValueAxis::latitude ? Reason::two_latitudes : Reason::two_longitudes;
                continue;
            }
            const bool latitude_first = !lettered || first->axis == ValueAxis::latitude;
            const Position p =
                latitude_first ? Position{first->value, other->value} : Position{other->value, first->value};
            if (found > 0 && (r.position.latitude != p.latitude || r.position.longitude != p.longitude)) {
                error = Reason::ambiguous;
                return false;
            }
            if (found++ > 0) continue;
            r.has_position = true;
            r.first = RefKind::position;
            r.lettered = lettered;
            r.position = p;
            r.position_units[0] = latitude_first ? first->unit : other->unit;
            r.position_units[1] = latitude_first ? other->unit : first->unit;
        }
    }
    return found > 0;
}

enum class Whole : std::uint8_t { read, comment, error };

// The fields read whole, each its value and nothing else, without
// no-break spaces; r.reason set when they do not read.
Whole read_plain_fields(Columns::Source source, const std::array<std::string_view, 3>& texts, Reading& r) {
    r = Reading{};
    const std::size_t count = field_count(source);
    const std::string_view last = texts[count - 1];
    if (source == Columns::Source::mgrs && !last.empty() &&
        (is_digit(last[0]) || is_blank(last[0]) || is_letter(last[0])) &&
        kestrin::parse_mgrs(last, r.mgrs) == kestrin::Error::none) {
        r.kind = LineKind::references;
        r.has_mgrs = true;
        r.first = RefKind::mgrs;
        return Whole::read;
    }
    r.mgrs = {};
    // A comment's mark first, as a line's: no coordinate.
    const std::size_t lead = texts[0].find_first_not_of(" \t");
    if ((lead == std::string_view::npos && count == 1) || (lead != std::string_view::npos && texts[0][lead] == '#')) {
        bool nul = false;
        for (std::size_t k = 0; k < count; ++k) nul = nul || texts[k].find('\0') != std::string_view::npos;
        r.reason = nul ? Reason::nul : Reason::not_understood;
        return nul ? Whole::error : Whole::comment;
    }
    for (std::size_t k = 0; k < count; ++k) {
        if (const Reason bad = check_bytes(texts[k]); bad != Reason::none) {
            r.reason = bad;
            return Whole::error;
        }
    }
    // Among fields a comma is decimal; in a field alone, a separator
    // unless a semicolon says otherwise.
    const bool comma_decimal = count > 1 || last.find(';') != std::string_view::npos;
    Tokens tokens;
    std::array<std::size_t, 3> starts{};
    for (std::size_t k = 0; k < count; ++k) {
        starts[k] = tokens.count;
        append_tokens(texts[k], comma_decimal, tokens);
        if (tokens.error == Reason::none && tokens.count == starts[k]) tokens.error = Reason::empty_field;
        if (tokens.error != Reason::none) {
            r.reason = tokens.error;
            return Whole::error;
        }
    }
    Reason error = Reason::none;
    bool read = false;
    switch (source) {
    case Columns::Source::position:
        read = read_position(tokens, starts[1], r, error);
        break;
    case Columns::Source::utm: {
        // The zone field: a zone and its band or hemisphere, or a polar
        // band alone; the easting's and the northing's one number each.
        const auto next = match_utm(tokens, 0, r.utm, error);
        const bool ups = r.utm.zone == kestrin::zone_ups;
        read = next && starts[1] == (ups ? 1U : 2U) && starts[2] == starts[1] + 1 && *next == tokens.count &&
               tokens.count == starts[2] + 1;
        r.has_utm = read;
        r.first = RefKind::utm;
        break;
    }
    case Columns::Source::mgrs: {
        const auto next = match_mgrs(last, tokens, 0, r.mgrs, error);
        read = next && *next == tokens.count;
        r.has_mgrs = read;
        r.first = RefKind::mgrs;
        break;
    }
    }
    if (!read) {
        const Reason why = error == Reason::none ? Reason::not_understood : error;
        r = Reading{};
        r.reason = why;
        return Whole::error;
    }
    r.kind = LineKind::references;
    return Whole::read;
}

// read_plain_fields, no-break spaces read as blanks (as spaces, byte for byte).
Whole read_whole_fields(Columns::Source source, const std::array<std::string_view, 3>& texts, Reading& r) {
    const std::size_t count = field_count(source);
    std::size_t total = 0;
    bool spaced = false;
    for (std::size_t k = 0; k < count; ++k) {
        total += texts[k].size();
        spaced = spaced || holds_no_break_space(texts[k]);
    }
    if (!spaced || total > max_line_length) return read_plain_fields(source, texts, r);
    std::array<char, max_line_length> buffer;  // NOLINT(cppcoreguidelines-pro-type-member-init): filled below
    std::array<std::string_view, 3> blanked{};
    std::size_t n = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const std::string_view text = texts[k];
        const std::size_t start = n;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const bool nbsp = text[i] == utf8_lead && i + 1 < text.size() && text[i + 1] == no_break_space_tail;
            const bool narrow = text[i] == utf8_e2 && i + 2 < text.size() && text[i + 1] == utf8_80 &&
                                text[i + 2] == narrow_no_break_space_tail;
            const std::size_t width = nbsp ? 2 : narrow ? 3 : 1;
            for (std::size_t b = 0; b < width; ++b) buffer.at(n++) = width == 1 ? text[i] : ' ';
            i += width - 1;
        }
        blanked[k] = std::string_view(buffer.data() + start, n - start);
    }
    return read_plain_fields(source, blanked, r);
}

// The most words of a field tried as its value before free text.
constexpr std::size_t max_value_words = 24;

// What the free text after a value of field `k` makes of the row, by the
// rules of a line's (read_line.hpp): its reading with the text, a reason
// of its own, or nothing (not_understood stands).
enum class TextOutcome : std::uint8_t { none, text, lettered, stop };

// The longest head of field `k` (cut before a word after a blank) that
// reads with the other fields whole, and what its rest is.
TextOutcome read_with_text(Columns::Source source, std::array<std::string_view, 3> texts, std::size_t k, Reading& r) {
    const std::string_view field = texts[k];
    std::array<std::size_t, max_value_words> cuts{};
    std::size_t count = 0;
    for (std::size_t j = 1; j < field.size() && count < cuts.size(); ++j) {
        if (is_blank(field[j - 1]) && !is_blank(field[j])) cuts.at(count++) = j;
    }
    for (std::size_t c = count; c-- > 0;) {
        std::string_view head = field.substr(0, cuts.at(c));
        while (!head.empty() && (is_blank(head.back()) || head.back() == ',' || head.back() == ';')) {
            head.remove_suffix(1);
        }
        texts[k] = head;
        Reading reading;
        if (read_whole_fields(source, texts, reading) != Whole::read) continue;
        const std::string_view text = field.substr(cuts.at(c));
        // A grid zone alone before text is more likely a word than a
        // reference; before its outline or a quoted text, the program's own.
        if (reading.has_mgrs && reading.mgrs.precision == kestrin::mgrs_grid_zone_only &&
            !text.starts_with("POLYGON((") && !text.starts_with('"')) {
            continue;
        }
        // Digits after a grid reference are more likely its own than text.
        const char next = text[0];
        const bool numeric = is_digit(next) || next == '.' || next == ',' || sign_length(text, 0) != 0;
        if (numeric && (reading.has_utm || reading.has_mgrs)) return TextOutcome::stop;
        switch (free_text_verdict(text)) {
        case TextVerdict::text:
            if (!valid_utf8(text)) return TextOutcome::stop;
            r = reading;
            r.trailing = text;
            return TextOutcome::text;
        case TextVerdict::not_text:
            return TextOutcome::stop;
        case TextVerdict::lettered:
            return reading.has_position && !reading.lettered ? TextOutcome::lettered : TextOutcome::stop;
        }
    }
    return TextOutcome::none;
}

}  // namespace

void read_fields(Columns::Source source, const std::array<std::string_view, 3>& texts, Reading& r) {
    const std::size_t count = field_count(source);
    if (source == Columns::Source::position) {
        // The common row, without tokens.
        if (plain_decimal(texts[0], r.position.latitude, r.position_units[0]) &&
            plain_decimal(texts[1], r.position.longitude, r.position_units[1])) {
            r.kind = LineKind::references;
            r.has_position = true;
            return;
        }
    }
    const Whole whole = read_whole_fields(source, texts, r);
    if (whole != Whole::error) return;
    // Free text after a field's value, printable: the last field's first,
    // as a line has it after its references.
    bool printable = true;
    for (std::size_t k = 0; k < count; ++k) {
        for (const char c : texts[k]) {
            const auto u = static_cast<unsigned char>(c);
            printable = printable && !((u < 0x20 && c != '\t') || u == 0x7F);
        }
    }
    const Reason unread = r.reason;
    for (std::size_t k = count; printable && k-- > count - 1;) {
        Reading with_text;
        const TextOutcome outcome = read_with_text(source, texts, k, with_text);
        if (outcome == TextOutcome::text) {
            r = with_text;
            return;
        }
        if (outcome == TextOutcome::lettered && k == count - 1) {
            r.reason = Reason::lettered_after_pair;
            return;
        }
        if (outcome != TextOutcome::none) break;
    }
    r.reason = unread;
    for (std::size_t k = 0; k < count; ++k) {
        if (writes_not_finite(texts[k])) r.reason = Reason::not_finite;
    }
}

}  // namespace kestrin::coords

namespace kestrin {

bool header_columns(std::string_view record, char delimiter, TableColumns& out) noexcept {
    const std::optional<TableColumns> columns = coords::header_columns(record, delimiter);
    if (columns) out = *columns;
    return columns.has_value();
}

bool table_header(std::string_view first, char& delimiter, TableColumns& out) noexcept {
    return coords::table_header(first, {first, first, first}, delimiter, out);
}

LineRead read_source_line(std::string_view text, const ReadOptions& options, SourceState& source, char* scratch,
                          LinePoint& out, Reason& reason) noexcept {
    reason = Reason::none;
    if (!source.started) {
        source.started = true;
        constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
        if (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
        if (table_header(text, source.delimiter, source.columns)) {
            source.table = true;
            return LineRead::nothing;
        }
    }
    if (!source.table) return read_point(text, options, source.state, out, reason);
    coords::Reading r;
    bool empty = false;
    if (const Reason why = coords::RowFields(source.delimiter, source.columns).read(text, scratch, r, empty);
        why != Reason::none) {
        reason = why;
        return LineRead::refused;
    }
    if (empty) return LineRead::nothing;
    if (r.kind == coords::LineKind::error) {
        reason = r.reason;
        return LineRead::refused;
    }
    ReadOptions by_columns = options;
    by_columns.longitude_first = false;
    out = LinePoint{};
    reason = coords::resolve(by_columns, r, out);
    if (reason != Reason::none) return LineRead::refused;
    if (!r.trailing.empty()) {
        reason = Reason::extra_text;
        return LineRead::refused;
    }
    out.trailing = text.size();
    return LineRead::point;
}

}  // namespace kestrin
