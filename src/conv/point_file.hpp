// A GPX or KML file through kestrin-conv: each point converted as the line
// "latitude longitude" of its own attributes' digits would be, then either
// the file copied through with each point's reference added where a GPS
// shows it (the plain layout), or a table of its points (--csv, --tableur),
// or a Feature for each (--geojson), its properties the table's columns.
// The file's bytes are held only from the start of the open point: memory
// stays bounded by the reader's limits (kestrin/point_files.hpp).
//
// With more than one job, expat and the reader read on the calling thread
// while a second one converts and writes the points before, handed over in
// batches; each feed waits for the last before it returns, so that what is
// written, in what order, and when it is flushed, is what one thread does.
#pragma once

#include "conv/convert.hpp"
#include "conv/options.hpp"
#include "kestrin/geojson.hpp"
#include "kestrin/point_files.hpp"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace conv {

/// Where a point file's output and messages go.
class PointOutput {
public:
    virtual ~PointOutput() = default;
    /// Output bytes; false when output failed.
    virtual bool put(std::string_view bytes) = 0;
    /// The system's line end, for table rows.
    virtual std::string_view line_end() const = 0;
    /// A message on standard error, at a line and column of the file.
    virtual void message(std::uint64_t line, std::uint64_t column, std::string_view reason) = 0;
    /// With --geojson: a converted point's Feature at (latitude, longitude),
    /// degrees, `own` its properties, then `fields`, the converter's CSV
    /// fields. False when output failed.
    virtual bool feature(double latitude, double longitude, std::span<const kestrin::geojson::Property> own,
                         std::string_view fields) = 0;

protected:
    PointOutput() = default;
    PointOutput(const PointOutput&) = default;
    PointOutput& operator=(const PointOutput&) = default;
};

/// The French words of a reader's refusal, with its value or expat's words.
std::string point_error_text(const kestrin::files::Error& error);

/// The French name of a kind of point, as the table's first column writes it.
std::string_view point_kind_name(kestrin::files::PointKind kind);

class PointFile : kestrin::files::PointSink {
public:
    /// `header` says whether the table's header row is still to be
    /// written (once a run); it is cleared when written. With
    /// options.jobs above 1 a second thread converts and writes.
    PointFile(kestrin::files::Format format, const Options& options, Converter& converter, PointOutput& output,
              bool& header);
    ~PointFile() override;
    PointFile(const PointFile&) = delete;
    PointFile& operator=(const PointFile&) = delete;

    /// The file's next bytes (`last`: they end it). False when output failed.
    bool feed(std::string_view bytes, bool last);

    /// The exit status the file earns: 0, 1 (a point did not convert), 2
    /// (the file was refused).
    int status() const { return status_; }

private:
    // A point read, kept for the second thread: its texts in its batch's.
    struct Pending {
        std::uint64_t start = 0;  // of its start tag
        std::uint64_t offset = 0;
        std::uint64_t erase = 0;
        std::uint32_t segment = 0;
        kestrin::files::PointKind kind = kestrin::files::PointKind::waypoint;
        std::array<std::uint32_t, 9> bounds{};  // of its texts, in the order of Batch::Text
    };
    struct Batch {
        enum Text : std::uint8_t { latitude, longitude, before, after, group, name, elevation, time };
        std::vector<Pending> points;
        std::string text;
        std::string_view get(const Pending& p, Text t) const {
            return std::string_view(text).substr(p.bounds[t], p.bounds[t + 1] - p.bounds[t]);
        }
    };
    static constexpr std::size_t batch_points = 512;
    static constexpr std::size_t batches_queued = 4;

    bool point(const kestrin::files::FilePoint& point, const kestrin::files::Addition& addition) override;
    // What a point earns: converted, its message, its reference written.
    bool handle(const kestrin::files::FilePoint& point, const kestrin::files::Addition& addition);
    void hand_over();
    void wait_idle();
    void work();
    // The place of the byte at `offset`, no earlier than one asked before,
    // counted over held_.
    kestrin::files::Place place_at(std::uint64_t offset);
    bool row(const kestrin::files::FilePoint& point, const LineResult& r, const char* results);
    bool feature(const kestrin::files::FilePoint& point, const LineResult& r);
    bool write_to(std::uint64_t offset);
    bool put_field(std::string_view text);

    const Options& options_;
    Converter& converter_;
    Converter table_converter_;  // the results' columns, with the position's
    PointOutput& out_;
    bool& header_;
    bool table_;
    kestrin::files::PointReader reader_;
    // The file's bytes from offset held_from_ on, not yet written from written_.
    std::vector<char> held_;
    std::uint64_t held_from_ = 0;
    std::uint64_t written_ = 0;
    std::uint64_t parsed_ = 0;  // given to the reader
    bool parsed_all_ = false;
    static constexpr std::size_t parse_piece = 1 << 16;
    std::string line_;
    std::string segment_;  // a feature's segment number, as written
    std::vector<char> results_;
    bool output_ok_ = true;
    int status_ = 0;

    // The second thread's: held_ is not changed while it works; counter_
    // covers the bytes before counted_.
    kestrin::files::PlaceCounter counter_;
    std::uint64_t counted_ = 0;

    // The reader's thread's, at every point: on lines of their own, apart
    // from what the second thread writes at every point.
    alignas(64) const bool overlap_;
    const bool table_rows_;            // table_
    std::atomic<bool> failed_{false};  // output failed on the second thread
    Batch filling_;

    alignas(64) std::mutex mutex_;
    std::condition_variable handed_;  // a batch, or the end
    std::condition_variable taken_;   // room, or idle
    std::deque<Batch> queue_;
    std::vector<Batch> spare_;
    bool working_ = false;
    bool quit_ = false;
    std::thread worker_;
};

}  // namespace conv
