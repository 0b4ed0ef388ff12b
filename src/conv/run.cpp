// Lines are cut out of a fixed read buffer; one that runs past the buffer
// is moved to its front and completed, one longer than max_line_length is
// skipped to its end and reported, however the reads cut it. Nothing grows
// with the input. Standard error is best effort: a message that cannot be
// written is lost, and the run goes on as if it had been.
#include "conv/run.hpp"

#include "conv/convert.hpp"
#include "conv/features.hpp"
#include "conv/free_text.hpp"
#if KESTRIN_FILES
#include "conv/point_file.hpp"
#endif
#include "conv/table.hpp"
#include "kestrin/geojson.hpp"
#include "kestrin/line_writer.hpp"
#include "kestrin/reasons.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace conv {

namespace {

constexpr std::size_t read_size = 1 << 18;
constexpr std::size_t output_size = 1 << 18;
constexpr std::size_t error_size = 1 << 14;
constexpr std::string_view program = "kestrin-conv: ";
constexpr std::string_view standard_input_name = "-";
constexpr std::string_view error_prefix = "ERREUR : ";
constexpr std::string_view unreadable = "lecture impossible";
constexpr std::string_view unopenable = "ouverture impossible";
constexpr std::string_view not_found = "ouverture impossible : fichier introuvable";
constexpr std::string_view access_refused = "ouverture impossible : acces refuse";
constexpr std::string_view directory = "ouverture impossible : c'est un repertoire";
constexpr std::string_view output_failed = "ecriture impossible sur la sortie standard";
constexpr std::string_view geojson_too_large = "GeoJSON trop grand (plus de 512 Mio)";
constexpr std::string_view geojson_too_deep = "GeoJSON illisible : plus de 64 niveaux d'imbrication, a l'octet ";
constexpr std::string_view geojson_not_geojson = "JSON sans type GeoJSON (FeatureCollection, Feature ou une geometrie)";
constexpr std::string_view geojson_unavailable = "GeoJSON illisible par cette version (construite sans simdjson)";
constexpr std::string_view geojson_at = ", a l'octet ";
// A position's third number, after the results.
constexpr std::string_view altitude_name = "altitude";

// Unused where kestrin-conv has no GeoJSON (with_geojson).
[[maybe_unused]] std::string_view syntax_text(kestrin::geojson::Syntax syntax) {
    using kestrin::geojson::Syntax;
    switch (syntax) {
    case Syntax::structure:
        return "GeoJSON illisible : crochets, accolades, virgules ou deux-points mal places";
    case Syntax::string:
        return "GeoJSON illisible : chaine invalide (echappement ou caractere de controle)";
    case Syntax::unclosed_string:
        return "GeoJSON illisible : chaine non fermee";
    case Syntax::utf8:
        return "GeoJSON illisible : octets hors UTF-8";
    case Syntax::number:
        return "GeoJSON illisible : nombre invalide ou hors des doubles";
    case Syntax::value:
        return "GeoJSON illisible : mot autre que true, false ou null";
    case Syntax::empty:
        return "GeoJSON illisible : document vide";
    case Syntax::none:
    case Syntax::other:
        break;
    }
    return "GeoJSON illisible";
}

[[maybe_unused]] std::string_view feature_fault_text(kestrin::geojson::FeatureFault why) {
    using kestrin::geojson::FeatureFault;
    switch (why) {
    case FeatureFault::no_geometry:
        return "entite GeoJSON sans geometrie";
    case FeatureFault::unread_geometry:
        return "geometrie GeoJSON sans point lu (Polygon, MultiPolygon, GeometryCollection)";
    case FeatureFault::bad_position:
        return "position GeoJSON illisible : [longitude, latitude] ou [longitude, latitude, altitude] attendu";
    case FeatureFault::bad_feature:
    case FeatureFault::none:
        break;
    }
    return "entite GeoJSON illisible : un objet de type Feature, ses proprietes un objet";
}

/// Buffered output to one stream of the platform.
class Output {
public:
    Output(platform::Platform& platform, platform::Stream stream, char* buffer, std::size_t size)
        : platform_(platform), stream_(stream), buffer_(buffer), size_(size) {}

    /// Room for `n` more bytes, flushing first if need be.
    bool reserve(std::size_t n) { return used_ + n <= size_ || flush(); }
    char* tail() { return buffer_ + used_; }
    void commit(std::size_t n) { used_ += n; }

    bool put(std::string_view bytes) {
        while (!bytes.empty()) {
            if (used_ == size_ && !flush()) return false;
            const std::size_t n = std::min(bytes.size(), size_ - used_);
            std::memcpy(buffer_ + used_, bytes.data(), n);
            used_ += n;
            bytes.remove_prefix(n);
        }
        return true;
    }

    /// Whether anything has been put, flushed or not.
    bool started() const { return started_ || used_ > 0; }

    bool flush() {
        started_ = started_ || used_ > 0;
        if (used_ > 0 && state_ == platform::WriteResult::written) {
            state_ = platform_.write(stream_, std::string_view(buffer_, used_));
        }
        used_ = 0;
        return state_ == platform::WriteResult::written;
    }

    /// Flushes, then writes `bytes` as they are, without a copy.
    bool write_through(std::string_view bytes) {
        if (!flush()) return false;
        started_ = started_ || !bytes.empty();
        if (!bytes.empty()) state_ = platform_.write(stream_, bytes);
        return state_ == platform::WriteResult::written;
    }

    /// write_through for a piece of a bulk output, the system asked first
    /// to set its space aside ahead (Platform::reserve_output).
    bool write_bulk(std::string_view bytes) {
        if (state_ == platform::WriteResult::written) platform_.reserve_output(used_ + bytes.size());
        return write_through(bytes);
    }

    /// The bulk output's end: the space set aside and not written is given back.
    void end_bulk() { platform_.release_output(); }

