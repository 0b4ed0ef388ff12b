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
#include <cstring>
#include <optional>
#include <string>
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
            return table_source(*table, bom, begin, end, ended, read);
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
        return line_source(begin, end, ended, cr_only, read);
    }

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
                return line_source(begin, end, ended, cr_only, read);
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
    bool table_source(Table& table, bool bom, std::size_t begin, std::size_t end, bool ended, Read read) {
        // A spreadsheet reads the output as UTF-8 by its mark, as it did the input.
        if (bom && !options_.geojson && !out_.started() && !out_.put(byte_order_mark)) return false;
        section_ = Section::other;
        RecordScanner scanner(table.delimiter());
        bool first = true;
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

    /// One record of a table: its header row, or a row.
    bool record(Table& table, std::string_view text, bool first) {
        if (text.size() > max_line_length) return long_line();
        ++line_number_;
        if constexpr (with_geojson) {
            if (options_.geojson) return geojson_record(table, text, first);
        }
        if (!out_.reserve(text.size() + max_row_extra + line_end_.size())) return false;
        if (first && table.has_header()) {
            out_.commit(table.header(text, out_.tail()));
        } else {
            const Table::Row row = table.row(text, out_.tail(), buffers_.scratch.data());
            out_.commit(row.length);
            if (!row.reason.empty()) {
                if (status_ == exit_status::all_converted) status_ = exit_status::some_failed;
                message_line(row.reason, true);
            }
        }
        end_line();
        return true;
    }

    // The line end straight into the room reserved: no copy call.
    void end_line() {
        char* end = out_.tail();
        end[0] = line_end_[0];
        if (line_end_.size() > 1) end[1] = line_end_[1];
        out_.commit(line_end_.size());
    }

public:
    /// Whether output failed because its reader has gone.
    bool reader_gone() const { return out_.state() == platform::WriteResult::reader_gone; }

private:
    bool line(std::string_view text, bool cr_only) {
        if (cr_only) {
            // The LF of a CR LF among the CRs.
            if (!text.empty() && text.front() == '\n') text.remove_prefix(1);
        } else if (!text.empty() && text.back() == '\r') {
            text.remove_suffix(1);
        }
        if (text.size() > max_line_length) return long_line();
        ++line_number_;
        if constexpr (with_geojson) {
            if (options_.geojson) return geojson_line(text);
        }
        if (!out_.reserve(max_output_line + line_end_.size())) return false;
        const LineResult r = converter_.convert(text, out_.tail());
        switch (r.kind) {
        case LineResult::Kind::converted:
            out_.commit(r.length);
            // Free text after the references follows the results, as cs2cs
            // copies it: after a blank, or in CSV in the text column, empty
            // or not; quoted where it would not read back as it is.
            if (!r.trailing.empty() || options_.layout != Layout::plain) {
                const char separator = options_.layout == Layout::csv           ? ','
                                       : options_.layout == Layout::spreadsheet ? ';'
                                                                                : ' ';
                const auto put = [&](std::string_view bytes) { return out_.put(bytes); };
                if (!out_.put(std::string_view(&separator, 1)) ||
                    !(r.quote_text ? put_quoted(r.trailing, put) : out_.put(r.trailing)) ||
                    !out_.reserve(line_end_.size())) {
                    return false;
                }
            }
            break;
        case LineResult::Kind::passthrough:
            if (!out_.put(text) || !out_.reserve(line_end_.size())) return false;
            break;
        case LineResult::Kind::error:
            out_.commit(r.length);
            if (status_ == exit_status::all_converted) status_ = exit_status::some_failed;
            message_line(r.reason, true);
            break;
        }
        end_line();
        return true;
    }

    bool long_line() {
        ++line_number_;
        if (status_ == exit_status::all_converted) status_ = exit_status::some_failed;
        const std::string_view too_long = kestrin::reason_text(kestrin::Reason::line_too_long);
        if (!options_.geojson && (!out_.put(error_prefix) || !out_.put(too_long) || !out_.put(line_end_))) return false;
        message_line(too_long, true);
        return true;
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
    auto standard_input = [&](std::span<char> into) { return platform.read_input(into); };
    bool ok = true;
    if constexpr (with_geojson) ok = !options.geojson || runner.geojson_head();
    if (files.empty()) {
        ok = ok && runner.source(standard_input_name, standard_input);
    } else {
        for (const std::string_view name : files) {
            if (!ok) break;
            if (name == standard_input_name) {
                ok = runner.source(standard_input_name, standard_input);
                continue;
            }
            const platform::OpenedFile opened = platform.open_input(name);
            if (!opened.file) {
                runner.cannot_open(name, opened.failure);
                continue;
            }
            ok = runner.source(name, [&](std::span<char> into) { return opened.file->read(into); });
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
