// A row is converted by giving the converter a line made of its coordinate
// fields alone, joined by semicolons (so that a comma in them is a decimal
// comma, as on every line with a semicolon), and its output fields are
// appended to the record as it was written. The record itself is never
// rewritten: columns, quotes and blanks come out as they went in.
#include "conv/table.hpp"

#include "kestrin/line_reader.hpp"
#include "kestrin/reasons.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace conv {

namespace {

using kestrin::reason_text;
constexpr std::string_view error_prefix = "ERREUR : ";

bool all_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The items of --colonnes, separated by commas.
std::size_t split_choice(std::string_view choice, std::array<std::string_view, 3>& items) {
    std::size_t n = 0;
    for (;;) {
        const std::size_t comma = std::min(choice.find(','), choice.size());
        if (n == items.size()) return 0;
        items[n++] = trimmed(choice.substr(0, comma));
        if (comma == choice.size()) return n;
        choice.remove_prefix(comma + 1);
    }
}

}  // namespace

std::optional<RecordEnd> RecordScanner::find(std::string_view bytes) {
    const char* const p = bytes.data();
    const std::size_t n = bytes.size();
    std::size_t i = scanned_;
    while (i < n) {
        if (quoted_) {
            const char c = p[i];
            const bool after_cr = quoted_cr_;
            quoted_cr_ = false;
            if (c == '"') {
                quoted_ = false;
                reopen_at_ = i + 1;  // a doubled quote reopens at once
            } else if (c == '\n') {
                if (!after_cr) ++lines_;
            } else if (c == '\r') {
                ++lines_;
                quoted_cr_ = true;
            }
            ++i;
            continue;
        }
        // Outside quotes most records are plain: an LF with neither a quote
        // nor a CR before it ends the record, found by the library's search.
        if (const void* lf = std::memchr(p + i, '\n', n - i)) {
            const auto at = static_cast<std::size_t>(static_cast<const char*>(lf) - p);
            auto free_of = [&](char c, std::size_t& free) {
                if (free < at) {
                    free = std::max(free, i);
                    const void* found = std::memchr(p + free, c, n - free);
                    free = found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - p) : n;
                }
                return free >= at;
            };
            if (free_of('"', quote_free_) && free_of('\r', cr_free_)) {
                RecordEnd end{at, at + 1, lines_};
                scanned_ = 0;
                reopen_at_ = 0;
                lines_ = 0;
                shift(end.next);
                return end;
            }
        }
        while (i < n && p[i] != '\n' && p[i] != '\r' && p[i] != '"') ++i;
        if (i == n) break;
        const char c = p[i];
        if (c == '"') {
            // A quote opens a quoted field at its start only.
            quoted_ = i == 0 || p[i - 1] == delimiter_ || i == reopen_at_;
            ++i;
            continue;
        }
        RecordEnd end{i, i + 1, lines_};
        if (c == '\r') {
            if (i + 1 < n) {
                if (p[i + 1] == '\n') end.next = i + 2;
            } else {
                after_cr_ = true;  // its LF, if any, comes with the next read
            }
        }
        scanned_ = 0;
        reopen_at_ = 0;
        lines_ = 0;
        shift(end.next);
        return end;
    }
    scanned_ = n;
    return std::nullopt;
}