    /// How the stream has fared: written until a write fails.
    platform::WriteResult state() const { return state_; }

private:
    platform::Platform& platform_;
    platform::Stream stream_;
    char* buffer_;
    std::size_t size_;
    std::size_t used_ = 0;
    bool started_ = false;
    platform::WriteResult state_ = platform::WriteResult::written;
};

struct Buffers {
    std::array<char, read_size> input;
    std::array<char, output_size> output;
    std::array<char, error_size> error;
    std::array<char, max_line_length + 8> scratch;  // a table row's coordinate fields
};

/// A piece of work's output: a fixed buffer that never flushes; its user
/// makes sure of the room first (room_for).
class PieceOutput {
public:
    PieceOutput(char* buffer, std::size_t size) : buffer_(buffer), size_(size) {}
    bool reserve(std::size_t n) const { return used_ + n <= size_; }
    char* tail() { return buffer_ + used_; }
    void commit(std::size_t n) { used_ += n; }
    bool put(std::string_view bytes) {
        if (bytes.empty()) return true;  // its data may be null, which memcpy may not take
        if (!reserve(bytes.size())) return false;
        std::memcpy(buffer_ + used_, bytes.data(), bytes.size());
        used_ += bytes.size();
        return true;
    }
    std::string_view bytes() const { return {buffer_, used_}; }

private:
    char* buffer_;
    std::size_t size_;
    std::size_t used_ = 0;
};

/// The most output bytes a line or record of `n` bytes can give, its line end included.
constexpr std::size_t room_for(std::size_t n) { return n > max_line_length ? 256 : 2 * n + max_row_extra + 16; }

// The line end straight into the room reserved: no copy call.
template <typename Out>
void end_line(Out& out, std::string_view line_end) {
    char* end = out.tail();
    end[0] = line_end[0];
    if (line_end.size() > 1) end[1] = line_end[1];
    out.commit(line_end.size());
}

/// A line too long to read: `failed(reason)`, then its error line.
template <typename Out, typename Failed>
bool too_long_line(Out& out, std::string_view line_end, Failed failed) {
    const std::string_view too_long = kestrin::reason_text(kestrin::Reason::line_too_long);
    failed(too_long);
    return out.put(error_prefix) && out.put(too_long) && out.put(line_end);
}

/// One line (its line end left out) converted into `out`, `failed(reason)`
/// after an error line; false when output failed. The caller counts it.
template <typename Out, typename Failed>
bool emit_line(Converter& converter, const Options& options, std::string_view text, bool cr_only,
               std::string_view line_end, Out& out, Failed failed) {
    if (cr_only) {
        // The LF of a CR LF among the CRs.
        if (!text.empty() && text.front() == '\n') text.remove_prefix(1);
    } else if (!text.empty() && text.back() == '\r') {
        text.remove_suffix(1);
    }
    if (text.size() > max_line_length) return too_long_line(out, line_end, failed);
    if (!out.reserve(max_output_line + line_end.size())) return false;
    const LineResult r = converter.convert(text, out.tail());
    switch (r.kind) {
    case LineResult::Kind::converted:
        out.commit(r.length);
        // Free text after the references follows the results, as cs2cs
        // copies it: after a blank, or in CSV in the text column, empty
        // or not; quoted where it would not read back as it is.
        if (!r.trailing.empty() || options.layout != Layout::plain) {
            const char separator = options.layout == Layout::csv           ? ','
                                   : options.layout == Layout::spreadsheet ? ';'
                                                                           : ' ';
            const auto put = [&](std::string_view bytes) { return out.put(bytes); };
            if (!out.put(std::string_view(&separator, 1)) ||
                !(r.quote_text ? put_quoted(r.trailing, put) : out.put(r.trailing)) || !out.reserve(line_end.size())) {
                return false;
            }
        }
        break;
    case LineResult::Kind::passthrough:
        if (!out.put(text) || !out.reserve(line_end.size())) return false;
        break;
    case LineResult::Kind::error:
        out.commit(r.length);
        failed(r.reason);
        break;
    }
    end_line(out, line_end);
    return true;
}

/// One record of a table, its header row or a row, into `out`, as
/// emit_line; `scratch` holds max_line_length + 8 bytes.
template <typename Out, typename Failed>
bool emit_record(Table& table, std::string_view text, bool first, char* scratch, std::string_view line_end, Out& out,
                 Failed failed) {
    if (text.size() > max_line_length) return too_long_line(out, line_end, failed);
    if (!out.reserve(text.size() + max_row_extra + line_end.size())) return false;
    if (first && table.has_header()) {
        out.commit(table.header(text, out.tail()));
    } else {
        const Table::Row row = table.row(text, out.tail(), scratch);
        out.commit(row.length);
        if (!row.reason.empty()) failed(row.reason);
    }
    end_line(out, line_end);
    return true;
}

/// What the lines converted so far leave for the lines after them.
struct CarriedState {
    ReadContext context;
    kestrin::ZoneRun zones;
};

bool same_state(const CarriedState& a, const CarriedState& b) {
    const ReadContext& x = a.context;
    const ReadContext& y = b.context;
    const kestrin::ZoneRun& p = a.zones;
    const kestrin::ZoneRun& q = b.zones;
    return x.csv_extras == y.csv_extras && x.csv_outline == y.csv_outline && x.csv_text == y.csv_text &&
           x.csv_columns == y.csv_columns && x.csv_separator == y.csv_separator && p.choice.kind == q.choice.kind &&
           p.choice.zone == q.choice.zone && p.choice.hemisphere == q.choice.hemisphere && p.seen == q.seen &&
           p.seen_zone == q.seen_zone && p.zone.number == q.zone.number && p.forced_ups == q.forced_ups;
}

/// A line's error, as a piece of work keeps it for the writer: its line
/// number from the piece's start, and its reason (static text).
struct PieceError {
    std::uint64_t line;
    std::string_view reason;
};

/// How a source is cut into lines or records, and converted: what every
/// thread of a parallel run copies.
struct PieceMode {
    const Options* options;
    const Converter* converter;  // lines
    const Table* table;          // or records
    bool cr_only;
    std::string_view line_end;
};

/// One thread's converter (or table), on the carried state it is given.
class PieceConverter {
public:
    explicit PieceConverter(const PieceMode& mode) : mode_(mode), converter_(*mode.converter) {
        converter_.share_zones(zones_);
        if (mode.table != nullptr) {
            table_.emplace(*mode.table);
            table_->share_zones(zones_);
        }
        scratch_ = std::make_unique<char[]>(max_line_length + 8);
    }
    PieceConverter(const PieceConverter&) = delete;
    PieceConverter& operator=(const PieceConverter&) = delete;
    PieceConverter(PieceConverter&&) = delete;
    PieceConverter& operator=(PieceConverter&&) = delete;
    ~PieceConverter() = default;

    void set(const CarriedState& state) {
        converter_.context() = state.context;
        zones_ = state.zones;
    }
    CarriedState state() { return {converter_.context(), zones_}; }

    /// Converts the lines (or records) of `bytes` from `from` on, until
    /// they end or `out` or `errors` lack room for the next; where it
    /// stopped. `bytes` starts a line and ends one (or the source); `first`:
    /// its start is the source's first record. `lines` counts on.
    std::size_t convert(std::string_view bytes, std::size_t from, bool first, PieceOutput& out, PieceError* errors,
                        std::size_t max_errors, std::size_t& error_count, std::size_t out_size, std::uint64_t& lines) {
        const char* const data = bytes.data();
        const std::size_t size = bytes.size();
        std::size_t pos = from;
        const auto failed = [&](std::string_view reason) { errors[error_count++] = {lines, reason}; };
        const auto fits = [&](std::size_t n) {
            return out.bytes().size() + room_for(n) <= out_size && error_count < max_errors;
        };
        if (table_) {
            RecordScanner scanner(table_->delimiter());
            while (pos < size) {
                if (scanner.skip_line_feed()) {
                    scanner.line_feed_seen();
                    if (data[pos] == '\n') {
                        ++pos;
                        continue;
                    }
                }
                const std::optional<RecordEnd> found = scanner.find(bytes.substr(pos));
                const std::size_t content = found ? found->content : size - pos;
                if (!fits(content)) break;
                ++lines;
                emit_record(*table_, bytes.substr(pos, content), first && pos == 0, scratch_.get(), mode_.line_end, out,
                            failed);
                if (!found) return size;
                lines += found->lines;
                pos += found->next;
            }
            return pos;
        }
        const char line_feed = mode_.cr_only ? '\r' : '\n';
        while (pos < size) {
            const void* found = std::memchr(data + pos, line_feed, size - pos);
            const std::size_t stop = found ? static_cast<std::size_t>(static_cast<const char*>(found) - data) : size;
            if (!fits(stop - pos)) break;
            ++lines;
            emit_line(converter_, *mode_.options, bytes.substr(pos, stop - pos), mode_.cr_only, mode_.line_end, out,
                      failed);
            pos = found ? stop + 1 : size;
        }
        return pos;
    }

