// The line policy: which lines pass through, which are headers, how the
// comma is read, and which of the readings of the tokens (every combination
// of the forms, then the extras) is the line's. A line read two ways with
// two results is refused, never guessed.
#include "kestrin/line_reader.hpp"

#include "coords/chars.hpp"
#include "coords/fast_path.hpp"
#include "coords/forms.hpp"
#include "coords/tokens.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <optional>
#include <utility>

namespace kestrin::coords {

namespace {

constexpr std::string_view extra_labels[] = {"k", "distorsion", "convergence", "epsg", "resolution"};

// The extras after the references: labels with their numbers, or bare
// numbers in a CSV row after a header that names them.
bool match_extras(const Tokens& tokens, std::size_t i, const ReadContext& context) {
    const std::size_t n = tokens.count;
    if (i == n) return true;
    if (tokens[i].kind == TokenKind::label) {
        std::size_t label = 0;
        while (i < n) {
            if (tokens[i].kind != TokenKind::label || i + 1 >= n || !plain(tokens[i + 1]) || !tokens[i + 1].joined)
                return false;
            while (label < std::size(extra_labels) && tokens[i].text != extra_labels[label]) ++label;
            if (label == std::size(extra_labels)) return false;
            ++label;
            i += 2;
        }
        return true;
    }
    if (static_cast<int>(n - i) != context.csv_extras) return false;
    for (; i < n; ++i) {
        if (!plain(tokens[i])) return false;
    }
    return true;
}

// Every complete reading of the tokens; `count` says how many there were.
struct Outcome {
    Reading reading;
    int count = 0;
    Reason error = Reason::none;
    bool all_extras = false;  // the reading has every extra its CSV header names
};

void match_line(std::string_view line, const Tokens& tokens, const ReadContext& context, Outcome& out) {
    auto after_position = [&](Reading r, std::size_t i) {
        // [UTM] [MGRS] [extras]
        auto finish = [&](const Reading& done, std::size_t at) {
            if (!match_extras(tokens, at, context)) return;
            if (!done.has_position && !done.has_utm && !done.has_mgrs) return;
            // In a row of the program's own CSV, a reading with every extra
            // its header names wins over one with none: 32T;-1,5;1000000 is
            // the grid zone alone and its extras, not a UTM reference.
            const bool all_extras =
                context.csv_extras > 0 && tokens.count - at == static_cast<std::size_t>(context.csv_extras);
            if (out.count == 0) {
                out.reading = done;
                out.all_extras = all_extras;
            } else {
                const Reading& a = out.reading;
                const bool same = a.has_position == done.has_position && a.has_utm == done.has_utm &&
                                  a.has_mgrs == done.has_mgrs &&
                                  (!a.has_position || (a.position.latitude == done.position.latitude &&
                                                       a.position.longitude == done.position.longitude));
                if (same) return;
                if (out.count == 1 && out.all_extras != all_extras) {
                    if (all_extras) {
                        out.reading = done;
                        out.all_extras = true;
                    }
                    return;
                }
            }
            ++out.count;
        };
        auto after_utm = [&](Reading u, std::size_t at) {
            finish(u, at);
            kestrin::Mgrs m{};
            Reason e = Reason::none;
            if (const auto next = match_mgrs(line, tokens, at, m, e)) {
                u.has_mgrs = true;
                u.mgrs = m;
                if (!u.has_position && !u.has_utm) u.first = RefKind::mgrs;
                finish(u, *next);
            } else if (e != Reason::none) {
                out.error = e;
            }
        };
        after_utm(r, i);
        UtmReference utm{};
        Reason e = Reason::none;
        if (const auto next = match_utm(tokens, i, utm, e)) {
            Reading u = r;
            u.has_utm = true;
            u.utm = utm;
            if (!u.has_position) u.first = RefKind::utm;
            after_utm(u, *next);
        } else if (e != Reason::none) {
            out.error = e;
        }
    };
    after_position(Reading{}, 0);
    const PositionReadings positions = match_position(tokens, 0);
    for (int k = 0; k < positions.count; ++k) {
        Reading r{};
        r.has_position = true;
        r.position = positions.found[static_cast<std::size_t>(k)].position;
        r.lettered = positions.found[static_cast<std::size_t>(k)].lettered;
        r.position_units[0] = positions.found[static_cast<std::size_t>(k)].units[0];
        r.position_units[1] = positions.found[static_cast<std::size_t>(k)].units[1];
        r.first = RefKind::position;
        after_position(r, positions.found[static_cast<std::size_t>(k)].next);
    }
    if (positions.error != Reason::none && out.error == Reason::none) out.error = positions.error;
}

Outcome read_with(std::string_view line, const ReadContext& context, bool comma_decimal) {
    Outcome out;
    const Tokens tokens = tokenize(line, comma_decimal);
    if (tokens.error != Reason::none) {
        out.error = tokens.error;
        return out;
    }
    match_line(line, tokens, context, out);
    return out;
}

// A header line of the program's CSV output: known column names, in their
// order and in their groups (latitude and longitude; zone, est and nord),
// separated by commas or by semicolons, starting with a reference.
struct Header {
    int extras;    // the numbers after the references
    bool outline;  // and the outline column
    bool text;     // and the text column last
    int columns;
    char separator;
};

std::optional<Header> header_extras(std::string_view line) {
    if (line.empty() || !is_letter(line[0])) return std::nullopt;
    const char separator = line.find(';') != std::string_view::npos ? ';' : ',';
    // One past each column's group, and whether a group starts there.
    constexpr int group_end[column_count] = {2, 2, 5, 5, 5, 6, 8, 8, 9, 10, 11, 12, 13};
    constexpr bool group_start[column_count] = {true,  false, true, false, false, true, true,
                                                false, true,  true, true,  true,  true};
    int next_column = 0;
    int group_left = 0;  // columns still owed to the group begun
    int extras = 0;
    int columns = 0;
    bool outline = false;
    bool text = false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(line.find(separator, start), line.size());
        const std::string_view name = line.substr(start, end - start);
        int column = next_column;
        while (column < column_count && column_names[column] != name) ++column;
        if (column == column_count) return std::nullopt;
        if (group_left > 0 ? column != next_column : !group_start[column]) return std::nullopt;
        if (next_column == 0 && column >= static_cast<int>(Column::scale)) return std::nullopt;
        if (group_left == 0) group_left = group_end[column] - column;
        --group_left;
        ++columns;
        if (column == static_cast<int>(Column::text)) {
            text = true;
        } else if (column == static_cast<int>(Column::outline)) {
            outline = true;
        } else if (column >= static_cast<int>(Column::scale)) {
            ++extras;
        }
        next_column = column + 1;
        if (end == line.size()) break;
        start = end + 1;
    }
    if (group_left != 0) return std::nullopt;
    return Header{extras, outline, text, columns, separator};
}

// Whether the line holds a no-break space (U+00A0, U+202F, in UTF-8), as
// web pages and word processors put between a number and its unit.
bool has_no_break_space(std::string_view line) {
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        if (line[i] == utf8_lead && line[i + 1] == no_break_space_tail) return true;
        if (line[i] == utf8_e2 && i + 2 < line.size() && line[i + 1] == utf8_80 &&
            line[i + 2] == narrow_no_break_space_tail) {
            return true;
        }
    }
    return false;
}

