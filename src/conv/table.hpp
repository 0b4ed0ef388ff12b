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
#include "kestrin/table_fields.hpp"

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

    /// Places the rows' points by the run's zone policy (another
    /// converter's, which outlives the table).
    void share_zones(kestrin::ZoneRun& run) { converter_.share_zones(run); }

    /// Whether the first record is a header row (else a row like the others).
    bool has_header() const { return has_header_; }
    char delimiter() const { return delimiter_; }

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

    /// With --geojson: the result columns' names, comma-separated, into
    /// `out` (max_output_line bytes); their length.
    std::size_t result_names(char* out) const { return converter_.header(out); }

    /// With --geojson: the row's conversion alone, its results the
    /// converter's CSV fields in `out` (max_output_line bytes); `scratch`
    /// as row's. A row of empty fields is a passthrough; text beside a
    /// coordinate an error, as row has them.
    LineResult convert_row(std::string_view record, char* out, char* scratch);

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
    RowFields rows_;         // each row's coordinate fields
    bool has_header_;
    bool quote_all_;           // the first record quotes every field: so are the results
    bool requote_;             // the results may need quotes: quote_all_, or DMS (its second mark)
    std::size_t width_;        // the first record's fields, a trailing empty one left out
    std::size_t results_ = 0;  // result columns
};

}  // namespace conv
