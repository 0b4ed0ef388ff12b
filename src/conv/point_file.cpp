// The file's bytes are appended to `held_` before the reader sees them, so
// that an addition, which the reader reports at its point's end, finds
// every byte before it still there; what the reader has settled is written
// and dropped after each piece.
#include "conv/point_file.hpp"

#include "conv/free_text.hpp"
#include "conv/run.hpp"

#include <algorithm>
#include <cstring>

namespace conv {

namespace {

using kestrin::files::ErrorKind;
using kestrin::files::Format;
using kestrin::files::PointKind;

// Works on a copy, so the caller's options, which `converter_` goes by, keep their own columns.
// When no columns were chosen, the copy is left as it is.
Options table_options(const Options& options) {
    Options o = options;
    // The position's columns always: a point's row says where it is.
    if (o.chosen) o.geographic = true;
    return o;
}

// Escapes a reference for XML text (ours are ASCII; an error's words may
// hold anything).
void put_escaped(std::string& out, std::string_view text) {
    // Quotes pass through as they are, so the result suits the text between tags and not an
    // attribute's value.
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
}

}  // namespace

std::string point_error_text(const kestrin::files::Error& error) {
    const std::string detail(error.detail);
    switch (error.kind) {
    case ErrorKind::none:
        return {};
    case ErrorKind::not_well_formed:
        return "XML mal forme (expat : " + detail + ")";
    case ErrorKind::doctype:
        return "declaration DOCTYPE refusee (ni DTD ni entites ne sont lues)";
    case ErrorKind::wrong_root:
        return "element racine inattendu : " + detail;
    case ErrorKind::too_deep:
        // The limits are printed from the reader's own constants, so these messages follow when a
        // limit changes.
        return "elements imbriques trop profondement (plus de " + std::to_string(kestrin::files::max_depth) +
               " niveaux)";
    case ErrorKind::token_too_long:
        return "balise, attribut ou commentaire trop long (plus de " + std::to_string(kestrin::files::max_token) +
               " octets)";
    case ErrorKind::text_too_long:
        return "texte trop long (plus de " + std::to_string(kestrin::files::max_text) + " octets)";
    case ErrorKind::point_too_long:
        return "point trop long (plus de " + std::to_string(kestrin::files::max_point) + " octets)";
    case ErrorKind::missing_latitude:
        return "point sans latitude (attribut lat absent)";
    case ErrorKind::missing_longitude:
        return "point sans longitude (attribut lon absent)";
    case ErrorKind::bad_latitude:
        return "latitude illisible : \"" + detail + "\" (degres decimaux attendus)";
    case ErrorKind::bad_longitude:
        return "longitude illisible : \"" + detail + "\" (degres decimaux attendus)";
    case ErrorKind::latitude_range:
        return "latitude hors de -90 .. 90 : " + detail;
    case ErrorKind::longitude_range:
        return "longitude hors de -180 .. 180 : " + detail;
    case ErrorKind::missing_coordinates:
        return "Point sans coordinates";
    case ErrorKind::bad_coordinates:
        return "coordinates illisibles : \"" + detail + "\" (longitude,latitude[,altitude] attendu)";
    case ErrorKind::stopped:
        return "lecture interrompue";
    }
    // Reached only by a value outside the enumeration. The switch has no default, which lets a
    // compiler warn when a new kind has no words here.
    return {};
}

// The views point at string literals, so they stay valid for the whole run.
std::string_view point_kind_name(PointKind kind) {
    switch (kind) {
    case PointKind::waypoint:
        return "point de passage";
    case PointKind::route_point:
        return "point de route";
    case PointKind::track_point:
        return "point de trace";
    case PointKind::placemark:
        return "repere";
    }
    return {};
}

// Members are built in the order the class declares them: `table_` must stay ahead of
// `table_rows_`, which copies it. The reader is given `*this` while later members are still
// unbuilt, so no point may arrive before the constructor ends.
PointFile::PointFile(Format format, const Options& options, Converter& converter, PointOutput& output, bool& header)
    : options_(options),
      converter_(converter),
      table_converter_(table_options(options)),
      out_(output),
      header_(header),
      table_(options.layout != Layout::plain),
      reader_(format, *this),
      results_(max_output_line),
      overlap_(with_threads && options.jobs > 1),
      table_rows_(table_) {
    table_converter_.share_zones(converter.zones());
    // Room taken once: the erase at the end of `feed` keeps the capacity, so later pieces mostly
    // land in the same storage instead of growing it again.
    held_.reserve(kestrin::files::max_point + kestrin::files::max_token + (1 << 18) + parse_piece);
}

// The thread exists only once `feed` has started it. `quit_` is set under the mutex so that the
// worker cannot miss it between testing its condition and going to sleep. The join must come
// before the members the worker uses are destroyed.
PointFile::~PointFile() {
    if (!worker_.joinable()) return;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    handed_.notify_one();
    worker_.join();
}

// Runs on the caller's thread: appends the bytes, lets the reader call `point` for what it finds,
// waits for the second thread if there is one, then writes and drops what is finished. A refused
// file still returns true, since only a failed output gives false; the refusal shows in
// `status()`.
bool PointFile::feed(std::string_view bytes, bool last) {
    if (!output_ok_) return false;
    if (table_ && header_ && !options_.geojson) {
        header_ = false;
        const char separator = options_.layout == Layout::csv ? ',' : ';';
        const std::string_view names[] = {"type", "trace", "segment", "nom", "altitude", "heure"};
        for (const std::string_view n : names) {
            // Each of the six names is followed by a separator, so the converter's header
            // continues the row directly. The names must keep the order in which `row` writes its
            // fields.
            if (!out_.put(n) || !out_.put(std::string_view(&separator, 1))) return false;
        }
        const std::size_t n = table_converter_.header(results_.data());
        if (!out_.put(std::string_view(results_.data(), n)) || !out_.put(out_.line_end())) return false;
    }
    // This may move the buffer, so it is done only while the second thread is idle, which the wait
    // in the previous `feed` ensures.
    held_.insert(held_.end(), bytes.begin(), bytes.end());
    if (overlap_ && !worker_.joinable()) worker_ = std::thread([this] { work(); });
    // The reader is fed pieces of one size whatever the reads deliver, so
    // that expat places and words a fault alike however a pipe cuts the file.
    const std::uint64_t total = held_from_ + held_.size();
    bool read = true;
    // With 100000 unread bytes, one piece of 65536 is read and 34464 wait for the next call; if
    // `last` is set, they follow at once as the final piece. When nothing is left but the end has
    // not been told, an empty final piece is fed so that the reader learns of it.
    while (total - parsed_ >= parse_piece || (last && !parsed_all_)) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(parse_piece, total - parsed_));
        const bool final = last && parsed_ + n == total;
        read = reader_.feed(std::string_view(held_.data() + (parsed_ - held_from_), n), final);
        parsed_ += n;
        // Set even when the reader refused the piece, which is why the copy to the end below also
        // tests `read`.
        parsed_all_ = final;
        // The second thread's output_ok_ is its own until it is idle.
        if (!read || (overlap_ ? failed_.load(std::memory_order_relaxed) : !output_ok_)) break;
    }
    if (overlap_) {
        // The points of a part-filled batch go too, otherwise they would stay unwritten when
        // `feed` returns. After the wait, this thread may read `output_ok_`, `status_` and
        // `written_` again, and a refusal's message comes after those of the points before it.
        hand_over();
        wait_idle();
    }
    if (!output_ok_) return false;
    if (!read) {
        const kestrin::files::Error& e = reader_.error();
        status_ = exit_status::trouble;
        out_.message(e.line, e.column, point_error_text(e));
    }
    // Everything the reader has settled, or to the end at the end; a
    // table writes none of the file's bytes.
    if (table_) {
        written_ = parsed_;
    } else if (!write_to(read && parsed_all_ ? total : reader_.settled())) {
        return false;
    }
    // With a second thread, a point's message counts its lines over held_:
    // the bytes are kept from the open point's start, and those dropped
    // are counted first.
    const std::uint64_t keep_from = overlap_ ? std::min(written_, reader_.settled()) : written_;
    // Must come before the erase: `place_at` finds its bytes at `counted_ - held_from_`, which
    // would wrap round if `counted_` fell behind the start of the buffer.
    if (overlap_ && counted_ < keep_from) static_cast<void>(place_at(keep_from));
    const auto drop = static_cast<std::size_t>(keep_from - held_from_);
    held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(drop));
    // Moves with the erase, so that the byte at file offset x stays at index x - `held_from_`.
    // From 1000 to 1300, 300 bytes go and byte 1300 is at index 0.
    held_from_ = keep_from;
    return true;
}