void read_whole(std::string_view line, ReadContext& context, Reading& r);
void read_general(std::string_view line, ReadContext& context, Reading& r);

// The line read with a space for each byte of its no-break spaces: blanks,
// and every other byte where it was.
void read_spaced(std::string_view line, ReadContext& context, Reading& r) {
    std::array<char, max_line_length> spaced;  // NOLINT(cppcoreguidelines-pro-type-member-init): filled below
    std::size_t n = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const bool nbsp = line[i] == utf8_lead && i + 1 < line.size() && line[i + 1] == no_break_space_tail;
        const bool narrow = line[i] == utf8_e2 && i + 2 < line.size() && line[i + 1] == utf8_80 &&
                            line[i + 2] == narrow_no_break_space_tail;
        const std::size_t width = nbsp ? 2 : narrow ? 3 : 0;
        if (width == 0) {
            spaced.at(n++) = line[i];
            continue;
        }
        for (std::size_t k = 0; k < width; ++k) spaced.at(n++) = ' ';
        i += width - 1;
    }
    read_whole(std::string_view(spaced.data(), n), context, r);
}

// The most words a line's references may take before free text (a DMS
// position spelt with blanks is the longest): cuts are tried at the first
// ones only, so that a long line that reads as nothing costs a few readings.
constexpr std::size_t max_reference_words = 24;

