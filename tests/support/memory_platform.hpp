// A platform on memory, for tests, benchmarks and fuzz targets (never in a
// program): standard input and named files are byte strings, the output
// streams are captured (or dropped), and the end of a run throws RunEnded
// instead of ending the process. It can play the faults a real system
// has: a standard output that fills up or whose reader leaves, a standard error closed or full,
// reads that fail, a file whose read fails halfway, input that comes in
// pieces of chosen sizes, and Windows' CR LF line end.
#pragma once

#include "platform/platform.hpp"

#include <cstddef>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

/// Thrown by MemoryPlatform::end_run: the run is over with this status.
struct RunEnded {
    int status;
};

/// A named file of a MemoryPlatform.
struct MemoryFile {
    std::string contents;
    /// Reads fail once this many bytes have been delivered.
    std::size_t fails_after = std::numeric_limits<std::size_t>::max();
};

class MemoryPlatform final : public platform::Platform {
public:
    struct Options {
        bool character_device = false;                                ///< what the device test answers
        std::size_t chunk = std::numeric_limits<std::size_t>::max();  ///< most bytes one read delivers
        bool fail_reads = false;  ///< reads fail once the input is used up, instead of ending
        bool keep_output = true;  ///< false drops the output (benchmarks), counting writes only
        /// Bytes standard output takes before it fails.
        std::size_t output_room = std::numeric_limits<std::size_t>::max();
        /// Standard output's failure, once its room is used up, is its
        /// reader gone (a pipe closed at the other end), not a full device.
        bool output_reader_leaves = false;
        /// Standard error closed or full: every write to it fails.
        bool error_fails = false;
        /// The line end of text: "\n", or "\r\n" as on Windows.
        std::string_view line_end = "\n";
        /// The most bytes of each read in turn (of standard input and of
        /// every file), repeated from the first once used up; within `chunk`.
        std::vector<std::size_t> chunk_sizes{};
    };

    explicit MemoryPlatform(std::string_view input) : MemoryPlatform(input, Options{}) {}
    MemoryPlatform(std::string_view input, Options options);

    platform::InputChunk read_input(std::span<char> buffer) override;
    /// A name given by add_file opens; one given by refuse_file fails for
    /// its reason; any other is not found.
    platform::OpenedFile open_input(std::string_view name) override;
    platform::WriteResult write(platform::Stream stream, std::string_view bytes) override;
    bool input_is_character_device() override;
    void release_suspend_key() override;

    /// Starts standard input anew on other bytes (benchmarks reuse one platform).
    void rewind(std::string_view input);

    /// A file that open_input finds.
    void add_file(const std::string& name, MemoryFile file) { files_[name] = std::move(file); }
    /// A name that open_input refuses, for this reason.
    void refuse_file(const std::string& name, platform::OpenFailure why) { refused_[name] = why; }

    const std::string& output() const { return output_; }
    const std::string& error() const { return error_; }
    std::size_t output_writes() const { return output_writes_; }
    std::size_t device_tests() const { return device_tests_; }
    /// Reads that have failed so far (with Options::fail_reads).
    std::size_t failed_reads() const { return failed_reads_; }
    bool suspend_key_released() const { return suspend_key_released_; }

    /// The most bytes the next read may deliver.
    std::size_t next_chunk();

private:
    void finish_run(int status) override;

    std::string_view input_;
    Options options_;
    std::map<std::string, MemoryFile, std::less<>> files_;
    std::map<std::string, platform::OpenFailure, std::less<>> refused_;
    std::string output_;
    std::string error_;
    std::size_t output_bytes_ = 0;
    std::size_t output_writes_ = 0;
    std::size_t device_tests_ = 0;
    std::size_t failed_reads_ = 0;
    std::size_t reads_ = 0;
    bool suspend_key_released_ = false;
};

}  // namespace testing_support