// Copies the file through up to `offset`; one already passed is no error and writes nothing. With
// `held_from_` 400, `written_` 500 and `offset` 620, indexes 100 to 219 are written.
bool PointFile::write_to(std::uint64_t offset) {
    if (offset <= written_) return true;
    const auto from = static_cast<std::size_t>(written_ - held_from_);
    const auto to = static_cast<std::size_t>(offset - held_from_);
    written_ = offset;
    output_ok_ = out_.put(std::string_view(held_.data() + from, to - from));
    return output_ok_;
}

bool PointFile::point(const kestrin::files::FilePoint& point, const kestrin::files::Addition& addition) {
    if (!overlap_) return handle(point, addition);
    // A relaxed read is enough: seeing the failure late only queues points that the worker will
    // skip, and `feed` takes its answer from `output_ok_` after the wait.
    if (failed_.load(std::memory_order_relaxed)) return false;
    Pending& p = filling_.points.emplace_back();
    p.start = point.start;
    p.offset = addition.offset;
    p.erase = addition.erase;
    p.segment = point.segment;
    p.kind = point.kind;
    std::string& text = filling_.text;
    std::size_t i = 0;
    // Nine bounds delimit eight texts, text t running from bound t to bound t + 1. If the batch
    // holds 100 characters, "48.85" and "2.35" give 100, 105, 109. The list below must keep the
    // order of `Batch::Text`.
    p.bounds[0] = static_cast<std::uint32_t>(text.size());
    for (const std::string_view t : {point.latitude_text, point.longitude_text, addition.before, addition.after,
                                     point.group, point.name, point.elevation, point.time}) {
        // Only what the layout writes.
        if (i < Batch::group || table_rows_) text.append(t);
        // A text left out still gets its bound, equal to the one before, so `Batch::get` returns
        // it empty.
        p.bounds[++i] = static_cast<std::uint32_t>(text.size());
    }
    if (filling_.points.size() == batch_points) hand_over();
    return true;
}