// Whether a hemisphere letter or word (N S E W O, nord, ouest...) starts
// `text` at `at`, alone or glued to its number (W, ouest, W74, W.5): the
// letters end at a blank, a separator, a digit, or a sign or point before one.
bool hemisphere_at(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && is_letter(text[end])) ++end;
    if (end == at) return false;
    const std::string_view word = text.substr(at, end - at);
    bool hemisphere = false;
    for (const std::string_view h :
         {"n", "s", "e", "w", "o", "nord", "sud", "est", "ouest", "north", "south", "east", "west"}) {
        hemisphere = hemisphere || same_word(word, h);
    }
    if (!hemisphere || end == text.size()) return hemisphere;
    const char next = text[end];
    const std::size_t lead = next == '.' ? 1 : sign_length(text, end);
    const bool number_next = lead != 0 && end + lead < text.size() && is_digit(text[end + lead]);
    return is_blank(next) || next == ',' || next == ';' || is_digit(next) || number_next;
}

// What `text`, after a line's references, is: free text only when it can
// be no rest of a value the references misread: it opens neither with a
// separator, a hemisphere (45 7 N, 45 7 W, Paris), a number and a
// hemisphere (45 7 30 N), nor an extra's label (45 7 k=abc), and a text
// that opens with a number is that one plain number and words (an
// altitude: 45.8326 6.8652 1200 Mont Blanc), so that degrees, minutes and
// seconds spelt with blanks (45 49 57 6 51 54) are never read as two
// numbers and a text.
TextVerdict text_verdict(std::string_view text) {
    const auto word_end = [&](std::size_t from) {
        while (from < text.size() && !is_blank(text[from])) ++from;
        return from;
    };
    const std::string_view first = text.substr(0, word_end(0));
    if (first.empty() || first.front() == ';' || first.front() == ',') return TextVerdict::not_text;
    if (hemisphere_at(text, 0)) return TextVerdict::lettered;
    for (const std::string_view label : extra_labels) {
        if (first.size() > label.size() && first[label.size()] == '=' &&
            same_word(first.substr(0, label.size()), label))
            return TextVerdict::not_text;
    }
    const auto starts_a_number = [&](std::size_t at) {
        return is_digit(text[at]) || text[at] == '.' || text[at] == ',' || sign_length(text, at) != 0;
    };
    if (!starts_a_number(0)) return TextVerdict::text;
    // One plain number (a sign, digits, at most one decimal separator),
    // then words alone, the first of them no hemisphere.
    std::size_t i = sign_length(first, 0);
    bool digits = false;
    bool separator = false;
    for (; i < first.size(); ++i) {
        if (is_digit(first[i])) {
            digits = true;
        } else if ((first[i] == '.' || first[i] == ',') && !separator) {
            separator = true;
        } else {
            break;
        }
    }
    if (!digits) return TextVerdict::not_text;
    // A separator does not part a value from its letter: 30, N.
    std::size_t next = i;
    while (next < text.size() && (is_blank(text[next]) || text[next] == ',' || text[next] == ';')) ++next;
    if (hemisphere_at(text, next)) return TextVerdict::lettered;
    if (i < first.size()) return TextVerdict::not_text;
    for (i = first.size(); i < text.size();) {
        while (i < text.size() && is_blank(text[i])) ++i;
        if (i < text.size() && starts_a_number(i)) return TextVerdict::not_text;
        i = word_end(i);
    }
    return TextVerdict::text;
}