// Once a file too.
[[gnu::cold]] std::optional<Table> Table::open(const FileStart& start, const Options& options,
                                               std::string_view& error) {
    error = {};
    auto record_of = [&](char delimiter) {
        return start.records[static_cast<std::size_t>(std::find(delimiters.begin(), delimiters.end(), delimiter) -
                                                      delimiters.begin())];
    };
    const bool asked = options.delimiter != 0 || !options.columns.empty();
    char delimiter = options.delimiter;
    std::optional<Columns> named;
    if (!asked) {
        // The header row that every front end reads so.
        Columns columns;
        if (!table_header(start.line, start.records, delimiter, columns)) return std::nullopt;
        named = columns;
    } else {
        for (const char candidate : delimiters) {
            const std::string_view record = record_of(candidate);
            if ((delimiter != 0 && candidate != delimiter) || record.size() > max_line_length ||
                (delimiter == 0 && record.find(candidate) == std::string_view::npos)) {
                continue;
            }
            named = header_columns(record, candidate);
            if (named) {
                delimiter = candidate;
                break;
            }
        }
    }
    if (delimiter == 0) {
        // Columns named by number and no header: the most frequent candidate.
        std::size_t most = 0;
        delimiter = ';';
        for (const char candidate : delimiters) {
            const std::string_view record = record_of(candidate);
            const auto n = static_cast<std::size_t>(std::count(record.begin(), record.end(), candidate));
            if (n > most) {
                most = n;
                delimiter = candidate;
            }
        }
    }
    const std::string_view first = record_of(delimiter);
    const bool whole = first.size() <= max_line_length;

    bool has_header = named.has_value();
    Columns columns = named.value_or(Columns{});
    if (!options.columns.empty()) {
        std::array<std::string_view, 3> items{};
        const std::size_t n = split_choice(options.columns, items);
        columns.count = n;
        columns.source = n == 2 ? Columns::Source::position : n == 1 ? Columns::Source::mgrs : Columns::Source::utm;
        bool by_name = false;
        for (std::size_t k = 0; k < n; ++k) {
            if (all_digits(items[k])) {
                // 1-based, as spreadsheets count (checked by the options).
                std::size_t number = 0;
                std::from_chars(items[k].data(), items[k].data() + items[k].size(), number);
                columns.index[k] = number - 1;
                continue;
            }
            by_name = true;
            if (!whole) {
                error = reason_text(Reason::long_header);
                return std::nullopt;
            }
            char wanted[max_header_name];
            const std::string_view want = header_name(Field{items[k], false}, wanted);
            std::size_t index = 0;
            bool found = false;
            for_each_field<false>(first, delimiter, [&](Field field) {
                char buffer[max_header_name];
                if (!want.empty() && header_name(field, buffer) == want) {
                    columns.index[k] = index;
                    found = true;
                    return false;
                }
                ++index;
                return true;
            });
            if (!found) {
                error = reason_text(Reason::unnamed_column);
                return std::nullopt;
            }
        }
        if (by_name) {
            has_header = true;
        } else if (!has_header) {
            // Numbers: the first record is a header when the columns they
            // name hold no digit there.
            bool digits = false;
            std::size_t index = 0;
            for_each_field<false>(first, delimiter, [&](Field field) {
                for (std::size_t k = 0; k < n; ++k) {
                    if (columns.index[k] == index && field.raw.find_first_of("0123456789") != std::string_view::npos) {
                        digits = true;
                    }
                }
                ++index;
                return true;
            });
            has_header = !digits;
        }
    } else if (!named) {
        error = reason_text(whole ? Reason::no_columns : Reason::long_header);
        return std::nullopt;
    }
    if (!whole) {
        // The first record is an error row: nothing is known of its fields,
        // and every row's results follow all of its own.
        return Table(options, delimiter, columns, false, false, static_cast<std::size_t>(-1));
    }

    std::size_t fields = 0;
    bool quote_all = true;
    std::string_view last;
    for_each_field<false>(first, delimiter, [&](Field field) {
        ++fields;
        quote_all = quote_all && field.quoted;
        last = field.raw;
        return true;
    });
    const std::size_t width = fields > 1 && last.empty() ? fields - 1 : fields;
    return Table(options, delimiter, columns, has_header, quote_all, width);
}

Table::Table(const Options& options, char delimiter, Columns columns, bool has_header, bool quote_all,
             std::size_t width)
    : converter_([&] {
          Options o = options;
          // GeoJSON's numbers have a decimal point, whatever the delimiter.
          o.layout = delimiter == ';' && !options.geojson ? Layout::spreadsheet : Layout::csv;
          o.longitude_first = false;  // the header says which column is which
          if (!o.chosen) {
              // As on a plain line: a position gives its references, a
              // reference its position.
              o.utm = o.mgrs = columns.source == Columns::Source::position;
              o.geographic = !o.utm;
              o.chosen = true;
          }
          return o;
      }()),
      delimiter_(delimiter),
      result_separator_(delimiter == ';' ? ';' : ','),
      rows_(delimiter, columns),
      has_header_(has_header),
      quote_all_(quote_all),
      requote_(quote_all || options.dms),
      width_(width) {
    char names[max_output_line];
    const std::size_t n = converter_.header(names);
    results_ = 1 + static_cast<std::size_t>(std::count(names, names + n, result_separator_));
}

std::size_t Table::field_count(std::string_view record) const {
    std::size_t fields = 0;
    for_each_field(record, delimiter_, [&](Field) {
        ++fields;
        return true;
    });
    return fields;
}

std::size_t Table::put_field(std::string_view text, char* out) const {
    const bool quote = quote_all_ || text.find_first_of("\"\r\n") != std::string_view::npos ||
                       text.find(delimiter_) != std::string_view::npos;
    if (!quote) {
        if (!text.empty()) std::memcpy(out, text.data(), text.size());
        return text.size();
    }
    std::size_t n = 0;
    out[n++] = '"';
    for (const char c : text) {
        if (c == '"') out[n++] = '"';
        out[n++] = c;
    }
    out[n++] = '"';
    return n;
}

std::size_t Table::append(std::string_view record, std::size_t field_count, std::string_view fields,
                          std::string_view reason, char* out) const {
    const std::size_t n = put_record(record, field_count, out);
    return n + put_results(fields, reason, out + n);
}

std::size_t Table::put_record(std::string_view record, std::size_t field_count, char* out) const {
    if (!record.empty()) std::memcpy(out, record.data(), record.size());
    std::size_t n = record.size();
    // A trailing delimiter beyond the first record's columns stands
    // before the results already.
    const bool trailing = !record.empty() && record.back() == delimiter_ && field_count > width_;
    if (!trailing) out[n++] = delimiter_;
    return n;
}