    /// A line too long to keep: its error line.
    void too_long(PieceOutput& out, PieceError* errors, std::size_t& error_count, std::uint64_t& lines) const {
        ++lines;
        too_long_line(out, mode_.line_end, [&](std::string_view reason) { errors[error_count++] = {lines, reason}; });
    }

private:
    PieceMode mode_;
    Converter converter_;
    std::optional<Table> table_;
    kestrin::ZoneRun zones_;
    std::unique_ptr<char[]> scratch_;
};

// Buffers written before they are read: left unzeroed, so that only the
// pages an output fills become resident.
std::unique_ptr<char[]> uninitialized_bytes(std::size_t size) { return std::unique_ptr<char[]>(new char[size]); }

// Room for three times the input: more than a table's rows or short
// positions grow by.
constexpr std::size_t piece_output_size = 3 * read_size;
constexpr std::size_t piece_errors = 4096;
// A whole read: each piece then takes the reader's buffer in exchange
// for its own, and there are half as many to hand out and write.
constexpr std::size_t default_piece = read_size;

/// One piece of work: its input, and what converting it gave.
struct Piece {
    std::unique_ptr<char[]> input = uninitialized_bytes(read_size);
    std::size_t size = 0;
    bool first = false;
    bool too_long = false;  // no bytes: a line too long to keep, its error line
    CarriedState assumed;
    std::unique_ptr<char[]> output = uninitialized_bytes(piece_output_size);
    std::size_t output_used = 0;
    std::unique_ptr<PieceError[]> errors = std::make_unique<PieceError[]>(piece_errors);
    std::size_t error_count = 0;
    std::size_t done = 0;  // bytes converted: all of them, unless the output filled
    std::uint64_t lines = 0;
    CarriedState end;
    bool ready = false;
};

class Runner {
public:
    Runner(const Options& options, platform::Platform& platform, Buffers& buffers)
        : options_(options),
          converter_(options),
          buffers_(buffers),
          out_(platform, platform::Stream::output, buffers.output.data(), buffers.output.size()),
          err_(platform, platform::Stream::error, buffers.error.data(), buffers.error.size()),
          line_end_(platform.line_end()),
          features_(options) {}

    /// The CSV header line before the first source read line by line, and
    /// again before one that follows another table (a table keeps its own
    /// header), or at the end of a run that read no table. False when
    /// output failed.
    bool header() {
        if (section_ == Section::lines) return true;
        section_ = Section::lines;
        if (options_.geojson) return true;
        char header[max_output_line];
        const std::size_t n = converter_.header(header, true);
        if (n == 0) return true;
        return out_.put(std::string_view(header, n)) && out_.put(line_end_);
    }

    /// Whether a source has been read as a table.
    bool read_table() const { return read_table_; }

    /// Reads a whole source; `read` fills a span as Platform::read_input
    /// does. Its first line and first record decide how: as a table
    /// (conv/table.hpp), or line by line. False when output failed.
    template <typename Read>
    bool source(std::string_view name, Read read) {
        name_ = name;
        line_number_ = 0;
        char* const data = buffers_.input.data();
        std::size_t end = 0;
        bool ended = false;
        // GeoJSON by its content: the first byte that is not blank (after
        // a BOM) is a brace, which begins no line that reads.
        for (;;) {
            const std::string_view bytes(data, end);
            const bool bom_begun = byte_order_mark.starts_with(bytes) && bytes.size() < byte_order_mark.size();
            const std::size_t first = bytes.find_first_not_of(" \t\r\n", bytes.starts_with(byte_order_mark) ? 3 : 0);
            if (!bom_begun && first != std::string_view::npos) {
                if constexpr (with_geojson) {
                    if (data[first] == '{') return geojson_source(read, first, end, ended);
                }
                break;
            }
            if (ended || end == buffers_.input.size()) break;
            if (const std::optional<bool> done = refill(read, end, ended)) return *done;
        }
        // To the first line end, and the byte after a CR (an LF or not);
        // what has been searched is not searched again, however small the
        // reads. A first line that fills the buffer is too long, whatever
        // its end.
        std::size_t searched = 0;
        std::size_t stop = std::string_view::npos;
#if KESTRIN_FILES
        // A GPX or KML file by its content, whatever its name.
        for (;;) {
            const kestrin::files::Sniff kind = kestrin::files::sniff(std::string_view(data, end));
            if (kind == kestrin::files::Sniff::gpx || kind == kestrin::files::Sniff::kml) {
                return point_source(
                    kind == kestrin::files::Sniff::gpx ? kestrin::files::Format::gpx : kestrin::files::Format::kml, end,
                    ended, read);
            }
            if (kind == kestrin::files::Sniff::none || ended || end == buffers_.input.size()) break;
            if (const std::optional<bool> done = refill(read, end, ended)) return *done;
        }
#endif
        for (;;) {
            stop = std::string_view(data, end).find_first_of("\r\n", searched);
            if (stop != std::string_view::npos && (data[stop] == '\n' || stop + 1 < end)) break;
            if (ended || end == buffers_.input.size()) break;
            searched = std::min(stop, end);
            if (const std::optional<bool> done = refill(read, end, ended)) return *done;
        }
        const bool bom = std::string_view(data, end).starts_with(byte_order_mark);
        const std::size_t begin = bom ? byte_order_mark.size() : 0;
        const bool line_ended = stop != std::string_view::npos && (data[stop] == '\n' || stop + 1 < end || ended);
        const std::string_view line(data + begin, (line_ended ? stop : end) - begin);
        FileStart start{line, {line, line, line}};
        if (line.find('"') != std::string_view::npos) {
            // Quotes may hold line ends: each delimiter's first record, to
            // its end or past the limit.
            std::array<RecordScanner, 3> scanners{RecordScanner(delimiters[0]), RecordScanner(delimiters[1]),
                                                  RecordScanner(delimiters[2])};
            std::array<bool, 3> found{};
            for (;;) {
                bool all = true;
                for (std::size_t k = 0; k < delimiters.size(); ++k) {
                    if (found[k]) continue;
                    const std::string_view bytes(data + begin, end - begin);
                    if (const std::optional<RecordEnd> e = scanners[k].find(bytes)) {
                        start.records[k] = bytes.substr(0, e->content);
                    } else if (ended || bytes.size() > max_line_length) {
                        start.records[k] = bytes.substr(0, max_line_length + 1);
                    } else {
                        all = false;
                        continue;
                    }
                    found[k] = true;
                }
                if (all) break;
                if (const std::optional<bool> done = refill(read, end, ended)) return *done;
            }
        }
        std::string_view why;
        if (std::optional<Table> table = Table::open(start, options_, why)) {
            // One zone for the whole run, --zone-premiere's, across files.
            table->share_zones(converter_.zones());
            read_table_ = true;
            return records(*table, bom, begin, end, ended, read);
        }
        if (!why.empty()) {
            status_ = exit_status::trouble;
            message_line(why, false);
            return true;
        }
        if (!header()) return false;
        if (!line_ended && !ended) return after_long_first_line(read, end, ended);
        // Lines end in LF (a CR before it taken off), or, in a file whose
        // first line ends in a CR alone, in CR.
        const bool cr_only = line_ended && data[stop] == '\r' && stop + 1 < end && data[stop + 1] != '\n';
        return lines(begin, end, ended, cr_only, read);
    }

    /// Whether the sources read from now on may be cut into pieces that
    /// threads convert side by side (not at a terminal: line by line there).
    void may_split(bool yes) { may_split_ = yes; }

    void cannot_open(std::string_view name, platform::OpenFailure why) {
        name_ = name;
        status_ = exit_status::trouble;
        switch (why) {
        case platform::OpenFailure::not_found:
            message_line(not_found, false);
            break;
        case platform::OpenFailure::access_refused:
            message_line(access_refused, false);
            break;
        case platform::OpenFailure::directory:
            message_line(directory, false);
            break;
        case platform::OpenFailure::other:
            message_line(unopenable, false);
            break;
        }
    }

    /// With --geojson, the collection's head, before any source; its tail
    /// after the last. False when output failed.
    bool geojson_head() {
        char names[max_output_line];
        result_names_.assign(names, converter_.header(names, false));
        return out_.put(kestrin::geojson::collection_head) && out_.put(line_end_);
    }
    bool geojson_tail() {
        if (features_written_ && !out_.put(line_end_)) return false;
        return out_.put(kestrin::geojson::collection_tail) && out_.put(line_end_);
    }

    /// Flushes standard error alone (output has failed).
    void finish_errors() { err_.flush(); }

    /// Flushes both streams; false when output failed.
    bool finish() {
        if (!out_.flush()) return false;
        err_.flush();
        return true;
    }

