// Delimited files as spreadsheets and GIS tools export them, read as they
// come: records as RFC 4180 has them (fields in double quotes may hold the
// delimiter, line ends and doubled quotes), a delimiter of ';', ',' or tab
// found from the file, a header row that names the coordinate columns, and
// every column kept: each output row is its input row, byte for byte, with
// the results appended as new columns, in the same delimiter and quoting.
// Pure: records in, rows out, no streams; the run (conv/run.hpp) cuts the
// records out of its read buffer with RecordScanner and decides, from a
// file's first line and first record, whether the file is a table
// (Table::open).
#pragma once

#include "conv/convert.hpp"
#include "conv/options.hpp"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace conv {

/// The UTF-8 byte order mark that Excel's "CSV UTF-8" puts first.
inline constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

/// The most bytes a row adds to its record: a delimiter, the result
/// columns (quoted, if need be) or the reason of an error.
inline constexpr std::size_t max_row_extra = 2 * max_output_line + 64;

/// Where a record ends.
struct RecordEnd {
    std::size_t content;  ///< one past the record's last byte (its line end left out)
    std::size_t next;     ///< where the next record starts (past the line end)
    std::uint64_t lines;  ///< the line ends it holds in quoted fields
};

/// Finds where records end: at the first LF, CR LF or CR alone outside
/// double quotes (a quote opens a quoted field only at the field's start).
/// It scans each byte once, however the reads cut the input: what it has
/// scanned of an unfinished record stays scanned.
class RecordScanner {
public:
    explicit RecordScanner(char delimiter) : delimiter_(delimiter) {}

    /// The end of the record that starts at `bytes[0]`, of which `bytes`
    /// is all that has been read so far; nothing while it goes on past
    /// them. A CR that ends a record is taken with the LF after it, even
    /// when that LF comes in a later read (skip_line_feed).
    std::optional<RecordEnd> find(std::string_view bytes);

    /// `n` bytes at the start of the record were dropped (a record too long to keep).
    void dropped(std::size_t n) {
        scanned_ -= n;
        reopen_at_ = reopen_at_ > n ? reopen_at_ - n : 0;
        shift(n);
    }

    /// Whether the next record's first byte, if it is an LF, belongs to the
    /// CR that ended the record before it.
    bool skip_line_feed() const { return after_cr_; }
    void line_feed_seen() {
        after_cr_ = false;
        quote_free_ = cr_free_ = 0;  // the next record may start a byte on: searched again
    }

private:
    // The record now starts `n` bytes further on.
    void shift(std::size_t n) {
        quote_free_ = quote_free_ > n ? quote_free_ - n : 0;
        cr_free_ = cr_free_ > n ? cr_free_ - n : 0;
    }

    char delimiter_;
    std::size_t scanned_ = 0;
    bool quoted_ = false;
    std::size_t reopen_at_ = 0;  // just past a closing quote, where a quote reopens
    bool quoted_cr_ = false;     // a CR inside quotes, whose LF may follow
    bool after_cr_ = false;
    std::uint64_t lines_ = 0;
    // From the scan on, no quote before quote_free_ and no CR before
    // cr_free_ (each the byte it stops at, or the end of what was searched):
    // most files have neither, searched for once a read, not once a record.
    std::size_t quote_free_ = 0;
    std::size_t cr_free_ = 0;
};

/// One field of a record, as written.
struct Field {
    std::string_view raw;  ///< its bytes, quotes included
    bool quoted;           ///< whether it starts with a double quote
};