// A line that does not read whole may be references and free text after
// them, as cs2cs copies it: the longest run of its first words that reads
// as references (without the separators after it), the rest from the next
// word on being the text. Only a reading of references counts; a NUL byte
// anywhere keeps the line an error.
// `why` is set when the text is refused for a reason of its own.
bool read_with_text(std::string_view line, const ReadContext& context, Reading& r, Reason& why) {
    // Text is printable: a control byte keeps the line an error.
    for (const char c : line) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t') || u == 0x7F) return false;
    }
    std::array<std::size_t, max_reference_words> cuts{};  // where the words after the first begin
    std::size_t count = 0;
    for (std::size_t j = 1; j < line.size() && count < cuts.size(); ++j) {
        if (is_blank(line[j - 1]) && !is_blank(line[j])) cuts.at(count++) = j;
    }
    for (std::size_t k = count; k-- > 0;) {
        std::string_view head = line.substr(0, cuts.at(k));
        while (!head.empty() && (is_blank(head.back()) || head.back() == ',' || head.back() == ';')) {
            head.remove_suffix(1);
        }
        ReadContext trial = context;  // a header read here must teach nothing
        Reading reading;
        read_whole(head, trial, reading);
        if (reading.kind != LineKind::references) continue;
        // A grid zone alone (Y, 45N) before text is more likely a word or
        // a reference spelled out than a reference with a comment; before
        // the outline of its box (--contour) or a quoted text, it is the
        // program's own line.
        if (reading.has_mgrs && !reading.has_position && !reading.has_utm &&
            reading.mgrs.precision == kestrin::mgrs_grid_zone_only &&
            !line.substr(cuts.at(k)).starts_with("POLYGON((") && line[cuts.at(k)] != '"') {
            continue;
        }
        // Digits after a grid reference are more likely its own, cut
        // short or run long (32T LR 342 77664), than text: no guess.
        const char next = line[cuts.at(k)];
        const bool numeric = is_digit(next) || next == '.' || next == ',' || sign_length(line, cuts.at(k)) != 0;
        if (numeric && (reading.has_utm || reading.has_mgrs)) return false;
        const std::string_view text = line.substr(cuts.at(k));
        switch (text_verdict(text)) {
        case TextVerdict::text:
            break;
        case TextVerdict::not_text:
            return false;
        case TextVerdict::lettered:
            if (reading.has_position && !reading.lettered && !reading.has_utm && !reading.has_mgrs) {
                why = Reason::lettered_after_pair;
            }
            return false;
        }
        // Text is UTF-8: any other byte above ASCII is as unknown there as
        // in the references.
        if (!valid_utf8(text)) return false;
        r = reading;
        r.trailing = line.substr(cuts.at(k));
        return true;
    }
    return false;
}

// The general reader, into `r`, a default Reading: the fast path's
// caller and read_line_general share it without a copy.
// Whether the line, which reads as nothing, writes a NaN or an infinity
// as a value: nan, inf, infinity (any case but NAN, a sign before), a word alone.
bool has_not_finite_word(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (is_blank(line[i]) || line[i] == ',' || line[i] == ';')) ++i;
        std::size_t j = i;
        while (j < line.size() && !is_blank(line[j]) && line[j] != ',' && line[j] != ';') ++j;
        std::string_view word = line.substr(i, j - i);
        word.remove_prefix(sign_length(word, 0));
        // NAN in capitals may be an MGRS band and square (N, AN); I is no MGRS letter.
        if ((same_word(word, "nan") && word != "NAN") || same_word(word, "inf") || same_word(word, "infinity")) {
            return true;
        }
        i = j;
    }
    return false;
}

// The outline field of a CSV row, after its separator: a quoted WKT
// polygon, which holds commas and no reference. Its first byte (the
// separator) and one past its closing quote; nothing when there is none.
std::optional<std::pair<std::size_t, std::size_t>> outline_field(std::string_view line) {
    constexpr std::string_view open = "\"POLYGON((";
    constexpr std::string_view close = "))\"";
    const std::size_t at = line.find(open);
    if (at == std::string_view::npos || at == 0 || (line[at - 1] != ',' && line[at - 1] != ';')) return std::nullopt;
    const std::size_t end = line.find(close, at + open.size());
    if (end == std::string_view::npos || line.find('"', at + 1) != end + 2) return std::nullopt;
    return std::pair{at - 1, end + close.size()};
}