void PointFile::hand_over() {
    if (filling_.points.empty()) return;
    std::unique_lock<std::mutex> lock(mutex_);
    // Holds the reader back while four batches wait, which bounds the memory when conversion is
    // slower than reading. Only this thread ever waits on `taken_`, here or in `wait_idle`, so
    // `notify_one` suffices.
    taken_.wait(lock, [this] { return queue_.size() < batches_queued; });
    queue_.push_back(std::move(filling_));
    if (spare_.empty()) {
        filling_ = Batch{};
        filling_.points.reserve(batch_points);
    } else {
        // A spare batch was cleared by the worker but keeps its storage, so a long file settles
        // into reusing a few batches.
        filling_ = std::move(spare_.back());
        spare_.pop_back();
    }
    lock.unlock();
    handed_.notify_one();
}

void PointFile::wait_idle() {
    std::unique_lock<std::mutex> lock(mutex_);
    // An empty queue is not enough, as the batch last taken may still be in progress. `working_`
    // is set under the same lock as the removal, so the two never look idle in between.
    taken_.wait(lock, [this] { return queue_.empty() && !working_; });
}

void PointFile::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        handed_.wait(lock, [this] { return !queue_.empty() || quit_; });
        // Tests the queue and not `quit_`, so batches already handed over are finished before the
        // thread ends.
        if (queue_.empty()) return;
        Batch batch = std::move(queue_.front());
        queue_.pop_front();
        working_ = true;
        lock.unlock();
        taken_.notify_one();
        for (const Pending& p : batch.points) {
            // After a failed output the remaining points are skipped, but batches are still taken
            // and returned, so the reader's thread never waits for ever.
            if (!output_ok_) break;
            kestrin::files::FilePoint point;
            point.start = p.start;
            point.kind = p.kind;
            point.segment = p.segment;
            point.latitude_text = batch.get(p, Batch::latitude);
            point.longitude_text = batch.get(p, Batch::longitude);
            point.group = batch.get(p, Batch::group);
            point.name = batch.get(p, Batch::name);
            point.elevation = batch.get(p, Batch::elevation);
            point.time = batch.get(p, Batch::time);
            const kestrin::files::Addition addition{p.offset, p.erase, batch.get(p, Batch::before),
                                                    batch.get(p, Batch::after)};
            if (!handle(point, addition)) failed_.store(true);
        }
        // Counted as it goes, here rather than on the reader's thread.
        if (output_ok_) static_cast<void>(place_at(batch.points.back().start));
        batch.points.clear();
        batch.text.clear();
        lock.lock();
        spare_.push_back(std::move(batch));
        working_ = false;
        // Wakes `wait_idle`; the notice given when the batch was taken came while `working_` was
        // still true.
        taken_.notify_one();
    }
}

// Counts only the bytes since the last call, so an earlier offset would get the place of
// `counted_` instead. Both threads use it, but the reader's only while the other is idle.
kestrin::files::Place PointFile::place_at(std::uint64_t offset) {
    if (offset > counted_) {
        counter_.advance(std::string_view(held_.data() + (counted_ - held_from_), offset - counted_));
        counted_ = offset;
    }
    return counter_.place();
}