    int status() const { return status_; }

private:
#if KESTRIN_FILES
    class PointMessages : public PointOutput {
    public:
        explicit PointMessages(Runner& runner) : runner_(runner) {}
        bool put(std::string_view bytes) override { return runner_.out_.put(bytes); }
        std::string_view line_end() const override { return runner_.line_end_; }
        void message(std::uint64_t line, std::uint64_t column, std::string_view reason) override {
            char number[48];
            LineWriter w(number);
            w.put_unsigned(line);
            w.put(':');
            w.put_unsigned(column);
            runner_.err_.put(program);
            runner_.err_.put(runner_.name_);
            runner_.err_.put(":");
            runner_.err_.put(std::string_view(number, w.size()));
            runner_.err_.put(": ");
            runner_.err_.put(reason);
            runner_.err_.put(runner_.line_end_);
        }
        bool feature(double latitude, double longitude, std::span<const kestrin::geojson::Property> own,
                     std::string_view fields) override {
            return runner_.put_feature(
                runner_.features_.feature(latitude, longitude, own, runner_.result_names_, fields));
        }

    private:
        Runner& runner_;
    };

    /// A GPX or KML file, its first `end` bytes in the buffer.
    template <typename Read>
    bool point_source(kestrin::files::Format format, std::size_t end, bool ended, Read& read) {
        read_table_ = true;  // its own header, if any
        // A spreadsheet reads the table as UTF-8 by its mark, as for a table read.
        if (options_.layout != Layout::plain && !options_.geojson && !out_.started() &&
            std::string_view(buffers_.input.data(), end).starts_with(byte_order_mark) && !out_.put(byte_order_mark)) {
            return false;
        }
        PointMessages messages(*this);
        bool header_due = section_ != Section::points;
        PointFile file(format, options_, converter_, messages, header_due);
        char* const data = buffers_.input.data();
        for (;;) {
            if (!file.feed(std::string_view(data, end), ended)) return false;
            if (!header_due) section_ = Section::points;
            if (ended || file.status() == exit_status::trouble) break;
            end = 0;
            if (const std::optional<bool> done = refill(read, end, ended)) return *done;
        }
        if (file.status() > status_) status_ = file.status();
        return true;
    }
#endif

    /// The rest of a source whose first line fills the buffer: that line
    /// read to its end without being kept, an error line; its end says how
    /// the lines after it end.
    template <typename Read>
    bool after_long_first_line(Read& read, std::size_t end, bool ended) {
        char* const data = buffers_.input.data();
        for (;;) {
            const std::size_t at = std::string_view(data, end).find_first_of("\r\n");
            if (at != std::string_view::npos && (data[at] == '\n' || at + 1 < end || ended)) {
                const bool cr_only = data[at] == '\r' && at + 1 < end && data[at + 1] != '\n';
                const std::size_t begin = at + (data[at] == '\r' && !cr_only && at + 1 < end ? 2 : 1);
                if (!long_line()) return false;
                return lines(begin, end, ended, cr_only, read);
            }
            if (ended) return long_line();
            // Nothing kept but a CR last, whose next byte decides.
            const bool cr_last = at != std::string_view::npos;
            if (cr_last) data[0] = '\r';
            end = cr_last ? 1 : 0;
            if (const std::optional<bool> done = refill(read, end, ended)) return *done;
        }
    }

    bool unreadable_source() {
        status_ = exit_status::trouble;
        message_line(unreadable, false);
        return true;
    }

    /// Moves the unfinished bytes [begin, end) of the buffer to its front.
    void shift_to_front(std::size_t& begin, std::size_t& end) {
        if (begin == 0) return;  // already there: small reads add to it in place
        char* const data = buffers_.input.data();
        std::memmove(data, data + begin, end - begin);
        end -= begin;
        begin = 0;
    }

    /// Flushes both streams (the reader may wait long) and reads more into
    /// the buffer after its first `end` bytes: `end` grows, or `ended` is
    /// set at the end of the source. Nothing while the source goes on; else
    /// what the source returns (false: output failed).
    template <typename Read>
    std::optional<bool> refill(Read& read, std::size_t& end, bool& ended) {
        if (!out_.flush()) return false;
        err_.flush();
        const platform::InputChunk chunk =
            read(std::span<char>(buffers_.input.data() + end, buffers_.input.size() - end));
        if (chunk.kind == platform::InputChunk::Kind::failed) return unreadable_source();
        if (chunk.kind == platform::InputChunk::Kind::end) {
            ended = true;
        } else {
            end += chunk.count;
        }
        return std::nullopt;
    }

    /// The source line by line, from the bytes [begin, end) of the buffer
    /// on (`ended`: there are no more).
    template <typename Read>
    bool line_source(std::size_t begin, std::size_t end, bool ended, bool cr_only, Read read) {
        const char line_feed = cr_only ? '\r' : '\n';
        bool skipping = false;  // inside a line too long to keep
        char* const data = buffers_.input.data();
        std::size_t searched = begin;  // no line feed in [begin, searched)
        for (;;) {
            // Every whole line in the buffer.
            while (begin < end) {
                const void* found = std::memchr(data + searched, line_feed, end - searched);
                if (found == nullptr) break;
                const auto lf = static_cast<std::size_t>(static_cast<const char*>(found) - data);
                if (skipping) {
                    skipping = false;
                    if (!long_line()) return false;
                } else if (!line(std::string_view(data + begin, lf - begin), cr_only)) {
                    return false;
                }
                begin = lf + 1;
                searched = begin;
            }
            // An unfinished line already past the limit is too long whatever
            // follows (one byte more may be the CR of a CR LF).
            if (end - begin > max_line_length + 1) skipping = true;
            if (skipping) begin = end;
            shift_to_front(begin, end);
            searched = end;
            if (ended) {
                // The last line, without its line feed.
                if (skipping) return long_line();
                if (end > 0) return line(std::string_view(data, end), cr_only);
                return true;
            }
            if (const std::optional<bool> done = refill(read, end, ended)) return *done;
        }
    }

    /// The source as a table, from the bytes [begin, end) of the buffer on.
    template <typename Read>
    bool table_source(Table& table, bool bom, std::size_t begin, std::size_t end, bool ended, Read read,
                      bool first = true) {
        // A spreadsheet reads the output as UTF-8 by its mark, as it did the input.
        if (bom && !options_.geojson && !out_.started() && !out_.put(byte_order_mark)) return false;
        section_ = Section::other;
        RecordScanner scanner(table.delimiter());
        bool skipping = false;  // inside a record too long to keep
        char* const data = buffers_.input.data();
        for (;;) {
            while (begin < end) {
                if (scanner.skip_line_feed()) {
                    scanner.line_feed_seen();
                    if (data[begin] == '\n') {
                        ++begin;
                        continue;
                    }
                }
                const std::optional<RecordEnd> found = scanner.find(std::string_view(data + begin, end - begin));
                if (!found) break;
                if (skipping) {
                    skipping = false;
                    if (!long_line()) return false;
                } else if (!record(table, std::string_view(data + begin, found->content), first)) {
                    return false;
                }
                first = false;
                line_number_ += found->lines;
                begin += found->next;
            }
            if (end - begin > max_line_length) {
                skipping = true;
                scanner.dropped(end - begin);
                begin = end;
            }
            shift_to_front(begin, end);
            if (ended) {
                if (skipping) return long_line();
                if (end > 0) return record(table, std::string_view(data, end), first);
                return true;
            }
            if (const std::optional<bool> done = refill(read, end, ended)) return *done;
        }
    }

    // ---- Several threads: the source cut into pieces at line (or record)
    // ends, converted side by side, written in order by one thread. Each
    // piece is converted on the state the lines before it were known to
    // leave when it was handed out; the writer, which knows the true one,
    // converts it again itself when they differ (a CSV header line among
    // the lines), and converts the rest of a piece whose output filled.
    // Until --zone-premiere has its zone, one piece at a time.

    /// Whether the rest of this source goes to several threads: not once
    /// it is all read.
    bool split(bool ended) const { return may_split_ && options_.jobs > 1 && !ended && !options_.geojson; }

    // The bytes of the first read are converted on this thread, as on one,
    // up to the flush before the next read: a reader gone or a full disk
    // ends the run where it would have, with the same status and messages.