/// Where the first `c` at or after `from` is in `text`; text.size() when
/// there is none. Eight bytes at a time: fields are too short for a call
/// to the library's search to pay.
inline std::size_t find_byte(std::string_view text, std::size_t from, char c) {
    const std::size_t n = text.size();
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
std::string_view field_text(Field field, char* scratch);

/// The columns a row's point is read from.
struct Columns {
    enum class Source : std::uint8_t { position, mgrs, utm };
    Source source = Source::position;
    std::array<std::size_t, 3> index{};  ///< 0-based: latitude, longitude; the MGRS reference; zone, easting, northing
    std::size_t count = 0;               ///< 2, 1 or 3, as the source has
};

/// The coordinate columns that a header row names (any case, blanks
/// around): latitude/lat and longitude/lon/lng/long; else mgrs; else
/// zone/fuseau with est/easting/x and nord/northing/y; else y and x as
/// latitude and longitude. Nothing when it names none of these.
std::optional<Columns> header_columns(std::string_view record, char delimiter);

/// The delimiters a file may have, in the order they are tried.
inline constexpr std::array<char, 3> delimiters = {';', '\t', ','};

/// The start of a file (its BOM taken off), as Table::open looks at it.
struct FileStart {
    std::string_view line;  ///< to its first line end (LF, CR LF or CR), without it
    /// Its first record as each of `delimiters` cuts it (a quote opens a
    /// field only after the delimiter, and may hold line ends). A record
    /// of more than max_line_length bytes is too long to read: only its
    /// first max_line_length + 1 bytes need be there.
    std::array<std::string_view, 3> records;
};

/// A file read as a table: its delimiter, its columns, and the rows.
class Table {
public:
    /// Whether the file that starts with `start` is a table, and how it is
    /// read. Without --separateur or --colonnes, it is one when its first
    /// record is a header row (header_columns, with the first of
    /// `delimiters` that makes it one) that the plain reader does not read
    /// as references, nor as the program's own CSV header: a header that
    /// the reader takes for the program's is a table's only when it holds
    /// nothing but the coordinate columns (latitude,longitude; zone,est,nord);
    /// one that names the results too (latitude,longitude,zone,est,nord,mgrs)
    /// keeps its reading, line by line. With either option, every file is
    /// one; a column that the option names and the header lacks, or a
    /// header needed and too long to read, gives `error`. A first record too
    /// long to read, with columns named by number, is a row like the others
    /// (the overlong record's error).
    static std::optional<Table> open(const FileStart& start, const Options& options, std::string_view& error);

    /// Whether the first record is a header row (else a row like the others).
    bool has_header() const { return has_header_; }
    char delimiter() const { return delimiter_; }
    /// The rows' converter: the run hands it the zone --zone-premiere has
    /// chosen, and takes it back (Converter::take_first_zone).
    Converter& converter() { return converter_; }

    /// The header row `record` with the result columns' names appended,
    /// into `out` (record.size() + max_row_extra bytes); its length.
    std::size_t header(std::string_view record, char* out) const;

    struct Row {
        std::size_t length;       ///< bytes written
        std::string_view reason;  ///< why it did not convert; empty when it did
    };
    /// One row: `record` with its results, or the reason it has none,
    /// appended, into `out` (record.size() + max_row_extra bytes);
    /// `scratch` holds record.size() + 8 bytes. An empty record stays empty.
    Row row(std::string_view record, char* out, char* scratch);

private:
    Table(const Options& options, char delimiter, Columns columns, bool has_header, bool quote_all, std::size_t width);

    /// Writes the converter's fields `fields` (separated by result_separator_)
    /// into `out`, each quoted where RFC 4180 wants it; their length.
    std::size_t put_fields(std::string_view fields, char* out) const;

    /// Writes `record` into `out` with the result columns in `fields`
    /// (the converter's, separated by result_separator_), or `reason` in
    /// the first of them and the others empty; its length.
    std::size_t append(std::string_view record, std::size_t field_count, std::string_view fields,
                       std::string_view reason, char* out) const;
    /// `record` into `out`, and the delimiter the results follow unless it
    /// ends in one already; its length.
    std::size_t put_record(std::string_view record, std::size_t field_count, char* out) const;
    /// The result columns of append, alone.
    std::size_t put_results(std::string_view fields, std::string_view reason, char* out) const;
    // The converter's separators made the delimiter, outside quotes.
    void to_delimiter(char* begin, const char* end) const;
    std::size_t put_field(std::string_view text, char* out) const;
    std::size_t field_count(std::string_view record) const;

    Converter converter_;
    char delimiter_;
    char result_separator_;  // between the fields the converter writes
    Columns columns_;
    bool has_header_;
    bool quote_all_;                          // the first record quotes every field: so are the results
    bool requote_;                            // the results may need quotes: quote_all_, or DMS (its second mark)
    std::size_t width_;                       // the first record's fields, a trailing empty one left out
    std::size_t results_ = 0;                 // result columns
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

}  // namespace conv