// The outline as the plain layout writes it, after the references and a
// blank, before any text: POLYGON((x y, ...)) and nothing but digits,
// points, signs, blanks and commas in it. Its first byte (the blank) and
// one past its end; nothing when there is none.
std::optional<std::pair<std::size_t, std::size_t>> plain_outline(std::string_view line) {
    constexpr std::string_view open = " POLYGON((";
    const std::size_t at = line.find(open);
    if (at == std::string_view::npos) return std::nullopt;
    std::size_t end = at + open.size();
    while (end < line.size() &&
           (is_digit(line[end]) || line[end] == '.' || line[end] == '-' || line[end] == ',' || line[end] == ' ')) {
        ++end;
    }
    if (!line.substr(end).starts_with("))") || (end + 2 < line.size() && !is_blank(line[end + 2]))) {
        return std::nullopt;
    }
    return std::pair{at, end + 2};
}

// The line without the bytes [cut.first, cut.second), read into `r`; its
// free text a view into `line`. False, `r` unread, when the text would
// begin before the cut: then what was cut is text too.
bool read_without(std::string_view line, std::pair<std::size_t, std::size_t> cut, const ReadContext& context,
                  Reading& r) {
    std::array<char, max_line_length> rest;  // NOLINT(cppcoreguidelines-pro-type-member-init): filled below
    const std::size_t head = cut.first;
    const std::size_t tail = line.size() - cut.second;
    std::copy_n(line.data(), head, rest.data());
    std::copy_n(line.data() + cut.second, tail, rest.data() + head);
    ReadContext trial = context;
    trial.csv_outline = false;
    Reading reading;
    read_general(std::string_view(rest.data(), head + tail), trial, reading);
    if (!reading.trailing.empty()) {
        const auto from = static_cast<std::size_t>(reading.trailing.data() - rest.data());
        if (from < head) return false;
        reading.trailing = line.substr(from - head + cut.second);
    }
    r = reading;
    return true;
}

// Where the text field of a CSV row begins: after as many fields as the
// header has columns before it. A field that opens with a quote runs to
// its closing quote (the outline); in another, a quote is a mark of
// seconds. Nothing when the row has fewer fields: a line of another
// shape, read as any line.
std::optional<std::size_t> text_field(std::string_view line, const ReadContext& context) {
    std::size_t i = 0;
    for (int field = 1; field < context.csv_columns; ++field) {
        if (i < line.size() && line[i] == '"') {
            for (++i; i < line.size(); ++i) {
                if (line[i] != '"') continue;
                if (i + 1 < line.size() && line[i + 1] == '"') {
                    ++i;
                } else {
                    break;
                }
            }
            if (i < line.size()) ++i;  // past the closing quote
        }
        while (i < line.size() && line[i] != context.csv_separator) ++i;
        if (i == line.size()) return std::nullopt;
        ++i;
    }
    return i;
}

void read_general(std::string_view line, ReadContext& context, Reading& r) {
    if (context.csv_text && line.size() <= max_line_length) {
        if (const auto at = text_field(line, context)) {
            // The row without its text field, then the field as it is; a
            // line whose fields before it are no references is read as any.
            const std::string_view text = line.substr(*at);
            ReadContext trial = context;
            trial.csv_text = false;
            Reading row;
            read_general(line.substr(0, *at - 1), trial, row);
            if (row.kind == LineKind::references && row.trailing.empty()) {
                // Printable UTF-8, as any text.
                const bool printable = std::none_of(text.begin(), text.end(), [](char c) {
                    const auto u = static_cast<unsigned char>(c);
                    return (u < 0x20 && c != '\t') || u == 0x7F;
                });
                if (!printable || !valid_utf8(text)) {
                    r.reason = text.find('\0') != std::string_view::npos ? Reason::nul : Reason::unknown_byte;
                    return;
                }
                r = row;
                r.trailing = text;
                return;
            }
        }
    }
    if (context.csv_outline && line.size() <= max_line_length) {
        if (const auto field = outline_field(line); field && read_without(line, *field, context, r)) return;
    }
    if (line.size() <= max_line_length) {
        if (const auto outline = plain_outline(line)) {
            // A line that reads without its outline is the program's own.
            Reading without;
            if (read_without(line, *outline, context, without) && without.kind == LineKind::references) {
                r = without;
                return;
            }
        }
    }
    read_whole(line, context, r);
    if (r.kind != LineKind::error) return;
    Reading with_text;
    Reason why = Reason::none;
    if (read_with_text(line, context, with_text, why)) {
        r = with_text;
        return;
    }
    if (why != Reason::none) {
        r.reason = why;
        return;
    }
    // Once "zone hors de 1 a 60" for 0 nan (read as an MGRS zone 0).
    if (has_not_finite_word(line)) r.reason = Reason::not_finite;
}