void Table::to_delimiter(char* begin, const char* end) const {
    // Not inside quotes: the outline's commas are no separators.
    bool quoted = false;
    for (char* c = begin; c != end; ++c) {
        quoted = quoted != (*c == '"');
        if (!quoted && *c == result_separator_) *c = delimiter_;
    }
}

std::size_t Table::put_results(std::string_view fields, std::string_view reason, char* out) const {
    std::size_t n = 0;
    if (reason.empty() && fields.empty()) {
        // No results: empty columns.
        for (std::size_t k = 0; k < results_; ++k) {
            if (k > 0) out[n++] = delimiter_;
            n += put_field({}, out + n);
        }
        return n;
    }
    if (!reason.empty()) {
        char text[max_output_line];
        const std::size_t length = std::min(reason.size(), sizeof text - error_prefix.size());
        std::memcpy(text, error_prefix.data(), error_prefix.size());
        std::memcpy(text + error_prefix.size(), reason.data(), length);
        n += put_field(std::string_view(text, error_prefix.size() + length), out + n);
        for (std::size_t k = 1; k < results_; ++k) {
            out[n++] = delimiter_;
            n += put_field({}, out + n);
        }
        return n;
    }
    // The converter's fields hold neither line ends nor the delimiter, and
    // quotes only around a whole field (the outline's, whose commas are
    // not separators), or, in DMS, inside one.
    if (!requote_) {
        std::memcpy(out, fields.data(), fields.size());
        if (result_separator_ != delimiter_) to_delimiter(out, out + fields.size());
        return fields.size();
    }
    return put_fields(fields, out);
}

std::size_t Table::put_fields(std::string_view fields, char* out) const {
    std::size_t n = 0;
    for (bool first = true;; first = false) {
        // A quote opens a quoted field at the field's start only: DMS's
        // second mark is a character of its field.
        std::size_t end = 0;
        if (!fields.empty() && fields[0] == '"') end = std::min(fields.find('"', 1), fields.size() - 1) + 1;
        end = std::min(fields.find(result_separator_, end), fields.size());
        const std::string_view field = fields.substr(0, end);
        if (!first) out[n++] = delimiter_;
        if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
            // Quoted already, and without a quote inside.
            std::memcpy(out + n, field.data(), field.size());
            n += field.size();
        } else {
            n += put_field(field, out + n);
        }
        if (end == fields.size()) break;
        fields.remove_prefix(end + 1);
    }
    return n;
}

std::size_t Table::header(std::string_view record, char* out) const {
    char names[max_output_line];
    const std::size_t n = converter_.header(names);
    return append(record, field_count(record), std::string_view(names, n), {}, out);
}

Table::Row Table::row(std::string_view record, char* out, char* scratch) {
    if (record.empty()) return {0, {}};
    // The fields a record has, counted only where a trailing delimiter
    // makes it matter.
    const std::size_t fields = record.back() == delimiter_ ? field_count(record) : 0;
    Reading reading;
    bool empty = false;
    if (const Reason reason = rows_.read(record, scratch, reading, empty); empty || reason != Reason::none) {
        // A row of empty fields, as spreadsheets leave at the end: nothing to say.
        const std::string_view why = empty ? std::string_view{} : reason_text(reason);
        return {append(record, fields, {}, why, out), why};
    }
    // Unquoted, the converter's fields go where they stay, after the record.
    const std::size_t n = put_record(record, fields, out);
    char* const results = out + n;
    char quoted[max_output_line];
    const LineResult r = converter_.convert(reading, requote_ ? quoted : results);
    std::string_view fields_quoted;
    std::string_view why;
    switch (r.kind) {
    case LineResult::Kind::converted:
        // Text beside a coordinate belongs in a column of its own.
        if (!r.trailing.empty()) {
            why = reason_text(Reason::extra_text);
        } else if (requote_) {
            fields_quoted = std::string_view(quoted, r.length);
        } else {
            if (result_separator_ != delimiter_) to_delimiter(results, results + r.length);
            return {n + r.length, {}};
        }
        break;
    case LineResult::Kind::passthrough:
        why = reason_text(Reason::not_understood);
        break;
    case LineResult::Kind::error:
        why = r.reason;
        break;
    }
    return {n + put_results(fields_quoted, why, results), why};
}

LineResult Table::convert_row(std::string_view record, char* out, char* scratch) {
    LineResult refused;
    Reading reading;
    bool empty = false;
    if (record.empty()) {
        refused.kind = LineResult::Kind::passthrough;
        return refused;
    }
    if (const Reason reason = rows_.read(record, scratch, reading, empty); empty || reason != Reason::none) {
        refused.kind = empty ? LineResult::Kind::passthrough : LineResult::Kind::error;
        refused.reason = empty ? std::string_view{} : reason_text(reason);
        return refused;
    }
    LineResult r = converter_.convert(reading, out);
    if (r.kind == LineResult::Kind::converted && !r.trailing.empty()) {
        refused.reason = reason_text(Reason::extra_text);
        return refused;
    }
    if (r.kind == LineResult::Kind::passthrough) {
        refused.reason = reason_text(Reason::not_understood);
        return refused;
    }
    return r;
}

}  // namespace conv
