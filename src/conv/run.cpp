// Lines are cut out of a fixed read buffer; one that runs past the buffer
// is moved to its front and completed, one longer than max_line_length is
// skipped to its end and reported. Nothing grows with the input.
#include "conv/run.hpp"

#include "console/system_platform.hpp"
#include "conv/convert.hpp"
#include "conv/format.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

namespace conv {

namespace {

constexpr std::size_t read_size = 1 << 18;
constexpr std::size_t output_size = 1 << 18;
constexpr std::size_t error_size = 1 << 14;
constexpr std::string_view program = "kestrin-conv: ";
constexpr std::string_view standard_input_name = "-";
constexpr std::string_view too_long = "ligne trop longue (plus de 65536 octets)";
constexpr std::string_view error_prefix = "ERREUR : ";
constexpr std::string_view unreadable = "lecture impossible";
constexpr std::string_view unopenable = "ouverture impossible";
constexpr std::string_view output_failed = "ecriture impossible sur la sortie standard";

/// Buffered output to one stream of the platform.
class Output {
public:
    Output(console::Platform& platform, console::Stream stream, char* buffer, std::size_t size)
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

    bool flush() {
        if (used_ == 0) return ok_;
        ok_ = ok_ && platform_.write_all(stream_, std::string_view(buffer_, used_));
        used_ = 0;
        return ok_;
    }

private:
    console::Platform& platform_;
    console::Stream stream_;
    char* buffer_;
    std::size_t size_;
    std::size_t used_ = 0;
    bool ok_ = true;
};

struct Buffers {
    std::array<char, read_size> input;
    std::array<char, output_size> output;
    std::array<char, error_size> error;
};

class Runner {
public:
    Runner(const Options& options, console::Platform& platform, Buffers& buffers)
        : converter_(options),
          buffers_(buffers),
          out_(platform, console::Stream::output, buffers.output.data(), buffers.output.size()),
          err_(platform, console::Stream::error, buffers.error.data(), buffers.error.size()),
          line_end_(console::native_line_end()) {}

    bool start() {
        char header[max_output_line];
        const std::size_t n = converter_.header(header);
        if (n == 0) return true;
        return out_.put(std::string_view(header, n)) && out_.put(line_end_);
    }

    /// Reads a whole source; `read` fills a span and returns the bytes
    /// read, 0 at the end, -1 on failure. False when output failed.
    template <typename Read>
    bool source(std::string_view name, Read read) {
        name_ = name;
        line_number_ = 0;
        std::size_t begin = 0;
        std::size_t end = 0;
        bool skipping = false;  // inside a line too long to keep
        char* const data = buffers_.input.data();
        for (;;) {
            // Every whole line in the buffer.
            while (begin < end) {
                const void* found = std::memchr(data + begin, '\n', end - begin);
                if (found == nullptr) break;
                const auto lf = static_cast<std::size_t>(static_cast<const char*>(found) - data);
                if (skipping) {
                    skipping = false;
                    if (!long_line()) return false;
                } else if (!line(std::string_view(data + begin, lf - begin))) {
                    return false;
                }
                begin = lf + 1;
            }
            if (end - begin > max_line_length) {
                skipping = true;
                begin = end;
            }
            if (skipping) begin = end;
            std::memmove(data, data + begin, end - begin);
            end -= begin;
            begin = 0;
            if (!out_.flush() || !err_.flush()) return false;
            const long n = read(std::span<char>(data + end, buffers_.input.size() - end));
            if (n < 0) {
                status_ = exit_status::trouble;
                return message_line(unreadable, false);
            }
            if (n == 0) {
                // The last line, without its line feed.
                if (skipping) return long_line();
                if (end > 0) return line(std::string_view(data, end));
                return true;
            }
            end += static_cast<std::size_t>(n);
        }
    }

    void cannot_open(std::string_view name) {
        name_ = name;
        status_ = exit_status::trouble;
        static_cast<void>(message_line(unopenable, false));
    }

    /// Flushes both streams; false (after a message) when output failed.
    bool finish() {
        if (out_.flush()) {
            static_cast<void>(err_.flush());
            return true;
        }
        return false;
    }

    int status() const { return status_; }

private:
    bool line(std::string_view text) {
        ++line_number_;
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        if (!out_.reserve(max_output_line + line_end_.size())) return false;
        const LineResult r = converter_.convert(text, out_.tail());
        switch (r.kind) {
        case LineResult::Kind::converted:
            out_.commit(r.length);
            break;
        case LineResult::Kind::passthrough:
            if (!out_.put(text) || !out_.reserve(line_end_.size())) return false;
            break;
        case LineResult::Kind::error:
            out_.commit(r.length);
            if (status_ == exit_status::all_converted) status_ = exit_status::some_failed;
            if (!message_line(r.reason, true)) return false;
            break;
        }
        // The line end straight into the room reserved: no copy call.
        char* end = out_.tail();
        end[0] = line_end_[0];
        if (line_end_.size() > 1) end[1] = line_end_[1];
        out_.commit(line_end_.size());
        return true;
    }

    bool long_line() {
        ++line_number_;
        if (status_ == exit_status::all_converted) status_ = exit_status::some_failed;
        return out_.put(error_prefix) && out_.put(too_long) && out_.put(line_end_) && message_line(too_long, true);
    }

    // "kestrin-conv: name:line: reason" (without the line number for a
    // whole file).
    bool message_line(std::string_view reason, bool with_line) {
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
        return true;
    }

    Converter converter_;
    Buffers& buffers_;
    Output out_;
    Output err_;
    std::string_view line_end_;
    std::string_view name_;
    std::uint64_t line_number_ = 0;
    int status_ = exit_status::all_converted;
};

struct FileCloser {
    void operator()(std::FILE* f) const { static_cast<void>(std::fclose(f)); }
};

}  // namespace

int run(const Options& options, const std::vector<std::string_view>& files, console::Platform& platform) {
    static Buffers buffers;  // large: not on the stack
    Runner runner(options, platform, buffers);
    auto standard_input = [&](std::span<char> into) -> long {
        const console::InputChunk chunk = platform.read_input(into);
        if (chunk.kind == console::InputChunk::Kind::bytes) return static_cast<long>(chunk.count);
        return chunk.kind == console::InputChunk::Kind::end ? 0 : -1;
    };
    auto output_failure = [&] {
        static_cast<void>(platform.write_all(console::Stream::error, program));
        static_cast<void>(platform.write_all(console::Stream::error, output_failed));
        static_cast<void>(platform.write_all(console::Stream::error, console::native_line_end()));
        return exit_status::trouble;
    };

    bool ok = runner.start();
    if (files.empty()) {
        ok = ok && runner.source(standard_input_name, standard_input);
    } else {
        for (const std::string_view name : files) {
            if (!ok) break;
            if (name == standard_input_name) {
                ok = runner.source(standard_input_name, standard_input);
                continue;
            }
            const std::string path(name);
            const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
            if (!file) {
                runner.cannot_open(name);
                continue;
            }
            static_cast<void>(std::setvbuf(file.get(), nullptr, _IONBF, 0));  // our buffer is enough
            ok = runner.source(name, [&](std::span<char> into) -> long {
                const std::size_t n = std::fread(into.data(), 1, into.size(), file.get());
                if (n > 0) return static_cast<long>(n);
                return std::ferror(file.get()) ? -1 : 0;
            });
        }
    }
    if (!ok || !runner.finish()) return output_failure();
    return runner.status();
}

}  // namespace conv
