// A platform on memory, for tests, benchmarks and fuzz targets: standard
// input is a byte string, the output streams are captured (or dropped), and
// the end of a run throws RunEnded instead of ending the process.
#pragma once

#include "console/platform.hpp"

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace console {

/// Thrown by MemoryPlatform::end_run: the run is over with this status.
struct RunEnded {
    int status;
};

class MemoryPlatform final : public Platform {
public:
    struct Options {
        bool character_device = false;                                ///< what the device test answers
        std::size_t chunk = std::numeric_limits<std::size_t>::max();  ///< most bytes one read delivers
        bool fail_reads = false;  ///< reads fail once the input is used up, instead of ending
        bool keep_output = true;  ///< false drops the output (benchmarks), counting writes only
        /// Bytes standard output takes before it fails.
        std::size_t output_room = std::numeric_limits<std::size_t>::max();
    };

    explicit MemoryPlatform(std::string_view input) : MemoryPlatform(input, Options{}) {}
    MemoryPlatform(std::string_view input, Options options);

    InputChunk read_input(std::span<char> buffer) override;
    bool write_all(Stream stream, std::string_view bytes) override;
    bool input_is_character_device() override;
    void release_suspend_key() override;

    /// Starts standard input anew on other bytes (benchmarks reuse one platform).
    void rewind(std::string_view input);

    const std::string& output() const { return output_; }
    const std::string& error() const { return error_; }
    std::size_t output_writes() const { return output_writes_; }
    std::size_t device_tests() const { return device_tests_; }
    /// Reads that have failed so far (with Options::fail_reads).
    std::size_t failed_reads() const { return failed_reads_; }
    bool suspend_key_released() const { return suspend_key_released_; }

private:
    void finish_run(int status) override;

    std::string_view input_;
    Options options_;
    std::string output_;
    std::string error_;
    std::size_t output_bytes_ = 0;
    std::size_t output_writes_ = 0;
    std::size_t device_tests_ = 0;
    std::size_t failed_reads_ = 0;
    bool suspend_key_released_ = false;
};

}  // namespace console