    template <typename Read>
    bool lines(std::size_t begin, std::size_t end, bool ended, bool cr_only, Read& read) {
        if constexpr (!with_threads) {
            return line_source(begin, end, ended, cr_only, read);
        } else {
            if (!split(ended)) return line_source(begin, end, ended, cr_only, read);
            char* const data = buffers_.input.data();
            const char line_feed = cr_only ? '\r' : '\n';
            while (begin < end) {
                const void* found = std::memchr(data + begin, line_feed, end - begin);
                if (found == nullptr) break;
                const auto lf = static_cast<std::size_t>(static_cast<const char*>(found) - data);
                if (!line(std::string_view(data + begin, lf - begin), cr_only)) return false;
                begin = lf + 1;
            }
            if (!out_.flush()) return false;
            err_.flush();
            return parallel_source(nullptr, false, begin, end, ended, cr_only, read);
        }
    }

    template <typename Read>
    bool records(Table& table, bool bom, std::size_t begin, std::size_t end, bool ended, Read& read) {
        if constexpr (!with_threads) {
            return table_source(table, bom, begin, end, ended, read);
        } else {
            if (!split(ended)) return table_source(table, bom, begin, end, ended, read);
            if (bom && !out_.started() && !out_.put(byte_order_mark)) return false;
            char* const data = buffers_.input.data();
            RecordScanner scanner(table.delimiter());
            bool first = true;
            while (begin < end) {
                const std::optional<RecordEnd> found = scanner.find(std::string_view(data + begin, end - begin));
                if (!found) break;
                std::size_t next = begin + found->next;
                // A CR last: its LF, if any, is still to come; that record waits for it.
                if (scanner.skip_line_feed()) {
                    if (next >= end) break;
                    scanner.line_feed_seen();
                    if (data[next] == '\n') ++next;
                }
                if (!record(table, std::string_view(data + begin, found->content), first)) return false;
                first = false;
                line_number_ += found->lines;
                begin = next;
            }
            if (!out_.flush()) return false;
            err_.flush();
            return parallel_source(&table, first, begin, end, ended, false, read);
        }
    }

    struct Shared {
        std::mutex mutex;
        std::condition_variable work;   // for the workers: a piece handed out, or the end
        std::condition_variable done;   // for the writer: a piece converted
        std::condition_variable freed;  // for the reader: a piece written
        std::vector<std::unique_ptr<Piece>> pieces;
        std::uint64_t handed = 0;
        std::uint64_t taken = 0;
        std::uint64_t written = 0;
        bool closing = false;
        bool output_failed = false;
        CarriedState known;  // what the pieces written so far leave

        Piece& piece(std::uint64_t n) { return *pieces[n % pieces.size()]; }
    };

    /// The end of the piece that starts at `begin`: past the last line end
    /// within `window` bytes, or past the first one beyond; npos when
    /// [begin, end) holds none.
    static std::size_t line_cut(const char* data, std::size_t begin, std::size_t end, std::size_t window, char lf) {
        const std::size_t w = std::min(end, begin + window);
        const std::size_t at = std::string_view(data + begin, w - begin).rfind(lf);
        if (at != std::string_view::npos) return begin + at + 1;
        const void* found = std::memchr(data + w, lf, end - w);
        if (found == nullptr) return std::string_view::npos;
        return static_cast<std::size_t>(static_cast<const char*>(found) - data) + 1;
    }

    /// line_cut for records, which quoted fields may cut across lines: the
    /// records scanned from `begin` (a record's start) as the table reads
    /// them. A CR whose next byte is not yet read is no end yet.
    static std::size_t record_cut(const char* data, std::size_t begin, std::size_t end, std::size_t window,
                                  char delimiter) {
        // Most tables quote nothing: without a quote before it, every LF
        // ends a record.
        const std::size_t w = std::min(end, begin + window);
        if (const std::size_t lf = std::string_view(data + begin, w - begin).rfind('\n');
            lf != std::string_view::npos && std::memchr(data + begin, '"', lf) == nullptr) {
            return begin + lf + 1;
        }
        RecordScanner scanner(delimiter);
        std::size_t pos = begin;
        std::size_t last = std::string_view::npos;
        while (pos < end) {
            const std::optional<RecordEnd> found = scanner.find(std::string_view(data + pos, end - pos));
            if (!found) break;
            std::size_t next = pos + found->next;
            if (scanner.skip_line_feed()) {
                if (next >= end) break;
                scanner.line_feed_seen();
                if (data[next] == '\n') ++next;
            }
            if (next > w && last != std::string_view::npos) return last;
            last = pos = next;
            if (pos >= w) break;
        }
        return last;
    }

