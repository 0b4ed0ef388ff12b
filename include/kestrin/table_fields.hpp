/// \file
/// The fields of a delimited record as RFC 4180 has them (fields in double
/// quotes may hold the delimiter, line ends and doubled quotes), the
/// columns a header row names, and a row's coordinate fields read as such:
/// the table reading that kestrin-conv and the bindings share.
#pragma once

#include "kestrin/coords.hpp"
#include "kestrin/export.hpp"
#include "kestrin/line_reader.hpp"
#include "kestrin/reasons.hpp"

#include <array>
#if __cplusplus >= 202002L
#include <bit>
#endif
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace kestrin::coords {

/// The columns of a table a point is read from.
using Columns = TableColumns;

/// The delimiters a file may have, in the order they are tried.
inline constexpr std::array<char, 3> delimiters = {';', '\t', ','};

/// One field of a record, as written.
struct Field {
    std::string_view raw;  ///< its bytes, quotes included
    bool quoted;           ///< whether it starts with a double quote
};

/// Where the first `c` at or after `from` is in `text`; text.size() when
/// there is none. Eight bytes at a time: fields are too short for a call
/// to the library's search to pay (byte by byte before C++20, which the
/// headers allow).
inline std::size_t find_byte(std::string_view text, std::size_t from, char c) {
    const std::size_t n = text.size();
#if __cplusplus >= 202002L
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t ones = 0x0101010101010101U;
        constexpr std::uint64_t highs = ones << 7U;
        const std::uint64_t pattern = ones * static_cast<unsigned char>(c);
        for (; from + 8 <= n; from += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, text.data() + from, 8);
            word ^= pattern;  // a zero byte where `c` is
            // The lowest flag is the first zero byte's: a false one only
            // ever stands above a true one.
            if (const std::uint64_t zeros = (word - ones) & ~word & highs; zeros != 0) {
                return from + static_cast<std::size_t>(std::countr_zero(zeros)) / 8;
            }
        }
    }
#endif
    while (from < n && text[from] != c) ++from;
    return from;
}

/// Calls `each(field)` for every field of `record`, in order, until it
/// returns false. A quote inside an unquoted field, and text after a
/// quoted field's closing quote, are kept as they are. `rows`: delimiters
/// found eight bytes at a time, for every row; else byte by byte, in less
/// code, for what is read once a file.
template <bool rows = true, typename Each>
void for_each_field(std::string_view record, char delimiter, Each each);

/// The text a field stands for: without its quotes, doubled quotes made
/// single (into `scratch`, of raw.size() bytes, when there are any).
KESTRIN_API std::string_view field_text(Field field, char* scratch);

/// The longest header name compared; longer ones name nothing we know.
inline constexpr std::size_t max_header_name = 16;

/// `text` without the blanks (space, tab) at either end.
KESTRIN_API std::string_view trim_blanks(std::string_view text);

/// The usual field has no blank at either end: that much is checked in line.
inline std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    if (text.empty() || (!blank(text.front()) && !blank(text.back()))) return text;
    return trim_blanks(text);
}

/// A header field's text, trimmed, in lower case (ASCII), into `out`
/// (max_header_name bytes); empty when it is too long to be a name we know.
KESTRIN_API std::string_view header_name(Field field, char* out);

/// header_columns of kestrin/coords.hpp: the columns, or nothing.
KESTRIN_API std::optional<Columns> header_columns(std::string_view record, char delimiter) noexcept;

/// table_header of kestrin/coords.hpp on a file's first line and its first
/// record as each of `delimiters` cuts it (a quoted field may hold line
/// ends): whether the file is a table without options, its delimiter and
/// its columns. A header that the reader takes for kestrin-conv's own is a
/// table's only when it holds nothing but the coordinate columns.
KESTRIN_API bool table_header(std::string_view line, const std::array<std::string_view, 3>& records, char& delimiter,
                              Columns& out) noexcept;

/// Reads the coordinate fields of a row, as its columns name them, each
/// as the value it is: the latitude's and the longitude's one value each
/// (both with hemisphere letters, which then say which is which, or
/// neither), the MGRS reference, or the zone with its band or hemisphere
/// (or a polar band alone), the easting and the northing. The point is
/// assembled from them as a line's references are (kestrin/line_reader.hpp:
/// the same tokens, forms and reasons); text after the value in the last
/// field is the Reading's free text, by the line's rules.
/// `texts`: the fields' texts, as RowFields::fields gives them; `r`: a
/// default Reading.
KESTRIN_API void read_fields(Columns::Source source, const std::array<std::string_view, 3>& texts, Reading& r);

/// The coordinate fields of the rows of one table: its columns in their
/// order worked out once.
class KESTRIN_API RowFields {
public:
    /// The rows of a table with that delimiter and those columns.
    RowFields(char delimiter, const Columns& columns);

    /// Reason::none and the text of each coordinate field (quotes taken
    /// off, blanks around trimmed, a lone decimal comma made a point), in
    /// the columns' order (latitude, longitude; the MGRS reference; zone,
    /// easting, northing): views into `record` or
    /// `scratch` (record.size() + 8 bytes). Or why the row has none
    /// (missing_column, empty_coordinate); `empty` for a row of empty
    /// fields (no fields, no fault). Only the texts of the source's
    /// columns are set.
    Reason fields(std::string_view record, char* scratch, std::array<std::string_view, 3>& texts, bool& empty) const;

    /// fields, then read_fields into `r`: Reason::none when the row has
    /// fields (`r`, a default Reading, says what they read as), or fields'
    /// reason.
    Reason read(std::string_view record, char* scratch, Reading& r, bool& empty) const;

    /// The table's coordinate columns.
    const Columns& columns() const { return columns_; }

private:
    char delimiter_;
    Columns columns_;
    std::size_t last_ = 0;                    // the last coordinate column
    std::array<std::size_t, 3> by_column_{};  // the coordinates (0 to columns_.count), in their columns' order
};

template <bool rows, typename Each>
void for_each_field(std::string_view record, char delimiter, Each each) {
    std::size_t i = 0;
    const std::size_t n = record.size();
    for (;;) {
        const std::size_t start = i;
        const bool quoted = i < n && record[i] == '"';
        if (quoted) {
            // To the closing quote: a doubled one is a quote of the text.
            ++i;
            while (i < n) {
                const std::size_t q = record.find('"', i);
                if (q == std::string_view::npos) {
                    i = n;
                } else if (q + 1 < n && record[q + 1] == '"') {
                    i = q + 2;
                    continue;
                } else {
                    i = q + 1;
                }
                break;
            }
        }
        std::size_t end = i;
        if constexpr (rows) {
            // Right after a closing quote, or an empty field: the delimiter is next.
            if (end < n && record[end] != delimiter) end = find_byte(record, end, delimiter);
        } else {
            while (end < n && record[end] != delimiter) ++end;
        }
        if (!each(Field{record.substr(start, end - start), quoted})) return;
        if (end == n) return;
        i = end + 1;
    }
}

}  // namespace kestrin::coords