// The whole line as references, a passthrough line or an error.
void read_whole(std::string_view line, ReadContext& context, Reading& r) {
    if (line.size() <= max_line_length && has_no_break_space(line)) {
        read_spaced(line, context, r);
        return;
    }
    // A line that is one MGRS reference and nothing else, as the grid reads
    // it, before the tokens: they would take 35dLR for 35 degrees.
    if (!line.empty() && (is_digit(line[0]) || is_blank(line[0]) || is_letter(line[0])) &&
        kestrin::parse_mgrs(line, r.mgrs) == kestrin::Error::none) {
        r.kind = LineKind::references;
        r.has_mgrs = true;
        r.first = RefKind::mgrs;
        return;
    }
    r.mgrs = {};
    std::size_t first = 0;
    while (first < line.size() && is_blank(line[first])) ++first;
    if (first == line.size() || line[first] == '#') {
        if (line.find('\0') != std::string_view::npos) {
            r.reason = Reason::nul;
            return;
        }
        r.kind = LineKind::passthrough;
        return;
    }
    if (const auto header = header_extras(line)) {
        context.csv_extras = header->extras;
        context.csv_outline = header->outline;
        context.csv_text = header->text;
        context.csv_columns = header->columns;
        context.csv_separator = header->separator;
        r.kind = LineKind::passthrough;
        return;
    }

    if (const Reason bad = check_bytes(line); bad != Reason::none) {
        r.reason = bad;
        return;
    }
    const bool has_comma = line.find(',') != std::string_view::npos;
    const bool has_semicolon = line.find(';') != std::string_view::npos;
    Outcome result;
    if (!has_comma || has_semicolon) {
        result = read_with(line, context, has_semicolon);
    } else {
        // Both readings of the comma; exactly one may make sense, or both
        // the same sense.
        const Outcome separator = read_with(line, context, false);
        const Outcome decimal = read_with(line, context, true);
        if (separator.count > 0 && decimal.count > 0) {
            const Reading& a = separator.reading;
            const Reading& b = decimal.reading;
            const bool same = a.has_position == b.has_position && a.has_utm == b.has_utm && a.has_mgrs == b.has_mgrs &&
                              a.position.latitude == b.position.latitude &&
                              a.position.longitude == b.position.longitude && a.utm.easting == b.utm.easting &&
                              a.utm.northing == b.utm.northing;
            if (!same) {
                r.reason = Reason::comma;
                return;
            }
            result = separator;
        } else if (separator.count > 0) {
            result = separator;
        } else if (decimal.count > 0) {
            result = decimal;
        } else {
            result = line.find('.') != std::string_view::npos ? separator : decimal;
        }
    }
    if (result.count > 1) {
        r.reason = Reason::ambiguous;
        return;
    }
    if (result.count == 0) {
        r.reason = result.error == Reason::none ? Reason::not_understood : result.error;
        return;
    }
    r = result.reading;
    r.kind = LineKind::references;
}

}  // namespace

Reading read_line(std::string_view line, ReadContext& context) {
    Reading r;  // one return of one object: built in the caller's, not copied
    if (!read_fast(line, r)) read_general(line, context, r);
    return r;
}

Reading read_line_general(std::string_view line, ReadContext& context) {
    Reading r;
    read_general(line, context, r);
    return r;
}

TextVerdict free_text_verdict(std::string_view text) { return text_verdict(text); }

bool writes_not_finite(std::string_view text) { return has_not_finite_word(text); }

bool holds_no_break_space(std::string_view text) { return has_no_break_space(text); }

}  // namespace kestrin::coords