    template <typename Read>
    bool parallel_source(Table* table, bool first, std::size_t begin, std::size_t end, bool ended, bool cr_only,
                         Read& read) {
        const PieceMode mode{&options_, &converter_, table, cr_only, line_end_};
        Shared shared;
        shared.known = {converter_.context(), converter_.zones()};
        const auto jobs = static_cast<std::size_t>(options_.jobs);
        std::vector<std::thread> threads;
        // The threads and the buffers come with the first piece: a source
        // that ends in its first read has neither.
        enum class Threads { none, running, refused } state = Threads::none;
        const auto start = [&] {
            // A fixed number of pieces, whatever the input: bounded memory
            // (40 pieces whose output fills its buffer, and 64 threads, stay
            // under 64 MiB).
            shared.pieces.resize(std::clamp<std::size_t>(2 * jobs, 4, 40));
            for (std::unique_ptr<Piece>& piece : shared.pieces) piece = std::make_unique<Piece>();
            threads.reserve(jobs + 1);
            state = Threads::running;
            try {
                threads.emplace_back([&] { write_pieces(shared, mode); });
                for (std::size_t i = 0; i < jobs; ++i) threads.emplace_back([&] { convert_pieces(shared, mode); });
            } catch (const std::system_error&) {
                // Fewer threads than asked: the ones the system gave, if a
                // worker is among them; else the one-thread path.
                if (threads.size() < 2) {
                    close_pieces(shared, threads);
                    state = Threads::refused;
                }
            }
        };

        const std::size_t window = options_.chunk_bytes > 0 ? options_.chunk_bytes : default_piece;
        const bool one_at_a_time = options_.keep_first_zone;
        // Once the threads run, the reader reads into a buffer of its own,
        // which a piece that starts at its front takes whole in exchange for
        // the piece's own: the bytes are read once and not copied again.
        char* data = buffers_.input.data();
        std::unique_ptr<char[]> reading;
        // Hands the bytes [from, to) out; false when output has failed.
        const auto hand_out = [&](std::size_t from, std::size_t to, bool too_long = false) {
            if (state == Threads::none) start();
            if (state == Threads::refused) return false;
            std::unique_lock lock(shared.mutex);
            shared.freed.wait(lock, [&] {
                if (shared.output_failed) return true;
                if (shared.handed - shared.written == shared.pieces.size()) return false;
                return !(one_at_a_time && !shared.known.zones.seen && shared.written < shared.handed);
            });
            if (shared.output_failed) return false;
            Piece& piece = shared.piece(shared.handed);
            piece.assumed = shared.known;
            lock.unlock();
            if (from == 0 && to > 0 && data == reading.get() && end - to <= to) {
                std::swap(reading, piece.input);
                data = reading.get();
                std::memcpy(data + to, piece.input.get() + to, end - to);
            } else {
                std::memcpy(piece.input.get(), data + from, to - from);
            }
            piece.size = to - from;
            piece.too_long = too_long;
            piece.first = first;
            first = false;
            lock.lock();
            ++shared.handed;
            lock.unlock();
            shared.work.notify_one();
            return true;
        };
        enum class Then { done, one_thread, unreadable, output_failed } then = Then::done;
        const char lf = cr_only ? '\r' : '\n';
        for (;;) {
            while (begin < end) {
                const std::size_t cut = table != nullptr ? record_cut(data, begin, end, window, table->delimiter())
                                                         : line_cut(data, begin, end, window, lf);
                if (cut == std::string_view::npos) break;
                if (!hand_out(begin, cut)) break;
                begin = cut;
            }
            if (shared.output_failed) {
                then = Then::output_failed;
                break;
            }
            if (state == Threads::refused) {
                then = Then::one_thread;
                break;
            }
            if (ended) {
                // The rest alone, without threads if none were needed.
                if (state == Threads::none) {
                    then = begin < end ? Then::one_thread : Then::done;
                } else if (begin < end && !hand_out(begin, end)) {
                    then = Then::output_failed;
                }
                break;
            }
            // A record too long to keep: read on one thread, as it always
            // was; a line, skipped to its end as line_source skips it, its
            // error line a piece of its own.
            if (table != nullptr && end - begin > max_line_length) {
                then = Then::one_thread;
                break;
            }
            if (table == nullptr && end - begin > max_line_length + 1) {
                std::size_t stop = std::string_view::npos;
                while (stop == std::string_view::npos && !ended) {
                    end = 0;
                    const platform::InputChunk chunk = read(std::span<char>(data, buffers_.input.size()));
                    if (chunk.kind == platform::InputChunk::Kind::failed) break;
                    if (chunk.kind == platform::InputChunk::Kind::end) {
                        ended = true;
                    } else {
                        end = chunk.count;
                        stop = std::string_view(data, end).find(lf);
                    }
                }
                if (stop == std::string_view::npos && !ended) {
                    then = Then::unreadable;
                    break;
                }
                begin = stop == std::string_view::npos ? end : stop + 1;
                if (!hand_out(0, 0, true)) {
                    if (state != Threads::refused) {
                        then = Then::output_failed;
                        break;
                    }
                    // No thread to give it to: this one writes.
                    if (!long_line()) return false;
                    then = Then::one_thread;
                    break;
                }
                continue;
            }
            if (state == Threads::running && data != reading.get()) {
                if (!reading) reading = uninitialized_bytes(read_size);
                std::memcpy(reading.get(), data + begin, end - begin);
                data = reading.get();
                end -= begin;
                begin = 0;
            }
            if (begin > 0) {
                std::memmove(data, data + begin, end - begin);
                end -= begin;
                begin = 0;
            }
            // A piece's worth at a time, which its piece takes whole.
            std::size_t room = read_size - end;
            if (data == reading.get() && end < window) room = std::min(room, window - end);
            const platform::InputChunk chunk = read(std::span<char>(data + end, room));
            if (chunk.kind == platform::InputChunk::Kind::failed) {
                then = Then::unreadable;
                break;
            }
            if (chunk.kind == platform::InputChunk::Kind::end) {
                ended = true;
            } else {
                end += chunk.count;
            }
        }
        close_pieces(shared, threads);
        out_.end_bulk();
        if (data != buffers_.input.data()) {
            // What is left, for the one-thread path.
            std::memcpy(buffers_.input.data(), data + begin, end - begin);
            end -= begin;
            begin = 0;
        }
        converter_.context() = shared.known.context;
        converter_.zones() = shared.known.zones;
        if (shared.output_failed) return false;
        switch (then) {
        case Then::done:
            return true;
        case Then::one_thread:
            if (table != nullptr) return table_source(*table, false, begin, end, ended, read, first);
            return line_source(begin, end, ended, cr_only, read);
        case Then::unreadable:
            return unreadable_source();
        case Then::output_failed:
            return false;
        }
        return true;
    }

    /// Ends the threads once every piece handed out is written.
    static void close_pieces(Shared& shared, std::vector<std::thread>& threads) {
        {
            const std::lock_guard lock(shared.mutex);
            shared.closing = true;
        }
        shared.work.notify_all();
        shared.done.notify_all();
        for (std::thread& t : threads) {
            if (t.joinable()) t.join();
        }
        threads.clear();
    }

    /// A worker: converts the pieces handed out, in turn, until the end.
    static void convert_pieces(Shared& shared, const PieceMode& mode) {
        PieceConverter converter(mode);
        for (;;) {
            std::unique_lock lock(shared.mutex);
            shared.work.wait(lock, [&] { return shared.taken < shared.handed || shared.closing; });
            if (shared.taken == shared.handed) return;
            Piece& piece = shared.piece(shared.taken++);
            const bool skip = shared.output_failed;
            lock.unlock();
            piece.output_used = 0;
            piece.error_count = 0;
            piece.lines = 0;
            piece.done = 0;
            if (!skip && piece.too_long) {
                PieceOutput out(piece.output.get(), piece_output_size);
                converter.too_long(out, piece.errors.get(), piece.error_count, piece.lines);
                piece.output_used = out.bytes().size();
                piece.end = piece.assumed;
            } else if (!skip) {
                converter.set(piece.assumed);
                PieceOutput out(piece.output.get(), piece_output_size);
                piece.done = converter.convert(std::string_view(piece.input.get(), piece.size), 0, piece.first, out,
                                               piece.errors.get(), piece_errors, piece.error_count, piece_output_size,
                                               piece.lines);
                piece.output_used = out.bytes().size();
                piece.end = converter.state();
            }
            lock.lock();
            piece.ready = true;
            lock.unlock();
            shared.done.notify_one();
        }
    }

    /// The writer: each piece in its turn, once converted.
    void write_pieces(Shared& shared, const PieceMode& mode) {
        PieceConverter own(mode);
        const auto output = uninitialized_bytes(piece_output_size);
        const auto errors = std::make_unique<PieceError[]>(piece_errors);
        std::unique_lock lock(shared.mutex);
        CarriedState truth = shared.known;
        for (;;) {
            shared.done.wait(lock, [&] {
                return shared.written < shared.handed ? shared.piece(shared.written).ready : shared.closing;
            });
            if (shared.written == shared.handed) return;
            Piece& piece = shared.piece(shared.written);
            bool failed = shared.output_failed;
            lock.unlock();
            if (!failed) failed = !write_piece(piece, truth, own, output.get(), errors.get());
            lock.lock();
            piece.ready = false;
            ++shared.written;
            shared.known = truth;
            shared.output_failed = shared.output_failed || failed;
            shared.freed.notify_one();
        }
    }

    /// One piece's output and messages, converted again where need be.
    bool write_piece(const Piece& piece, CarriedState& truth, PieceConverter& own, char* output, PieceError* errors) {
        const std::string_view bytes(piece.input.get(), piece.size);
        std::size_t from = 0;
        // A line too long is the same error line whatever the state.
        if (piece.too_long) {
            return put_piece(std::string_view(piece.output.get(), piece.output_used), piece.errors.get(),
                             piece.error_count, piece.lines);
        }
        if (same_state(piece.assumed, truth)) {
            if (!put_piece(std::string_view(piece.output.get(), piece.output_used), piece.errors.get(),
                           piece.error_count, piece.lines)) {
                return false;
            }
            truth = piece.end;
            from = piece.done;
        }
        while (from < bytes.size()) {
            own.set(truth);
            PieceOutput out(output, piece_output_size);
            std::size_t count = 0;
            std::uint64_t lines = 0;
            from = own.convert(bytes, from, piece.first, out, errors, piece_errors, count, piece_output_size, lines);
            truth = own.state();
            if (!put_piece(out.bytes(), errors, count, lines)) return false;
        }
        return true;
    }

    bool put_piece(std::string_view bytes, const PieceError* errors, std::size_t count, std::uint64_t lines) {
        const std::uint64_t base = line_number_;
        for (std::size_t i = 0; i < count; ++i) {
            line_number_ = base + errors[i].line;
            line_failed(errors[i].reason);
        }
        line_number_ = base + lines;
        const bool written = out_.write_bulk(bytes);
        if (count > 0) err_.flush();
        return written;
    }

