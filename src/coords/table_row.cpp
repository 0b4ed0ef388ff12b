// A header's names, a record's fields and a row's line, once for every
// front end; the rows' part is kestrin-conv's inner loop on tables.
#include "coords/fields.hpp"

#include "coords/chars.hpp"
#include "coords/read_line.hpp"

#include <algorithm>
#include <initializer_list>

namespace kestrin::coords {

namespace {

bool is_one_of(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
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

RowLine::RowLine(char delimiter, const Columns& columns) : delimiter_(delimiter), columns_(columns) {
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

Reason RowLine::line(std::string_view record, char* scratch, std::string_view& line, bool& empty) const {
    empty = false;
    line = {};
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
    // The line of the coordinate fields alone. Most records hold it as it
    // is: the fields side by side, unquoted, without blanks or commas, and
    // joined by semicolons (or only one).
    bool as_written = complete && columns_.count > 0 && (columns_.count == 1 || delimiter_ == ';');
    for (std::size_t k = 0; k < columns_.count && as_written; ++k) {
        const std::string_view raw = wanted[k].raw;
        as_written = !wanted[k].quoted && trimmed_raw[k].size() == raw.size() && find_byte(raw, 0, ',') == raw.size() &&
                     (k == 0 || raw.data() == wanted[k - 1].raw.data() + wanted[k - 1].raw.size() + 1);
    }
    if (as_written) {
        const std::string_view last = wanted[columns_.count - 1].raw;
        line = std::string_view(wanted[0].raw.data(),
                                static_cast<std::size_t>(last.data() + last.size() - wanted[0].raw.data()));
    }
    // Else into `scratch`: each field's text is at most its raw bytes, so
    // the whole fits in the record's size.
    std::size_t length = 0;
    for (std::size_t k = 0; k < columns_.count && !as_written; ++k) {
        if (!found[k]) return Reason::missing_column;
        const Field field = wanted[k];
        // The semicolon first: a quoted field's text is written after it.
        if (k > 0) scratch[length++] = ';';
        const std::string_view text = field.quoted ? trimmed(field_text(field, scratch + length)) : trimmed_raw[k];
        if (text.empty()) return Reason::empty_coordinate;
        std::memmove(scratch + length, text.data(), text.size());
        // On a line with a semicolon a comma is a decimal comma: a lone one
        // is written as a point, the same number, which the reader's fast
        // path takes.
        if (const std::size_t comma = find_byte(text, 0, ','); comma < text.size() &&
                                                               find_byte(text, comma + 1, ',') == text.size() &&
                                                               find_byte(text, 0, '.') == text.size()) {
            scratch[length + comma] = '.';
        }
        length += text.size();
        line = std::string_view(scratch, length);
    }
    return Reason::none;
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

Reason table_row_line(std::string_view record, char delimiter, const TableColumns& columns, char* scratch,
                      std::string_view& line, bool& empty) noexcept {
    line = {};
    empty = record.empty();
    if (empty) return Reason::none;
    return coords::RowLine(delimiter, columns).line(record, scratch, line, empty);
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
    std::string_view coordinates;
    bool empty = false;
    if (const Reason why = table_row_line(text, source.delimiter, source.columns, scratch, coordinates, empty);
        why != Reason::none) {
        reason = why;
        return LineRead::refused;
    }
    if (empty) return LineRead::nothing;
    ReadOptions by_columns = options;
    by_columns.longitude_first = false;
    ReadState state;
    switch (read_point(coordinates, by_columns, state, out, reason)) {
    case LineRead::point:
        if (out.trailing == coordinates.size()) return LineRead::point;
        reason = Reason::extra_text;
        return LineRead::refused;
    case LineRead::nothing:
        reason = Reason::not_understood;
        return LineRead::refused;
    case LineRead::refused:
        break;
    }
    return LineRead::refused;
}

}  // namespace kestrin