// Runs on the second thread when there is one, else on the caller's, so `line_`, `results_`,
// `status_` and `written_` need no lock.
bool PointFile::handle(const kestrin::files::FilePoint& point, const kestrin::files::Addition& addition) {
    // The point as the line of its digits: "latitude longitude", or the
    // other way round with -w, as the converter reads a line.
    line_.clear();
    line_ += options_.longitude_first ? point.longitude_text : point.latitude_text;
    line_ += ' ';
    line_ += options_.longitude_first ? point.latitude_text : point.longitude_text;
    // GeoJSON's results are those of lines: its position is its geometry.
    Converter& converter = table_ && !options_.geojson ? table_converter_ : converter_;
    const LineResult r = converter.convert(line_, results_.data());
    if (r.kind != LineResult::Kind::converted) {
        // Raises the status only from its initial value, so a graver one is not lowered.
        if (status_ == exit_status::all_converted) status_ = exit_status::some_failed;
        // On the second thread the reader has read on: the place is counted here.
        const kestrin::files::Place where = overlap_ ? place_at(point.start) : reader_.point_place();
        out_.message(where.line, where.column, r.kind == LineResult::Kind::error ? r.reason : "point non converti");
    }
    if (options_.geojson) return feature(point, r);
    // A point that failed still gets its row, whereas it gets no feature, and in the plain layout
    // its bytes are simply copied through.
    if (table_) return row(point, r, results_.data());
    if (r.kind != LineResult::Kind::converted) return true;
    if (!write_to(addition.offset)) return false;
    // Steps over the bytes the addition replaces: with offset 800 and erase 12, copying resumes at
    // 812.
    written_ = addition.offset + addition.erase;
    const std::string_view reference(results_.data(), r.length);
    // A loop, not find_first_of, which searches the set once a character.
    if (std::none_of(reference.begin(), reference.end(), [](char c) { return c == '&' || c == '<' || c == '>'; })) {
        output_ok_ = out_.put(addition.before) && out_.put(reference) && out_.put(addition.after);
    } else {
        // `line_` is free again once the conversion is done. Only the reference is escaped; the
        // texts around it are written as given, since escaping would spoil their tags.
        line_.assign(addition.before);
        put_escaped(line_, reference);
        line_ += addition.after;
        output_ok_ = out_.put(line_);
    }
    return output_ok_;
}

bool PointFile::put_field(std::string_view text) {
    const char separator = options_.layout == Layout::csv ? ',' : ';';
    // Quotes are needed only for the layout's own separator, a quote or a line break: "Paris,
    // nord" is quoted with commas but not with semicolons.
    const bool quote =
        text.find_first_of(options_.layout == Layout::csv ? ",\"\r\n" : ";\"\r\n") != std::string_view::npos;
    const auto put = [&](std::string_view b) { return out_.put(b); };
    output_ok_ = (quote ? put_quoted(text, put) : out_.put(text)) && out_.put(std::string_view(&separator, 1));
    return output_ok_;
}

bool PointFile::row(const kestrin::files::FilePoint& point, const LineResult& r, const char* results) {
    const std::string segment = point.segment == 0 ? std::string() : std::to_string(point.segment);
    std::string elevation(point.elevation);
    // The spreadsheet layout takes a decimal comma, 35.2 becoming 35,2, which needs no quotes as
    // its separator is a semicolon.
    if (options_.layout == Layout::spreadsheet) std::replace(elevation.begin(), elevation.end(), '.', ',');
    if (!put_field(point_kind_name(point.kind)) || !put_field(point.group) || !put_field(segment) ||
        !put_field(point.name) || !put_field(elevation) || !put_field(point.time)) {
        return false;
    }
    // The converter's columns already carry their separators, so they bypass `put_field`, which
    // would quote them as one field.
    output_ok_ = out_.put(std::string_view(results, r.length)) && out_.put(out_.line_end());
    return output_ok_;
}

bool PointFile::feature(const kestrin::files::FilePoint& point, const LineResult& r) {
    using kestrin::geojson::Property;
    using kestrin::geojson::ValueKind;
    // A point in error has no feature: its message alone, as a line's.
    if (r.kind != LineResult::Kind::converted) return true;
    segment_ = point.segment == 0 ? std::string() : std::to_string(point.segment);
    // The table's columns; one the file does not give is null.
    const auto value = [](std::string_view name, std::string_view text, bool number) {
        if (text.empty()) return Property{name, "null", ValueKind::literal};
        // Text that is no JSON number, such as "+12", is kept as a string so that the output stays
        // valid JSON.
        return Property{name, text,
                        number && kestrin::geojson::is_json_number(text) ? ValueKind::number : ValueKind::text};
    };
    const Property own[] = {
        value("type", point_kind_name(point.kind), false),
        value("trace", point.group, false),
        value("segment", segment_, true),
        value("nom", point.name, false),
        value("altitude", point.elevation, true),
        value("heure", point.time, false),
    };
    output_ok_ = out_.feature(r.point.latitude, r.point.longitude, own, std::string_view(results_.data(), r.length));
    return output_ok_;
}

}  // namespace conv