    /// One record of a table: its header row, or a row.
    bool record(Table& table, std::string_view text, bool first) {
        if constexpr (with_geojson) {
            if (options_.geojson) {
                if (text.size() > max_line_length) return long_line();
                ++line_number_;
                return geojson_record(table, text, first);
            }
        }
        ++line_number_;
        return emit_record(table, text, first, buffers_.scratch.data(), line_end_, out_,
                           [&](std::string_view reason) { line_failed(reason); });
    }

    void line_failed(std::string_view reason) {
        if (status_ == exit_status::all_converted) status_ = exit_status::some_failed;
        message_line(reason, true);
    }

public:
    /// Whether output failed because its reader has gone.
    bool reader_gone() const { return out_.state() == platform::WriteResult::reader_gone; }

private:
    bool line(std::string_view text, bool cr_only) {
        ++line_number_;
        if constexpr (with_geojson) {
            if (options_.geojson) return geojson_line(text);
        }
        return emit_line(converter_, options_, text, cr_only, line_end_, out_,
                         [&](std::string_view reason) { line_failed(reason); });
    }

    bool long_line() {
        ++line_number_;
        if (options_.geojson) {
            // A feature or nothing: the message alone.
            line_failed(kestrin::reason_text(kestrin::Reason::line_too_long));
            return true;
        }
        return too_long_line(out_, line_end_, [&](std::string_view reason) { line_failed(reason); });
    }

    bool put_feature(std::string_view feature) {
        if (features_written_ && (!out_.put(kestrin::geojson::feature_separator) || !out_.put(line_end_))) return false;
        features_written_ = true;
        return out_.put(feature);
    }

    void failed_point(std::string_view reason) {
        if (status_ == exit_status::all_converted) status_ = exit_status::some_failed;
        message_line(reason, true);
    }

    // The texts of own_'s values, kept in own_text_: views made once it no longer grows.
    void own_views() {
        std::size_t begin = 0;
        for (std::size_t k = 0; k < own_.size(); ++k) {
            own_[k].value = std::string_view(own_text_).substr(begin, own_ends_[k] - begin);
            begin = own_ends_[k];
        }
    }

    /// A line, with --geojson: its feature, or its error on standard error alone.
    bool geojson_line(std::string_view text) {
        const LineResult r = converter_.convert(text, fields_.data());
        if (r.kind == LineResult::Kind::passthrough) return true;
        if (r.kind == LineResult::Kind::error) {
            failed_point(r.reason);
            return true;
        }
        own_.clear();
        own_text_.clear();
        own_ends_.clear();
        if (!r.trailing.empty()) {
            for_each_unquoted(r.trailing, [&](std::string_view piece) { own_text_ += piece; });
            own_.push_back({column_names[static_cast<int>(Column::text)], {}, kestrin::geojson::ValueKind::text});
            own_ends_.push_back(own_text_.size());
            own_views();
        }
        return put_feature(features_.feature(r.point.latitude, r.point.longitude, own_, result_names_,
                                             std::string_view(fields_.data(), r.length)));
    }

    /// A table's record, with --geojson: its header's names kept, or a
    /// row's feature, its columns first (named by the header, else
    /// colonne_1, colonne_2...).
    bool geojson_record(Table& table, std::string_view text, bool first) {
        if (first) {
            char names[max_output_line];
            table_result_names_.assign(names, table.result_names(names));
            table_names_.clear();
        }
        if (first && table.has_header()) {
            for_each_field<false>(text, table.delimiter(), [&](Field field) {
                own_text_.resize(field.raw.size());
                table_names_.emplace_back(field_text(field, own_text_.data()));
                return true;
            });
            return true;
        }
        const LineResult r = table.convert_row(text, fields_.data(), buffers_.scratch.data());
        if (r.kind == LineResult::Kind::passthrough) return true;
        if (r.kind == LineResult::Kind::error) {
            failed_point(r.reason);
            return true;
        }
        own_.clear();
        own_text_.clear();
        own_ends_.clear();
        std::string field_scratch;
        for_each_field<false>(text, table.delimiter(), [&](Field field) {
            const std::size_t k = own_.size();
            if (k >= table_names_.size()) table_names_.push_back("colonne_" + std::to_string(k + 1));
            field_scratch.resize(field.raw.size());
            const std::string_view value = field_text(field, field_scratch.data());
            own_text_ += value;
            own_ends_.push_back(own_text_.size());
            own_.push_back({{},
                            {},
                            kestrin::geojson::is_json_number(value) ? kestrin::geojson::ValueKind::number
                                                                    : kestrin::geojson::ValueKind::text});
            return true;
        });
        own_views();
        for (std::size_t k = 0; k < own_.size(); ++k) own_[k].name = table_names_[k];
        return put_feature(features_.feature(r.point.latitude, r.point.longitude, own_, table_result_names_,
                                             std::string_view(fields_.data(), r.length)));
    }

    /// A source whose first byte that is not blank, at `begin`, is a
    /// brace: read whole into memory (to max_document_size), then its
    /// points, each converted as a line holding its position would be.
    template <typename Read>
    bool geojson_source(Read& read, std::size_t begin, std::size_t end, bool ended) {
        using namespace kestrin::geojson;
        read_table_ = true;  // its own header, in CSV
        char* const data = buffers_.input.data();
        document_.assign(data + begin, end - begin);
        while (!ended && document_.size() <= max_document_size) {
            std::size_t n = 0;
            if (const std::optional<bool> done = refill(read, n, ended)) return *done;
            document_.append(data, n);
        }
        const std::size_t size = document_.size();
        document_.append(GeoJsonReader::padding, '\0');
        const FaultAt fault = geojson_.parse(document_.data(), size);
        if (fault.fault != Fault::none) {
            status_ = exit_status::trouble;
            message_.clear();
            char number[24];
            const auto at = [&] {
                const auto r = std::to_chars(number, number + sizeof number, fault.offset);
                message_.append(number, static_cast<std::size_t>(r.ptr - number));
            };
            switch (fault.fault) {
            case Fault::too_large:
                message_ = geojson_too_large;
                break;
            case Fault::too_deep:
                message_ = geojson_too_deep;
                at();
                break;
            case Fault::not_geojson:
                message_ = geojson_not_geojson;
                break;
            case Fault::unavailable:
                message_ = geojson_unavailable;
                break;
            case Fault::malformed:
            case Fault::none:
                message_ = syntax_text(fault.syntax);
                message_ += geojson_at;
                at();
                break;
            }
            message_line(message_, false);
            return true;
        }
        char names[max_output_line];
        result_names_.assign(names, converter_.header(names, false));
        if (options_.layout == Layout::plain) {
            // Every result's name: none is repeated as free text.
            for (int c = 0; c < static_cast<int>(Column::text); ++c) {
                if (c > 0) result_names_ += ',';
                result_names_ += column_names[c];
            }
        }
        if (!options_.geojson && options_.layout != Layout::plain) {
            // The CSV header: the results, then the features' properties.
            section_ = Section::other;
            const std::string_view results = result_names_;
            if (!out_.put(results)) return false;
            if (geojson_.has_altitudes() && (!out_.put(std::string_view(&separator_, 1)) || !out_.put(altitude_name))) {
                return false;
            }
            for (const std::string_view name : geojson_.property_names()) {
                if (among(results, name) || (geojson_.has_altitudes() && name == altitude_name)) continue;
                if (!out_.put(std::string_view(&separator_, 1)) || !put_csv_field(name, false)) return false;
            }
            if (!out_.put(line_end_)) return false;
        }
        PointSink sink(*this);
        const bool written = geojson_.read(sink);
        // The next source may be lines: the document's memory back now.
        document_ = std::string();
        return written;
    }

    // A value as a CSV field, quoted where RFC 4180 wants it.
    bool put_csv_field(std::string_view value, bool number) {
        if (number && options_.layout == Layout::spreadsheet && value.find('.') != std::string_view::npos) {
            std::string comma(value);
            std::replace(comma.begin(), comma.end(), '.', ',');
            return out_.put(comma);
        }
        if (value.find_first_of("\"\r\n") == std::string_view::npos && value.find(separator_) == std::string_view::npos)
            return out_.put(value);
        const auto put = [&](std::string_view bytes) { return out_.put(bytes); };
        return put_quoted(value, put);
    }

    class PointSink : public kestrin::geojson::PointSink {
    public:
        explicit PointSink(Runner& runner) : runner_(runner) {}
        bool point(const kestrin::geojson::FeaturePoint& p) override { return runner_.geojson_point(p); }
        bool fault(std::size_t feature, kestrin::geojson::FeatureFault why) override {
            runner_.line_number_ = feature;
            return runner_.point_error(feature_fault_text(why));
        }

    private:
        Runner& runner_;
    };

    // A point that does not convert: its error line but in GeoJSON, and its message.
    bool point_error(std::string_view reason) {
        failed_point(reason);
        if (options_.geojson) return true;
        return out_.put(error_prefix) && out_.put(reason) && out_.put(line_end_);
    }

    /// One point of a GeoJSON source: converted as the line "latitude
    /// longitude" (longitude first with -w) in the shortest digits that
    /// read back; its feature's properties after the results.
    bool geojson_point(const kestrin::geojson::FeaturePoint& p) {
        using namespace kestrin::geojson;
        line_number_ = p.feature;
        std::string& line = own_text_;
        line.clear();
        append_coordinate(line, options_.longitude_first ? p.longitude : p.latitude);
        line += ' ';
        append_coordinate(line, options_.longitude_first ? p.latitude : p.longitude);
        const LineResult r = converter_.convert(line, fields_.data());
        if (r.kind != LineResult::Kind::converted) {
            return point_error(
                r.kind == LineResult::Kind::error ? r.reason : kestrin::reason_text(kestrin::Reason::not_understood));
        }
        const std::string_view results(fields_.data(), r.length);
        altitude_.clear();
        if (p.has_altitude) append_coordinate(altitude_, p.altitude);
        const std::string_view altitude_text = altitude_;
        if (options_.geojson) {
            own_.clear();
            if (p.has_altitude) own_.push_back({altitude_name, altitude_text, ValueKind::number});
            for (const Property& property : p.properties) {
                if (!p.has_altitude || property.name != altitude_name) own_.push_back(property);
            }
            return put_feature(features_.feature(p.latitude, p.longitude, own_, result_names_, results));
        }
        if (!out_.put(results)) return false;
        if (options_.layout == Layout::plain) {
            // The values as a line's free text.
            if (p.has_altitude && (!out_.put(" ") || !out_.put(altitude_text))) return false;
            for (const Property& property : p.properties) {
                if (property.value.empty() || property.value == "null" || among(result_names_, property.name) ||
                    (p.has_altitude && property.name == altitude_name)) {
                    continue;
                }
                std::string value(property.value);
                for (char& c : value) c = static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
                if (!out_.put(" ") || !out_.put(value)) return false;
            }
            return out_.put(line_end_);
        }
        // A property named altitude gives way to the position's third
        // number, and stands for it where the position has none: one name, one value.
        if (geojson_.has_altitudes()) {
            if (!out_.put(std::string_view(&separator_, 1))) return false;
            if (p.has_altitude && !put_csv_field(altitude_text, true)) return false;
            for (const Property& property : p.properties) {
                if (p.has_altitude || property.name != altitude_name || property.value == "null") continue;
                if (!put_csv_field(property.value, property.kind == ValueKind::number)) return false;
                break;
            }
        }
        for (const std::string_view name : geojson_.property_names()) {
            if (among(result_names_, name) || (geojson_.has_altitudes() && name == altitude_name)) continue;
            if (!out_.put(std::string_view(&separator_, 1))) return false;
            for (const Property& property : p.properties) {
                if (property.name != name || property.value == "null") continue;
                if (!put_csv_field(property.value, property.kind == ValueKind::number)) return false;
                break;
            }
        }
        return out_.put(line_end_);
    }

    // "kestrin-conv: name:line: reason" (without the line number for a
    // whole file), buffered; a standard error that fails drops it.
    void message_line(std::string_view reason, bool with_line) {
        char number[24];
        LineWriter w(number);
        w.put_unsigned(line_number_);
        err_.put(program);
        err_.put(name_);
        err_.put(":");
        if (with_line) {
            err_.put(std::string_view(number, w.size()));
            err_.put(":");
        }
        err_.put(" ");
        err_.put(reason);
        err_.put(line_end_);
    }

    const Options& options_;
    Converter converter_;
    Buffers& buffers_;
    Output out_;
    Output err_;
    std::string_view line_end_;
    std::string_view name_;
    std::uint64_t line_number_ = 0;
    int status_ = exit_status::all_converted;
    // The table whose header was written last, in CSV: rows go under their own.
    enum class Section : std::uint8_t { none, lines, points, other };
    Section section_ = Section::none;
    bool read_table_ = false;
    bool may_split_ = true;
    // --geojson, and GeoJSON sources.
    Features features_;
    bool features_written_ = false;
    std::string result_names_;  // the CSV header of the points' results, for GeoJSON
    std::array<char, max_output_line> fields_{};
    std::vector<kestrin::geojson::Property> own_;
    std::string own_text_;
    std::vector<std::size_t> own_ends_;
    std::vector<std::string> table_names_;
    std::string document_;
    std::string table_result_names_;
    std::string altitude_;  // a GeoJSON point's third number, as written
    char separator_ = options_.layout == Layout::spreadsheet ? ';' : ',';
    std::string message_;
    kestrin::geojson::GeoJsonReader geojson_;
};

}  // namespace

int run(const Options& options, const std::vector<std::string_view>& files, platform::Platform& platform) {
    static Buffers buffers;  // large: not on the stack
    Runner runner(options, platform, buffers);
    // Tests cut the reads as small as the pieces (Options::chunk_bytes).
    const auto limited = [&](std::span<char> into) {
        return options.chunk_bytes > 0 && into.size() > options.chunk_bytes ? into.first(options.chunk_bytes) : into;
    };
    auto standard_input = [&](std::span<char> into) { return platform.read_input(limited(into)); };
    // At a terminal, each line is answered as it is typed.
    const bool standard_input_read =
        files.empty() || std::find(files.begin(), files.end(), standard_input_name) != files.end();
    const bool terminal = options.jobs > 1 && standard_input_read && platform.input_is_character_device();
    bool ok = true;
    if constexpr (with_geojson) ok = !options.geojson || runner.geojson_head();
    if (files.empty()) {
        runner.may_split(!terminal);
        ok = ok && runner.source(standard_input_name, standard_input);
    } else {
        for (const std::string_view name : files) {
            if (!ok) break;
            if (name == standard_input_name) {
                runner.may_split(!terminal);
                ok = runner.source(standard_input_name, standard_input);
                runner.may_split(true);
                continue;
            }
            const platform::OpenedFile opened = platform.open_input(name);
            if (!opened.file) {
                runner.cannot_open(name, opened.failure);
                continue;
            }
            ok = runner.source(name, [&](std::span<char> into) { return opened.file->read(limited(into)); });
        }
    }
    if (ok && !runner.read_table()) ok = runner.header();
    if constexpr (with_geojson) {
        if (ok && options.geojson) ok = runner.geojson_tail();
    }
    if (ok && runner.finish()) return runner.status();
    // A reader that leaves early (| head) ends the run as it ends a
    // pipeline: quietly, with the status of what was converted until then.
    if (runner.reader_gone()) {
        runner.finish_errors();
        return runner.status();
    }
    return output_failure(platform);
}

int output_failure(platform::Platform& platform) {
    static_cast<void>(platform.write_all(platform::Stream::error, program));
    static_cast<void>(platform.write_all(platform::Stream::error, output_failed));
    static_cast<void>(platform.write_all(platform::Stream::error, platform.line_end()));
    return exit_status::trouble;
}

}  // namespace conv
